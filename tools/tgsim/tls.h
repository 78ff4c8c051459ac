// A self-signed certificate for serving HTTPS on 127.0.0.1 and localhost.
#pragma once

#include <memory>
#include <string>

#include "sdk/common/errors/error.h"

namespace httplib {
class Server;
}

namespace tgsim {

struct Certificate {
  std::string cert_pem;
  std::string key_pem;
};

// A new EC P-256 key and a certificate for it, valid for a year.
sdk::errors::Result<Certificate> SelfSigned();

// An HTTPS server with the certificate and key; null when they do not load.
std::unique_ptr<httplib::Server> MakeTLSServer(const Certificate& certificate);

}  // namespace tgsim

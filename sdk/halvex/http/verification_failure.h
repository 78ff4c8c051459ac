// Why libcurl refused a certificate (a server's or a proxy's), from what its
// TLS library reported: OpenSSL's verification result, or Schannel's words
// in the error text (Schannel gives no result code). Portable, so that the
// Schannel texts are tested on every build.
#pragma once

#include <string>
#include <string_view>

namespace sdk::http {

struct VerificationFailure {
  enum Kind { kUnknownAuthority, kHostMismatch, kInvalid };
  Kind kind;
  std::string reason;  // for kInvalid: what is wrong with the certificate
};

VerificationFailure ClassifyVerificationFailure(long verify_result, std::string_view detail);

}  // namespace sdk::http

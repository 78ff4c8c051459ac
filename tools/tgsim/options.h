// tgsim's command line.
#pragma once

#include <string>

#include "tools/tgsim/identity.h"
#include "tools/tgsim/server.h"
#include "tools/tgsim/store.h"

namespace tgsim {

struct Options {
  bool help = false;
  std::string host = "127.0.0.1";
  int port = 8089;
  bool tls = false;
  std::string cert_file, key_file, cert_out;
  StoreOptions store;
  IdentityOptions identity;
  ServerOptions server;
};

// The text that --help prints.
extern const char* const kUsage;

// Reads the arguments into o; returns an error text, or empty when they were
// understood.
std::string ParseOptions(int argc, char** argv, Options& o);

}  // namespace tgsim

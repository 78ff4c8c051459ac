// Where the trusted certificate authorities come from. A static orbiq runs
// on distributions that keep the system's bundle in different places, so
// the places are looked for when the program runs, not taken from the build
// machine (the trust_store_posix.cpp and trust_store_win.cpp sides name them).
#pragma once

#include <string>
#include <vector>

#include "sdk/common/system_services/system_services.h"

namespace sdk::http {

// The system's trust store as the distributions lay it out.
struct SystemTrustStore {
  // Bundle files, in the order looked for: the first found is used.
  std::vector<std::string> bundles;
  // Directories of certificates under their subject hashes; every one found
  // is used.
  std::vector<std::string> directories;
  // The TLS library reads the system's store by itself (Schannel): nothing
  // to look for, and none found is no fault.
  bool read_by_tls_library = false;
};

// This system's places.
const SystemTrustStore& SystemStore();

// The file and directories (separated by ':') handed to the TLS library for
// both the server's and the proxy's certificates; an empty member hands it
// nothing of that kind.
struct TrustedRoots {
  std::string file;
  std::string directories;
  // Nothing was found to trust, where something must be.
  bool missing = false;
};

// As OpenSSL-based tools read them: SSL_CERT_FILE names a file that replaces
// the system's bundle and SSL_CERT_DIR directories that replace the system's
// ones; ca_file, when not empty, replaces both.
TrustedRoots TrustedRootsFor(const std::string& ca_file, const system_services::Getenv& getenv,
                             const SystemTrustStore& system = SystemStore());

// The error of a machine where no trusted authority can be found.
inline constexpr const char* kNoTrustedRoots =
    "no trusted certificate authorities: none of the system's certificate bundles was found; "
    "set SSL_CERT_FILE to a file of trusted certificates (or SSL_CERT_DIR to a directory of them)";

}  // namespace sdk::http

#include "sdk/halvex/http/trust_store.h"

namespace sdk::http {

const SystemTrustStore& SystemStore() {
  static const SystemTrustStore store{
      .bundles =
          {
              "/etc/ssl/certs/ca-certificates.crt",                 // Debian, Ubuntu, Arch, Gentoo
              "/etc/pki/tls/certs/ca-bundle.crt",                   // Fedora, RHEL, CentOS
              "/etc/pki/ca-trust/extracted/pem/tls-ca-bundle.pem",  // the same, Amazon Linux
              "/etc/ssl/ca-bundle.pem",                             // openSUSE
              "/etc/ssl/cert.pem",                                  // Alpine
          },
      .directories = {"/etc/ssl/certs", "/etc/pki/tls/certs"},
      .read_by_tls_library = false,
  };
  return store;
}

}  // namespace sdk::http

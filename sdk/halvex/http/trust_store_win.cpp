#include "sdk/halvex/http/trust_store.h"

namespace sdk::http {

// Schannel verifies against the Windows certificate store.
const SystemTrustStore& SystemStore() {
  static const SystemTrustStore store{
      .bundles = {}, .directories = {}, .read_by_tls_library = true};
  return store;
}

}  // namespace sdk::http

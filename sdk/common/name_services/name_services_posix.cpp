#include <nss.h>

#include "sdk/common/name_services/name_services.h"

namespace sdk::name_services {

void UseBuiltInSources() {
  // "files" and "dns" are built into the C library, static or not: no module
  // is ever loaded for them.
  __nss_configure_lookup("hosts", "files dns");
  __nss_configure_lookup("passwd", "files");
}

}  // namespace sdk::name_services

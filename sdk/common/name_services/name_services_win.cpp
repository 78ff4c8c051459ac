/*
 * Does nothing: on Windows the lookups need no setup.
 */
#include "sdk/common/name_services/name_services.h"

namespace sdk::name_services {

void UseBuiltInSources() {}

}  // namespace sdk::name_services

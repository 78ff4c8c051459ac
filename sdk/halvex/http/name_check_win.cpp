#include "sdk/halvex/http/name_check.h"

namespace sdk::http {

curl_ssl_ctx_callback NameCheckHook() {
  return nullptr;
}

}  // namespace sdk::http

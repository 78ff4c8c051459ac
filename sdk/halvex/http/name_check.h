// libcurl matches the host name against a certificate's Common Name when the
// certificate has no subjectAltName, a fallback that browsers and other TLS
// clients gave up years ago: here a certificate that names its host only in
// its Common Name is refused as a name mismatch. The TLS library's side:
// name_check_posix.cpp (OpenSSL), name_check_win.cpp (Schannel, whose own
// name checks stand).
#pragma once

#include <curl/curl.h>

namespace sdk::http {

// The function for libcurl to call with each new TLS context
// (CURLOPT_SSL_CTX_FUNCTION), or null where the TLS library is not reached
// that way.
curl_ssl_ctx_callback NameCheckHook();

}  // namespace sdk::http

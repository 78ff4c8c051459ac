#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "sdk/halvex/http/name_check.h"

namespace sdk::http {

namespace {

// Runs for each certificate of the chain as OpenSSL verifies it; at the
// server's own certificate (depth 0), once the chain is otherwise good, one
// without subjectAltName fails as a host name mismatch. With verification
// off the verdict is noted and ignored, as every other is.
int RequireSubjectAltName(int preverified, X509_STORE_CTX* store) {
  if (preverified == 0 || X509_STORE_CTX_get_error_depth(store) != 0) return preverified;
  X509* certificate = X509_STORE_CTX_get_current_cert(store);
  if (certificate != nullptr && X509_get_ext_by_NID(certificate, NID_subject_alt_name, -1) >= 0) {
    return 1;
  }
  X509_STORE_CTX_set_error(store, X509_V_ERR_HOSTNAME_MISMATCH);
  return 0;
}

CURLcode OnContext(CURL*, void* context, void*) {
  auto* tls = static_cast<SSL_CTX*>(context);
  // libcurl sets the mode and no callback of its own; one it had set is kept.
  if (SSL_CTX_get_verify_callback(tls) == nullptr) {
    SSL_CTX_set_verify(tls, SSL_CTX_get_verify_mode(tls), &RequireSubjectAltName);
  }
  return CURLE_OK;
}

}  // namespace

curl_ssl_ctx_callback NameCheckHook() {
  return &OnContext;
}

}  // namespace sdk::http

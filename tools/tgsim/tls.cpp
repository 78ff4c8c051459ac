/*
 * Makes a self-signed certificate in memory and builds an HTTPS server from one. The two halves
 * meet only in the PEM text of Certificate: SelfSigned writes it and MakeTLSServer parses it
 * again, so no OpenSSL object passes between them. OpenSSL objects are held in owning pointers,
 * which lets each early return free what was made so far.
 */
#include "tools/tgsim/tls.h"

#include <httplib.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace tgsim {
namespace {

// The free function is a template argument, so the deleter holds no state and needs no value when
// a pointer is constructed.
template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};

using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using Ext = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION, X509_EXTENSION_free>>;

// BIO_get_mem_data points into the BIO's own buffer, so the bytes are copied out while the BIO is
// still alive.
std::string Drain(BIO* bio) {
  char* data = nullptr;
  const long len = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<std::size_t>(len));
}

}  // namespace

sdk::errors::Result<Certificate> SelfSigned() {
  auto fail = [](const char* what) {
    return sdk::errors::Result<Certificate>{{},
                                            sdk::errors::New(std::string("certificate: ") + what)};
  };
  Key key(EVP_EC_gen("P-256"));
  if (!key) return fail("cannot make a key");
  Cert cert(X509_new());
  if (!cert) return fail("cannot make a certificate");
  // X.509 versions count from zero, so 2 means version 3, which extensions require.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  // Starting an hour in the past lets a client whose clock runs slightly behind accept the
  // certificate.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 365L * 86400);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("tgsim"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // Issuer and subject are the same name, as a self-signed certificate needs, so this comes after
  // both name entries are added.
  X509_set_issuer_name(cert.get(), name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
  // Clients match the host against these alternative names rather than the CN, so an address or
  // host to be served must be listed here.
  Ext san(X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name,
                              const_cast<char*>("IP:127.0.0.1,DNS:localhost")));
  if (!san || !X509_add_ext(cert.get(), san.get(), -1)) return fail("cannot add the names");
  // The signature covers all the fields and extensions set above, so signing has to come last.
  if (!X509_sign(cert.get(), key.get(), EVP_sha256())) return fail("cannot sign");

  Certificate out;
  Bio cert_bio(BIO_new(BIO_s_mem()));
  Bio key_bio(BIO_new(BIO_s_mem()));
  if (!cert_bio || !key_bio || !PEM_write_bio_X509(cert_bio.get(), cert.get()) ||
      !PEM_write_bio_PrivateKey(key_bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr)) {
    return fail("cannot write PEM");
  }
  out.cert_pem = Drain(cert_bio.get());
  out.key_pem = Drain(key_bio.get());
  return {out, nullptr};
}

std::unique_ptr<httplib::Server> MakeTLSServer(const Certificate& certificate) {
  // These BIOs read the strings in place without copying, so certificate must outlive them.
  Bio cert_bio(
      BIO_new_mem_buf(certificate.cert_pem.data(), static_cast<int>(certificate.cert_pem.size())));
  Bio key_bio(
      BIO_new_mem_buf(certificate.key_pem.data(), static_cast<int>(certificate.key_pem.size())));
  if (!cert_bio || !key_bio) return nullptr;
  Cert cert(PEM_read_bio_X509(cert_bio.get(), nullptr, nullptr, nullptr));
  Key key(PEM_read_bio_PrivateKey(key_bio.get(), nullptr, nullptr, nullptr));
  if (!cert || !key) return nullptr;
  // The server takes its own references to both.
  auto server = std::make_unique<httplib::SSLServer>(cert.get(), key.get());
  if (!server->is_valid()) return nullptr;
  return server;
}

}  // namespace tgsim

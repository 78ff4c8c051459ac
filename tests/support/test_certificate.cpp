/*
 * Builds a small certificate authority in memory, uses it to sign several server certificates, and
 * writes them all as PEM files for TLS tests. NewCertificate makes both kinds, with the ca flag
 * choosing the extensions and a null issuer meaning self-signed. The server certificates share one
 * key and differ in dates, signer or where the host name stands, so each stands for one
 * verification outcome. OpenSSL objects are held by smart pointers, and a failed Check ends the
 * whole run with an exception.
 */
#include "tests/support/test_certificate.h"

#include <arpa/inet.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace testing_support {

namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertPtr = std::unique_ptr<X509, decltype(&X509_free)>;

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

KeyPtr NewKey() {
  KeyPtr key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
  Check(key != nullptr, "key");
  return key;
}

void AddExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The context names both certificates, for extensions whose value depends on the issuer or the
  // subject.
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
  Check(ext != nullptr, "extension");
  // The certificate takes a copy, appended at the end by -1, so ext is still ours to free.
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// A certificate for key, signed by issuer_key (issuer null: by itself).
CertPtr NewCertificate(EVP_PKEY* key, const std::string& common_name, X509* issuer,
                       EVP_PKEY* issuer_key, bool ca, long not_before_s, long not_after_s,
                       const std::vector<std::string>& hosts, long serial) {
  CertPtr cert(X509_new(), &X509_free);
  // Versions count from zero: 2 means X.509 version 3, the one that allows extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  // Both limits are offsets in seconds from now, and a negative one lies in the past.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), not_before_s);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), not_after_s);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(common_name.c_str()), -1, -1,
                             0);
  // A self-signed certificate names itself as issuer, which works because its subject was filled
  // in above.
  X509* signer = issuer != nullptr ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  if (ca) {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    std::string alt;
    for (const std::string& host : hosts) {
      unsigned char buffer[16];
      // The parsed bytes are not used; the calls just tell a numeric address from a name, since
      // the two need different prefixes. Hosts a and b become "DNS:a,DNS:b".
      bool ip = inet_pton(AF_INET, host.c_str(), buffer) == 1 ||
                inet_pton(AF_INET6, host.c_str(), buffer) == 1;
      alt += (alt.empty() ? "" : ",") + std::string(ip ? "IP:" : "DNS:") + host;
    }
    // Without hosts the extension is left out, which the common-name-only certificate relies on.
    if (!alt.empty()) AddExtension(cert.get(), signer, NID_subject_alt_name, alt);
  }
  // Signing comes last because the signature covers every field set above. The call returns the
  // signature's size, or 0 on failure.
  Check(X509_sign(cert.get(), issuer_key != nullptr ? issuer_key : key, EVP_sha256()) > 0, "sign");
  return cert;
}

// Writes cert when there is one, otherwise key, unencrypted because no cipher is given. The file
// is closed before the result is checked, so a failed write does not leave it open.
void WritePem(const std::string& path, X509* cert, EVP_PKEY* key) {
  FILE* file = std::fopen(path.c_str(), "w");
  Check(file != nullptr, "open");
  bool ok = cert != nullptr
                ? PEM_write_X509(file, cert) == 1
                : PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  std::fclose(file);
  Check(ok, "write");
}

CertificateFiles WritePair(const std::string& dir, const std::string& stem, X509* cert,
                           EVP_PKEY* key) {
  CertificateFiles files{dir + "/" + stem + ".crt", dir + "/" + stem + ".key"};
  WritePem(files.certificate, cert, nullptr);
  WritePem(files.private_key, nullptr, key);
  return files;
}

}  // namespace

TestCertificates MakeTestCertificates(const std::string& dir,
                                      const std::vector<std::string>& hosts) {
  constexpr long kDay = 24 * 60 * 60;
  TestCertificates out;
  KeyPtr ca_key = NewKey();
  // Starting a day in the past leaves room for small clock differences.
  CertPtr ca = NewCertificate(ca_key.get(), "orbiq test authority", nullptr, nullptr, true, -kDay,
                              30 * kDay, {}, 1);
  out.ca_file = dir + "/ca.crt";
  WritePem(out.ca_file, ca.get(), nullptr);
  // The lookup directory form: the certificate under its subject hash.
  char hashed[32];
  // OpenSSL searches such a directory by file name: eight hex digits of the subject hash, then a
  // counter that is 0 for the first certificate with that hash.
  std::snprintf(hashed, sizeof hashed, "%08lx.0", X509_subject_name_hash(ca.get()));
  out.ca_dir = dir + "/authorities";
  // An existing directory fails here, so dir must be a fresh one for each call.
  Check(::mkdir(out.ca_dir.c_str(), 0700) == 0, "mkdir");
  WritePem(out.ca_dir + "/" + hashed, ca.get(), nullptr);

  KeyPtr server_key = NewKey();
  CertPtr valid = NewCertificate(server_key.get(), "orbiq test server", ca.get(), ca_key.get(),
                                 false, -kDay, 30 * kDay, hosts, 2);
  out.valid = WritePair(dir, "valid", valid.get(), server_key.get());
  // Valid from 30 days ago until yesterday; the host names and the signer are those of the valid
  // certificate.
  CertPtr expired = NewCertificate(server_key.get(), "orbiq test server", ca.get(), ca_key.get(),
                                   false, -30 * kDay, -kDay, hosts, 3);
  out.expired = WritePair(dir, "expired", expired.get(), server_key.get());
  // No issuer is passed, so the server key signs it and the test authority does not vouch for it.
  CertPtr self = NewCertificate(server_key.get(), "orbiq test server", nullptr, nullptr, false,
                                -kDay, 30 * kDay, hosts, 4);
  out.self_signed = WritePair(dir, "self-signed", self.get(), server_key.get());
  // The first host stands in the common name and the empty list leaves out the alternative names,
  // so a client that ignores common names must refuse it.
  CertPtr named = NewCertificate(server_key.get(), hosts.empty() ? "" : hosts.front(), ca.get(),
                                 ca_key.get(), false, -kDay, 30 * kDay, {}, 5);
  out.common_name_only = WritePair(dir, "common-name-only", named.get(), server_key.get());
  return out;
}

}  // namespace testing_support

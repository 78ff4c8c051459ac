// Certificates for the HTTPS fakes, made when a test runs: a certificate
// authority and server certificates it signed.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct CertificateFiles {
  std::string certificate;  // PEM file
  std::string private_key;  // PEM file
};

struct TestCertificates {
  std::string ca_file;           // the authority's certificate (PEM), to trust
  std::string ca_dir;            // a directory holding it under its subject hash
  CertificateFiles valid;        // for 127.0.0.1 and the names given, now valid
  CertificateFiles expired;      // for the same names, expired yesterday
  CertificateFiles self_signed;  // for the same names, signed by itself
  // Signed by the authority, no subjectAltName: the first name given is only
  // the certificate's Common Name.
  CertificateFiles common_name_only;
};

// Writes the files into dir (which must exist). hosts are the names and
// addresses the server certificates are valid for.
TestCertificates MakeTestCertificates(const std::string& dir,
                                      const std::vector<std::string>& hosts);

}  // namespace testing_support

#include "sdk/halvex/http/verification_failure.h"

namespace sdk::http {

namespace {

// OpenSSL's certificate verification results that mean "no trusted authority
// signed this".
bool UnknownAuthority(long verify_result) {
  switch (verify_result) {
    case 2:   // unable to get issuer certificate
    case 18:  // self-signed certificate
    case 19:  // self-signed certificate in chain
    case 20:  // unable to get local issuer certificate
    case 21:  // unable to verify the first certificate
    case 27:  // certificate not trusted
      return true;
    default:
      return false;
  }
}

bool HostMismatch(long verify_result) {
  return verify_result == 62 || verify_result == 64;  // host name, IP address mismatch
}

bool Mentions(std::string_view detail, std::initializer_list<std::string_view> words) {
  for (std::string_view word : words) {
    if (detail.find(word) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

VerificationFailure ClassifyVerificationFailure(long verify_result, std::string_view detail) {
  if (UnknownAuthority(verify_result) ||
      Mentions(detail, {"SEC_E_UNTRUSTED_ROOT", "CERT_TRUST_IS_UNTRUSTED_ROOT",
                        "CERT_TRUST_IS_PARTIAL_CHAIN", "CERT_E_UNTRUSTEDROOT"})) {
    return {VerificationFailure::kUnknownAuthority, ""};
  }
  if (Mentions(detail, {"SEC_E_CERT_EXPIRED", "CERT_TRUST_IS_NOT_TIME_VALID", "CERT_E_EXPIRED"}) ||
      verify_result == 9 || verify_result == 10) {
    return {VerificationFailure::kInvalid, "certificate has expired or is not yet valid"};
  }
  if (verify_result == 26 || Mentions(detail, {"CERT_E_WRONG_USAGE"})) {
    return {VerificationFailure::kInvalid, "certificate specifies an incompatible key usage"};
  }
  // libcurl checks the host name itself, after the TLS library accepted the
  // chain, and says so; Schannel names the mismatch in its own words. Only
  // a mismatch named as one is one: any other fault, known or not, is an
  // invalid certificate, and the library's words say which.
  if (HostMismatch(verify_result) ||
      Mentions(detail, {"target host name", "failed to match connection hostname",
                        "SEC_E_WRONG_PRINCIPAL", "CERT_E_CN_NO_MATCH"})) {
    return {VerificationFailure::kHostMismatch, ""};
  }
  return {VerificationFailure::kInvalid, "certificate is not valid: " + std::string(detail)};
}

}  // namespace sdk::http

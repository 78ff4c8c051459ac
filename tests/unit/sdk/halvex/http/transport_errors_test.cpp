/*
 * Checks how failures of a connection are turned into a kind and a readable reason. One table
 * feeds pairs of verification result and library message to ClassifyVerificationFailure and
 * compares the kind; the calls after it pin the reason texts. The socket tests map error numbers
 * to short texts, once with fixed Windows codes and once with the number of the platform being
 * built for. No connection is opened: the inputs are literals, so the cases share no state and may
 * stand in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "sdk/halvex/http/socket_errors.h"
#include "sdk/halvex/http/verification_failure.h"

namespace {

using sdk::http::VerificationFailure;

TEST(VerificationFailure, OpenSslResultsAndSchannelTextsGiveTheSameKinds) {
  struct Case {
    long result;
    std::string detail;
    VerificationFailure::Kind want;
  };
  // Two routes lead to the same kinds: a result such as 62 decides even with an empty detail,
  // while a result of 0 leaves the choice to words in the detail.
  const Case cases[] = {
      // OpenSSL builds: the verification result decides.
      {18, "SSL certificate problem: self-signed certificate",
       VerificationFailure::kUnknownAuthority},
      {20, "SSL certificate problem: unable to get local issuer certificate",
       VerificationFailure::kUnknownAuthority},
      {0, "SSL: no alternative certificate subject name matches target host name 'x'",
       VerificationFailure::kHostMismatch},
      {62, "", VerificationFailure::kHostMismatch},
      {10, "SSL certificate problem: certificate has expired", VerificationFailure::kInvalid},
      // A fault named neither as a mismatch nor as an unknown authority is
      // none of them, whatever else the library says.
      {0, "", VerificationFailure::kInvalid},
      {0, "SSL certificate problem: unsuitable certificate purpose", VerificationFailure::kInvalid},
      {62, "SSL certificate problem: hostname mismatch", VerificationFailure::kHostMismatch},
      // Schannel builds: the result is always 0, the words decide.
      {0,
       "schannel: SEC_E_UNTRUSTED_ROOT (0x80090325) - The certificate chain was issued by an "
       "authority that is not trusted.",
       VerificationFailure::kUnknownAuthority},
      {0, "schannel: CertGetCertificateChain trust error CERT_TRUST_IS_UNTRUSTED_ROOT",
       VerificationFailure::kUnknownAuthority},
      {0, "schannel: CertGetCertificateChain trust error CERT_TRUST_IS_PARTIAL_CHAIN",
       VerificationFailure::kUnknownAuthority},
      {0,
       "schannel: CertGetNameString() failed to match connection hostname (127.0.0.1) against "
       "server certificate names",
       VerificationFailure::kHostMismatch},
      {0, "schannel: SNI or certificate check failed: SEC_E_WRONG_PRINCIPAL (0x80090322)",
       VerificationFailure::kHostMismatch},
      {0, "schannel: CertGetCertificateChain trust error CERT_TRUST_IS_NOT_TIME_VALID",
       VerificationFailure::kInvalid},
      {0, "schannel: CertGetCertificateChain trust error CERT_TRUST_IS_REVOKED",
       VerificationFailure::kInvalid},
      {0,
       "schannel: next InitializeSecurityContext failed: SEC_E_ILLEGAL_MESSAGE (0x80090326) - "
       "This error usually occurs when a fatal SSL/TLS alert is received",
       VerificationFailure::kInvalid},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sdk::http::ClassifyVerificationFailure(c.result, c.detail).kind, c.want) << c.detail;
  }
  // The kind alone does not tell an expired certificate from other invalid ones, so the reason is
  // compared too: result 9 without a text and the time-validity words with result 0 must end in
  // the same sentence.
  EXPECT_EQ(sdk::http::ClassifyVerificationFailure(9, "").reason,
            "certificate has expired or is not yet valid");
  EXPECT_EQ(sdk::http::ClassifyVerificationFailure(
                0, "schannel: CertGetCertificateChain trust error CERT_TRUST_IS_NOT_TIME_VALID")
                .reason,
            "certificate has expired or is not yet valid");
  EXPECT_EQ(sdk::http::ClassifyVerificationFailure(26, "").reason,
            "certificate specifies an incompatible key usage");
  // Here the detail is appended to a general sentence, so the library's own words still reach the
  // reader.
  EXPECT_EQ(sdk::http::ClassifyVerificationFailure(7, "bad signature").reason,
            "certificate is not valid: bad signature");
}

TEST(SocketErrors, WindowsCodesReadAsThePosixTexts) {
  // Code 0 gives an empty text, and a code without a text of its own, such as 12345, falls back to
  // one that carries the number.
  const std::pair<long, const char*> cases[] = {
      {0, ""},
      {10061, "connection refused"},
      {10060, "connection timed out"},
      {10054, "connection reset by peer"},
      {10065, "no route to host"},
      {10051, "network is unreachable"},
      {12345, "socket error 12345"},
  };
  for (const auto& [code, want] : cases)
    EXPECT_EQ(sdk::http::WindowsSocketErrorText(code), want) << code;
}

TEST(SocketErrors, TheSystemsOwnCodeForARefusedConnection) {
#if defined(_WIN32)
  const long refused = 10061;
#else
  const long refused = 111;  // ECONNREFUSED
#endif
  // The number differs by platform, the expected text does not.
  EXPECT_EQ(sdk::http::SocketErrorText(refused), "connection refused");
  EXPECT_EQ(sdk::http::SocketErrorText(0), "");
}

}  // namespace

// The transport of a Windows build (libcurl with Schannel) against the Linux
// simulator on 127.0.0.1. scripts/windows.sh starts it with --tls and sets
// ORBIQ_TEST_TLS_PORT, ORBIQ_TEST_TLS_CA (its certificate, for "localhost"
// and 127.0.0.1), ORBIQ_TEST_OTHER_CA (a certificate of an unrelated
// authority) and ORBIQ_TEST_CLOSED_PORT (a port nothing listens on).
#include <gtest/gtest.h>

#include <string>

#include "sdk/common/system_services/system_services.h"
#include "sdk/halvex/http/curl_transport.h"

namespace {

class SimulatorOverTLS : public ::testing::Test {
 protected:
  void SetUp() override {
    port_ = sdk::system_services::GetEnv("ORBIQ_TEST_TLS_PORT");
    ca_ = sdk::system_services::GetEnv("ORBIQ_TEST_TLS_CA");
    ASSERT_FALSE(port_.empty() || ca_.empty())
        << "scripts/windows.sh sets ORBIQ_TEST_TLS_PORT and ORBIQ_TEST_TLS_CA";
  }

  sdk::errors::Result<sdk::http::Response> Get(const std::string& host,
                                               sdk::http::TransportOptions options) {
    sdk::http::CurlTransport transport(std::move(options));
    sdk::http::Request request;
    request.url = "https://" + host + ":" + port_ + "/v1/locations";
    return transport.RoundTrip(request);
  }

  std::string port_;
  std::string ca_;
};

TEST_F(SimulatorOverTLS, TrustsTheCertificateFromTheCAFile) {
  // Schannel matches DNS names only, so the simulator is asked for by name.
  auto answer = Get("localhost", {.ca_file = ca_});
  ASSERT_TRUE(answer.ok()) << answer.err->Text();
  EXPECT_EQ(answer.value.status_code, 401);  // no token: the service's own answer
}

TEST_F(SimulatorOverTLS, SkipsVerificationWhenTold) {
  auto answer = Get("127.0.0.1", {.insecure_skip_verify = true});
  ASSERT_TRUE(answer.ok()) << answer.err->Text();
  EXPECT_EQ(answer.value.status_code, 401);
}

TEST_F(SimulatorOverTLS, ANameTheCertificateDoesNotCoverIsRefused) {
  sdk::http::TransportOptions options{.ca_file = ca_};
  options.resolve = {"gateway.quarrix.test:" + port_ + ":127.0.0.1"};
  auto answer = Get("gateway.quarrix.test", options);
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.err->Text(), "x509: certificate is not valid for gateway.quarrix.test");
}

TEST_F(SimulatorOverTLS, ACertificateOfAnotherAuthorityIsRefused) {
  auto answer = Get("localhost", {.ca_file = sdk::system_services::GetEnv("ORBIQ_TEST_OTHER_CA")});
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.err->Text(), "x509: certificate signed by unknown authority");
}

TEST(WindowsSockets, ARefusedConnectionReadsAsOnEverySystem) {
  sdk::http::CurlTransport transport({});
  sdk::http::Request request;
  request.url = "http://127.0.0.1:" + sdk::system_services::GetEnv("ORBIQ_TEST_CLOSED_PORT") + "/";
  auto answer = transport.RoundTrip(request);
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.err->Text(),
            "dial tcp 127.0.0.1:" + sdk::system_services::GetEnv("ORBIQ_TEST_CLOSED_PORT") +
                ": connect: connection refused");
}

}  // namespace

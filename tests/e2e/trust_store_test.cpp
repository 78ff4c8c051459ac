// The static orbiq finds the system's trusted authorities where each
// distribution keeps them. Every layout is laid out in a user and mount
// namespace of its own: a folder of the test's own is bound over /etc,
// holding the layout's trust store and links to everything else of the real
// /etc. Where no such namespace can be made, the test is skipped. A Linux
// matter: the Windows end-to-end run leaves this suite out
// (tests/windows/e2e-cases.txt).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/fake_http_server.h"
#include "tests/support/process.h"
#include "tests/support/raw_tcp_server.h"
#include "tests/support/sandbox.h"
#include "tests/support/test_certificate.h"
#include "tests/support/tls_front.h"

namespace {

using testing_support::FakeHttpServer;
using testing_support::ProcessResult;
using testing_support::Sandbox;

const std::vector<std::string> kUnshare = {"--user", "--map-root-user", "--mount"};

bool NamespacesCanBeMade() {
  std::vector<std::string> probe = kUnshare;
  probe.push_back("true");
  return testing_support::RunProcess("/usr/bin/unshare", probe).status == 0;
}

// sandbox/etc: the files given (paths below /etc), and a link to each other
// entry of the real /etc (seen through sandbox/real-etc, where the namespace
// binds it) but those named in replaced and those the files are in.
void LayOutEtc(const Sandbox& sandbox, const std::map<std::string, std::string>& files,
               std::set<std::string> replaced) {
  std::filesystem::create_directories(sandbox.At("real-etc"));
  std::filesystem::create_directories(sandbox.At("etc"));
  for (const auto& [path, content] : files) {
    replaced.insert(path.substr(0, path.find('/')));
    sandbox.Write("etc/" + path, content, 0644);
  }
  for (const auto& entry : std::filesystem::directory_iterator("/etc")) {
    const std::string name = entry.path().filename().string();
    if (replaced.count(name) != 0) continue;
    std::filesystem::create_symlink(sandbox.At("real-etc/" + name), sandbox.At("etc/" + name));
  }
}

// The host's configuration in sandbox/config: logged in, certificate
// checks as given.
void WriteLogin(const Sandbox& sandbox, bool ssl_disabled) {
  sandbox.Write("config/config.json",
                std::string(R"({"IAMToken": "Bearer t", "IAMRefreshToken": "r", )") +
                    R"("CloudType": "public", "SSLDisabled": )" +
                    (ssl_disabled ? "true" : "false") + "}");
}

// orbiq with args, its configuration in sandbox/config, in a namespace
// where sandbox/etc is /etc.
ProcessResult RunWithEtc(const Sandbox& sandbox, const std::vector<std::string>& args,
                         std::map<std::string, std::optional<std::string>> env) {
  std::vector<std::string> command = kUnshare;
  for (const std::string& arg :
       {std::string("/bin/sh"), std::string("-c"),
        std::string("mount --bind /etc \"$1\" && mount --bind \"$2\" /etc && shift 2 && "
                    "exec \"$@\""),
        std::string("sh"), sandbox.At("real-etc"), sandbox.At("etc"),
        testing_support::OrbiqPath()}) {
    command.push_back(arg);
  }
  command.insert(command.end(), args.begin(), args.end());
  env["NIMBO_CONFIG_HOME"] = sandbox.At("config");
  env["NIMBO_COLOR"] = "false";
  env["NIMBO_CLI"] = "nimbo";
  for (const char* name : {"NIMBO_TRACE", "HALVEX_TRACE", "SSL_CERT_FILE", "SSL_CERT_DIR",
                           "HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy"}) {
    env.try_emplace(name, std::nullopt);
  }
  return testing_support::RunProcess("/usr/bin/unshare", command, {.env = env});
}

TEST(TrustStores, TheSystemsAuthoritiesWhereEachDistributionKeepsThem) {
  if (!NamespacesCanBeMade()) GTEST_SKIP() << "no user and mount namespace can be made here";
  Sandbox certificates_dir;
  const auto certificates =
      testing_support::MakeTestCertificates(certificates_dir.Path(), {"127.0.0.1"});
  const std::string authority = testing_support::ReadFile(certificates.ca_file);
  const std::string hashed_name =
      std::filesystem::directory_iterator(certificates.ca_dir)->path().filename().string();
  // A bundle without the authority: found, but of no use here.
  const std::string other_authority =
      testing_support::ReadFile(certificates.self_signed.certificate);
  FakeHttpServer service(certificates.valid);
  service.Handle([](const httplib::Request&, httplib::Response& response) {
    response.set_content(R"({"id":"g1","name":"hub"})", "application/json");
  });
  const std::string host = "127.0.0.1:" + std::to_string(service.port());

  const std::string trusted =
      "{\n    \"created_at\": \"0001-01-01T00:00:00.000Z\",\n    \"id\": \"g1\",\n    \"name\": "
      "\"hub\"\n}";
  const std::string unknown_authority =
      "FAILED\nReceived invalid SSL certificate from " + host + " - unknown authority\n";
  const std::string no_store = "FAILED\nGet \"https://" + host +
                               "/v1/transit_gateways/g1\": no trusted certificate authorities: "
                               "none of the system's certificate bundles was found; set "
                               "SSL_CERT_FILE to a file of trusted certificates (or SSL_CERT_DIR "
                               "to a directory of them)\n";
  struct Case {
    std::string name;
    std::map<std::string, std::string> files;  // below /etc
    std::map<std::string, std::optional<std::string>> env;
    std::string out;            // the whole output, or its start for a failure
    bool ssl_disabled = false;  // by the host's configuration
  };
  const Case cases[] = {
      {"Debian, Ubuntu, Arch, Gentoo",
       {{"ssl/certs/ca-certificates.crt", authority}, {"ssl/certs/" + hashed_name, authority}},
       {},
       trusted},
      {"Fedora, RHEL, CentOS",
       {{"pki/tls/certs/ca-bundle.crt", authority},
        {"pki/ca-trust/extracted/pem/tls-ca-bundle.pem", authority},
        {"ssl/certs/ca-bundle.crt", authority}},
       {},
       trusted},
      {"the extracted bundle alone (Amazon Linux)",
       {{"pki/ca-trust/extracted/pem/tls-ca-bundle.pem", authority}},
       {},
       trusted},
      {"openSUSE", {{"ssl/ca-bundle.pem", authority}}, {}, trusted},
      {"Alpine",
       {{"ssl/cert.pem", authority}, {"ssl/certs/" + hashed_name, authority}},
       {},
       trusted},
      {"a directory of hashed certificates alone",
       {{"ssl/certs/" + hashed_name, authority}},
       {},
       trusted},
      {"the first bundle found wins",
       {{"ssl/certs/ca-certificates.crt", other_authority},
        {"pki/tls/certs/ca-bundle.crt", authority}},
       {},
       unknown_authority},
      {"none of them", {{"ssl/openssl.cnf", ""}}, {}, no_store},
      {"none of them, SSL_CERT_FILE set",
       {{"ssl/openssl.cnf", ""}},
       {{"SSL_CERT_FILE", certificates.ca_file}},
       trusted},
      {"none of them, checks switched off by the host's configuration",
       {{"ssl/openssl.cnf", ""}},
       {},
       trusted,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    LayOutEtc(sandbox, c.files, {"ssl", "pki"});
    WriteLogin(sandbox, c.ssl_disabled);
    auto env = c.env;
    env["NIMBO_TG_API_ENDPOINT"] = "https://" + host;
    ProcessResult result = RunWithEtc(sandbox, {"gateway", "g1", "--output", "json"}, env);
    if (c.out == trusted) {
      EXPECT_EQ(result.out, trusted);
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(result.status, 0);
    } else {
      EXPECT_EQ(result.out.substr(0, c.out.size()), c.out) << result.out;
      EXPECT_EQ(result.status, 1);
    }
  }
}

// An https:// proxy (a TLS front before a CONNECT proxy, as stunnel serves
// one) is checked against the roots the environment names, as the API is;
// a proxy whose certificate is refused is named as the fault, never the
// API's host, and the trace holds what the TLS library said. The API's
// name is in the namespace's hosts file, since loopback addresses are
// always reached directly.
TEST(Proxies, AnHttpsProxyIsCheckedAgainstTheRootsTheEnvironmentNames) {
  if (!NamespacesCanBeMade()) GTEST_SKIP() << "no user and mount namespace can be made here";
  Sandbox certificates_dir;
  const auto certificates = testing_support::MakeTestCertificates(
      certificates_dir.Path(), {"hub.quarrix.test", "127.0.0.1"});
  auto answer = [](const httplib::Request&, httplib::Response& response) {
    response.set_content(R"({"id":"g1","name":"hub"})", "application/json");
  };
  FakeHttpServer tls_service(certificates.valid);
  FakeHttpServer plain_service;
  tls_service.Handle(answer);
  plain_service.Handle(answer);
  testing_support::ConnectProxy tunnels(tls_service.port());
  testing_support::TlsFront trusted_proxy(certificates.valid, tunnels.port());
  testing_support::TlsFront self_signed_proxy(certificates.self_signed, tunnels.port());
  auto proxy = [](const testing_support::TlsFront& front) {
    return "https://127.0.0.1:" + std::to_string(front.port());
  };
  const std::string tls_api = "https://hub.quarrix.test:" + std::to_string(tls_service.port());
  const std::string plain_api = "http://hub.quarrix.test:" + std::to_string(plain_service.port());
  const std::string shown =
      "{\n    \"created_at\": \"0001-01-01T00:00:00.000Z\",\n    \"id\": \"g1\",\n    \"name\": "
      "\"hub\"\n}";
  const std::string refused = "proxyconnect tcp: x509: certificate signed by unknown authority\n";

  struct Case {
    std::string name;
    std::map<std::string, std::optional<std::string>> env;
    bool ssl_disabled;
    std::string out;
    std::string in_trace;  // "": no trace asked for
  };
  const Case cases[] = {
      {"trusted through SSL_CERT_FILE",
       {{"NIMBO_TG_API_ENDPOINT", tls_api},
        {"HTTPS_PROXY", proxy(trusted_proxy)},
        {"SSL_CERT_FILE", certificates.ca_file}},
       false,
       shown,
       ""},
      {"trusted through SSL_CERT_DIR",
       {{"NIMBO_TG_API_ENDPOINT", tls_api},
        {"https_proxy", proxy(trusted_proxy)},
        {"SSL_CERT_DIR", certificates.ca_dir}},
       false,
       shown,
       ""},
      {"an unknown authority, the API over https",
       {{"NIMBO_TG_API_ENDPOINT", tls_api},
        {"HTTPS_PROXY", proxy(self_signed_proxy)},
        {"SSL_CERT_FILE", certificates.ca_file},
        {"NIMBO_TRACE", "true"}},
       false,
       "FAILED\nGet \"" + tls_api + "/v1/transit_gateways/g1\": " + refused,
       "SSL certificate problem: self-signed certificate"},
      {"an unknown authority, the API over plain http",
       {{"NIMBO_TG_API_ENDPOINT", plain_api},
        {"HTTP_PROXY", proxy(self_signed_proxy)},
        {"SSL_CERT_FILE", certificates.ca_file}},
       false,
       "FAILED\nGet \"" + plain_api + "/v1/transit_gateways/g1\": " + refused,
       ""},
      {"an unknown authority, checks switched off by the host's configuration",
       {{"NIMBO_TG_API_ENDPOINT", tls_api}, {"HTTPS_PROXY", proxy(self_signed_proxy)}},
       true,
       shown,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    LayOutEtc(sandbox, {{"hosts", "127.0.0.1 localhost\n127.0.0.1 hub.quarrix.test\n"}}, {});
    WriteLogin(sandbox, c.ssl_disabled);
    ProcessResult result = RunWithEtc(sandbox, {"gateway", "g1", "--output", "json"}, c.env);
    if (c.out == shown) {
      EXPECT_EQ(result.out, shown);
      EXPECT_EQ(result.status, 0);
    } else {
      EXPECT_EQ(result.out.substr(0, c.out.size()), c.out) << result.out;
      EXPECT_EQ(result.status, 1);
    }
    if (c.in_trace.empty()) {
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_NE(result.err.find(c.in_trace), std::string::npos) << result.err;
    }
  }
  EXPECT_EQ(tls_service.requests().size(), 3u);
  EXPECT_TRUE(plain_service.requests().empty());
}

}  // namespace

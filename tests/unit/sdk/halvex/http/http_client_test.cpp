#include <gtest/gtest.h>

#include <map>

#include "sdk/halvex/http/http.h"
#include "sdk/halvex/http/proxy.h"
#include "sdk/halvex/http/url.h"

namespace {

TEST(ProxyForURL, FollowsTheEnvironmentRules) {
  struct Case {
    std::string name;
    std::map<std::string, std::string> env;
    std::string url;
    std::string proxy;  // "" for a direct connection, "!" for an error
  };
  const std::string p = "http://proxy.test:3128";
  const Case cases[] = {
      {"nothing set", {}, "https://api.test/x", ""},
      {"https upper", {{"HTTPS_PROXY", p}}, "https://api.test/x", p},
      {"https lower", {{"https_proxy", p}}, "https://api.test/x", p},
      {"upper wins",
       {{"HTTPS_PROXY", p}, {"https_proxy", "http://other:1"}},
       "https://api.test/x",
       p},
      {"empty upper falls to lower",
       {{"HTTPS_PROXY", ""}, {"https_proxy", p}},
       "https://api.test/x",
       p},
      {"http proxy for http only", {{"HTTP_PROXY", p}}, "https://api.test/x", ""},
      {"http url", {{"http_proxy", p}}, "http://api.test/x", p},
      {"scheme added", {{"HTTPS_PROXY", "proxy.test:3128"}}, "https://api.test/x", p},
      {"socks kept",
       {{"HTTPS_PROXY", "socks5://s.test:1080"}},
       "https://api.test/x",
       "socks5://s.test:1080"},
      {"localhost direct", {{"HTTPS_PROXY", p}}, "https://localhost:8443/x", ""},
      {"loopback direct", {{"HTTPS_PROXY", p}}, "https://127.0.0.2/x", ""},
      {"v6 loopback direct", {{"HTTPS_PROXY", p}}, "https://[::1]:8443/x", ""},
      {"star", {{"HTTPS_PROXY", p}, {"NO_PROXY", "*"}}, "https://api.test/x", ""},
      {"domain and subdomain",
       {{"HTTPS_PROXY", p}, {"no_proxy", "a.test, api.test"}},
       "https://x.api.test/x",
       ""},
      {"exact domain", {{"HTTPS_PROXY", p}, {"NO_PROXY", "api.test"}}, "https://API.test/x", ""},
      {"suffix is not a domain",
       {{"HTTPS_PROXY", p}, {"NO_PROXY", "pi.test"}},
       "https://api.test/x",
       p},
      {"leading dot: subdomains only",
       {{"HTTPS_PROXY", p}, {"NO_PROXY", ".api.test"}},
       "https://api.test/x",
       p},
      {"leading dot subdomain",
       {{"HTTPS_PROXY", p}, {"NO_PROXY", ".api.test"}},
       "https://v.api.test/x",
       ""},
      {"port must match",
       {{"HTTPS_PROXY", p}, {"NO_PROXY", "api.test:8443"}},
       "https://api.test/x",
       p},
      {"port matches",
       {{"HTTPS_PROXY", p}, {"NO_PROXY", "api.test:443"}},
       "https://api.test/x",
       ""},
      {"address", {{"HTTPS_PROXY", p}, {"NO_PROXY", "10.1.2.3"}}, "https://10.1.2.3/x", ""},
      {"range", {{"HTTPS_PROXY", p}, {"NO_PROXY", "10.0.0.0/8"}}, "https://10.9.8.7/x", ""},
      {"outside range", {{"HTTPS_PROXY", p}, {"NO_PROXY", "10.0.0.0/8"}}, "https://11.0.0.1/x", p},
      {"mask past any integer",
       {{"HTTPS_PROXY", p}, {"NO_PROXY", "10.0.0.0/99999999999999999999"}},
       "https://10.9.8.7/x",
       p},
      {"mask past 32 bits",
       {{"HTTPS_PROXY", p}, {"NO_PROXY", "10.0.0.0/33"}},
       "https://10.9.8.7/x",
       p},
      {"CGI refuses HTTP_PROXY",
       {{"HTTP_PROXY", p}, {"REQUEST_METHOD", "GET"}},
       "http://api.test/",
       "!"},
      {"bad proxy", {{"HTTPS_PROXY", "proxy.test:31\x01"}}, "https://api.test/x", "!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto url = sdk::http::ParseURL(c.url);
    ASSERT_TRUE(url.ok());
    auto proxy = sdk::http::ProxyForURL(url.value, [&c](const std::string& name) {
      auto it = c.env.find(name);
      return it == c.env.end() ? std::string() : it->second;
    });
    if (c.proxy == "!") {
      EXPECT_FALSE(proxy.ok());
    } else {
      ASSERT_TRUE(proxy.ok()) << sdk::errors::TextOf(proxy.err);
      EXPECT_EQ(proxy.value, c.proxy);
    }
  }
}

TEST(CanonicalHeaderKey, CapitalisesEachWord) {
  const std::pair<std::string, std::string> cases[] = {
      {"content-type", "Content-Type"}, {"X-AUTH-token", "X-Auth-Token"}, {"accept", "Accept"},
      {"bad name", "bad name"},         {"user_agent", "User_agent"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(sdk::http::CanonicalHeaderKey(in), out) << in;
}

// Answers from a script, one per exchange, and keeps the requests.
class ScriptTransport : public sdk::http::RoundTripper {
 public:
  explicit ScriptTransport(std::vector<sdk::http::Response> answers)
      : answers_(std::move(answers)) {}
  sdk::errors::Result<sdk::http::Response> RoundTrip(const sdk::http::Request& request) override {
    seen.push_back(request);
    if (answers_.empty()) return {{}, sdk::errors::New("no more answers")};
    sdk::http::Response next = answers_.front();
    answers_.erase(answers_.begin());
    return {next, nullptr};
  }
  std::vector<sdk::http::Request> seen;

 private:
  std::vector<sdk::http::Response> answers_;
};

sdk::http::Response Redirect(int status, std::string location) {
  sdk::http::Response r;
  r.status_code = status;
  sdk::http::HeaderSet(r.header, "Location", std::move(location));
  return r;
}

// A request's URL is parsed once, but its parts always follow its text: a
// changed URL (a redirect, a caller's edit) is never sent to the old host.
TEST(ParsedURL, PartsFollowTheText) {
  sdk::http::Request request{.url = "https://api.test/v1/a?x=1"};
  const sdk::http::URL* first = request.Target();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->host, "api.test");
  EXPECT_EQ(request.Target(), first);  // not parsed again
  request.url = "http://other.test:8080/b";
  ASSERT_NE(request.Target(), nullptr);
  EXPECT_EQ(request.Target()->String(), "http://other.test:8080/b");
  request.url = "https://bad.test/\x01";
  sdk::errors::Err err;
  EXPECT_EQ(request.Target(&err), nullptr);
  EXPECT_NE(err, nullptr);
  sdk::http::URL kept;
  kept.scheme = "https";
  kept.host = "kept.test";
  request.url = "https://kept.test";
  request.parsed_url.Keep(request.url, kept);
  EXPECT_EQ(request.Target(&err)->host, "kept.test");
  EXPECT_EQ(err, nullptr);
}

TEST(HTTPClient, FollowsRedirects) {
  sdk::http::Response done;
  done.status_code = 200;
  struct Case {
    std::string name;
    int status;
    std::string location;
    std::string next_url;
    std::string next_method;
    bool body_kept;
    bool authorization_kept;
  };
  const Case cases[] = {
      {"see other", 303, "/v1/done", "https://api.test/v1/done", "GET", false, true},
      {"temporary keeps the method", 307, "next", "https://api.test/v1/next", "POST", true, true},
      {"other host", 308, "https://other.test/y", "https://other.test/y", "POST", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto transport = std::make_shared<ScriptTransport>(
        std::vector<sdk::http::Response>{Redirect(c.status, c.location), done});
    sdk::http::HTTPClient client(transport);
    sdk::http::Request request;
    request.method = "POST";
    request.url = "https://api.test/v1/start";
    request.body = "{}";
    sdk::http::HeaderSet(request.header, "Authorization", "Bearer t");
    auto result = client.Do(request);
    ASSERT_TRUE(result.ok()) << sdk::errors::TextOf(result.err);
    ASSERT_EQ(transport->seen.size(), 2u);
    const sdk::http::Request& next = transport->seen[1];
    EXPECT_EQ(next.url, c.next_url);
    ASSERT_NE(next.Target(), nullptr);
    EXPECT_EQ(next.Target()->String(), c.next_url);
    EXPECT_EQ(next.method, c.next_method);
    EXPECT_EQ(next.body.has_value(), c.body_kept);
    EXPECT_EQ(sdk::http::HeaderHas(next.header, "Authorization"), c.authorization_kept);
  }

  std::vector<sdk::http::Response> loop(12, Redirect(302, "/again"));
  auto looping = std::make_shared<ScriptTransport>(loop);
  auto result =
      sdk::http::HTTPClient(looping).Do(sdk::http::Request{.url = "https://api.test/again"});
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.err->Text(), "Get \"https://api.test/again\": stopped after 10 redirects");
  EXPECT_EQ(looping->seen.size(), 10u);
}

// A password in a URL never reaches a message or a trace: errors show it as
// xxxxx, as Go's client does, and a redirect's Referer drops the user.
TEST(HTTPClient, APasswordInTheURLIsNeverShown) {
  const std::pair<std::string, std::string> urls[] = {
      {"http://user:pass@127.0.0.1:1/v1/x", "http://user:xxxxx@127.0.0.1:1/v1/x"},
      {"https://user:p%40ss:w@api.test", "https://user:xxxxx@api.test"},
      {"https://user@api.test/a@b", "https://user@api.test/a@b"},  // no password
      {"https://api.test/x?u=a:b@c", "https://api.test/x?u=a:b@c"},
      {"https://:pw@api.test/", "https://:xxxxx@api.test/"},
      {"not a url", "not a url"},
  };
  for (const auto& [url, shown] : urls) EXPECT_EQ(sdk::http::RedactURL(url), shown) << url;

  // A password holding "/", "?" or "#" ends the authority early, and the URL
  // does not parse: the error hides the password, and the port it quotes
  // when that is part of it.
  const std::pair<std::string, std::string> broken[] = {
      {"http://kim:se/cret@h:1/v1",
       "parse \"http://kim:xxxxx@h:1/v1\": invalid port \":xxxxx\" after host"},
      {"http://kim:se?cret@h", "parse \"http://kim:xxxxx@h\": invalid port \":xxxxx\" after host"},
      {"http://kim:se#cret@h", "parse \"http://kim:xxxxx@h\": invalid port \":xxxxx\" after host"},
      {"http://kim:pw@h/a%zz", "parse \"http://kim:xxxxx@h/a%zz\": invalid URL escape \"%zz\""},
      {"http://h:8o/x", "parse \"http://h:8o/x\": invalid port \":8o\" after host"},
  };
  for (const auto& [url, error] : broken) {
    EXPECT_EQ(sdk::errors::TextOf(sdk::http::ParseURL(url).err), error) << url;
  }

  auto transport = std::make_shared<ScriptTransport>(
      std::vector<sdk::http::Response>{Redirect(302, "/next"), sdk::http::Response{}});
  sdk::http::HTTPClient client(transport);
  auto result = client.Do(sdk::http::Request{.url = "https://kim:secret@api.test/start"});
  ASSERT_EQ(transport->seen.size(), 2u);
  EXPECT_EQ(sdk::http::HeaderGet(transport->seen[1].header, "Referer"), "https://api.test/start");
  EXPECT_EQ(
      sdk::http::URLError("Get", "https://kim:secret@api.test/x", sdk::errors::New("down")).Text(),
      "Get \"https://kim:xxxxx@api.test/x\": down");
}

// No header leaves with a control character in its value but the tab, nor
// with a name that is no token: such a request fails before the transport
// sees it, and the value is not shown (it may be a credential).
TEST(HTTPClient, HeadersThatWouldBreakTheirLineAreRefused) {
  struct Case {
    std::string name;
    std::string value;
    bool sent;
  };
  const Case cases[] = {
      {"Authorization", "Bearer abc", true},
      {"Authorization", "Bearer a\tb", true},
      {"Authorization", "Bearer a\r\nX: y", false},
      {"Authorization", "Bearer a\nX: y", false},
      {"Authorization", "Bearer a\rb", false},
      {"Accept-Language", std::string("en\0x", 4), false},
      {"Accept-Language", "en\x7f", false},
      {"Accept-Language", "caf\xc3\xa9", true},
      {"Bad Name", "v", false},
      // Long values, looked at a block at a time: the byte after blocks.
      {"Authorization", "Bearer " + std::string(40, 'a') + "\tb\t" + std::string(20, 'c'), true},
      {"Authorization", "Bearer " + std::string(40, 'a') + "\r\nX: y", false},
      {"Authorization", std::string(33, 'a') + "\x7f" + std::string(20, 'b'), false},
      {"Authorization", std::string(47, 'a') + "\n", false},
      {"Authorization", std::string(16, '\t') + std::string(16, '\xc3'), true},
  };
  for (const Case& c : cases) {
    auto transport =
        std::make_shared<ScriptTransport>(std::vector<sdk::http::Response>{sdk::http::Response{}});
    sdk::http::Request request{.url = "https://api.test/x"};
    request.header[c.name] = {c.value};
    auto result = sdk::http::HTTPClient(transport).Do(request);
    EXPECT_EQ(result.ok(), c.sent) << c.name << ": " << c.value;
    EXPECT_EQ(transport->seen.size(), c.sent ? 1u : 0u) << c.value;
    if (!c.sent) {
      const std::string what =
          c.name == "Bad Name" ? "name \"Bad Name\"" : "value for \"" + c.name + "\"";
      EXPECT_EQ(sdk::errors::TextOf(result.err),
                "Get \"https://api.test/x\": net/http: invalid header field " + what);
    }
  }
}

// Besides the rules above, a redirect from https to http is never followed,
// and a client whose requests' bodies hold credentials (the token requests)
// follows a 307 or 308 only within the origin.
TEST(HTTPClient, RedirectsThatWouldExposeCredentialsAreRefused) {
  struct Case {
    std::string name;
    bool body_stays;
    int status;
    std::string location;
    std::string error;  // "" when followed
  };
  const Case cases[] = {
      {"https to http, same host", false, 302, "http://api.test/x",
       "refused a redirect from https to http: http://api.test/x"},
      {"https to http, with a password", false, 307, "http://u:p@api.test:81/x",
       "refused a redirect from https to http: http://u:xxxxx@api.test:81/x"},
      {"https to https elsewhere", false, 307, "https://other.test/x", ""},
      {"body to another host", true, 307, "https://other.test/x",
       "refused a redirect of the request's body to another origin: https://other.test/x"},
      {"body to another port", true, 308, "https://api.test:8443/x",
       "refused a redirect of the request's body to another origin: https://api.test:8443/x"},
      {"body within the origin", true, 308, "https://API.test:443/y", ""},
      {"body dropped by a 303", true, 303, "https://other.test/x", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto transport = std::make_shared<ScriptTransport>(
        std::vector<sdk::http::Response>{Redirect(c.status, c.location), sdk::http::Response{}});
    sdk::http::HTTPClient client(transport, std::chrono::milliseconds(0),
                                 sdk::http::RedirectPolicy{.body_stays_with_origin = c.body_stays});
    sdk::http::Request request{.method = "POST", .url = "https://api.test/start", .body = "r=1"};
    auto result = client.Do(request);
    EXPECT_EQ(transport->seen.size(), c.error.empty() ? 2u : 1u);
    EXPECT_EQ(sdk::errors::TextOf(result.err),
              c.error.empty() ? "" : "Post \"https://api.test/start\": " + c.error);
  }
}

}  // namespace

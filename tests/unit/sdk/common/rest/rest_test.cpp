/*
 * Builds HTTP requests and sends some of them to a local fake server, checking both what goes out
 * and how the answer is handled. The request tests stop at Build, which turns the collected query,
 * headers, fields, files and body into one request or an error. The client tests go through Do,
 * where the status and the targets passed in decide between a decoded value, a decoded error and
 * an error result. Most tests loop over a table, with the case named in the failure trace.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "sdk/common/rest/client.h"
#include "sdk/common/rest/request.h"
#include "sdk/halvex/http/curl_transport.h"
#include "tests/support/fake_http_server.h"

namespace {

// Adding a parameter makes Build parse the query, sort it by key and encode it again: z=%20&b=1
// with a=0 added becomes a=0&b=1&z=+, with the fragment kept last. For a repeated key the URL's
// own value comes before the added one. With nothing added the query keeps its spelling, so
// as%20is is not turned into as+is.
TEST(RestRequest, MergesQueryParametersIntoTheURL) {
  struct Case {
    std::string raw_url;
    std::vector<std::pair<std::string, std::string>> query;
    std::string url;  // "" when Build fails
  };
  const Case cases[] = {
      {"https://h.test/v1/p?a=1", {{"b", "2"}, {"a", "3"}}, "https://h.test/v1/p?a=1&a=3&b=2"},
      {"https://h.test/v1/p",
       {{"name", "my gw"}, {"x", "a&b=c/d"}},
       "https://h.test/v1/p?name=my+gw&x=a%26b%3Dc%2Fd"},
      {"https://h.test/v1/p?z=%20&b=1#frag", {{"a", "0"}}, "https://h.test/v1/p?a=0&b=1&z=+#frag"},
      {"https://h.test/v1/p?keep=as%20is", {}, "https://h.test/v1/p?keep=as%20is"},
      {"https://h.test:x/p", {{"a", "1"}}, ""},
      {"https://h.test/%zz", {{"a", "1"}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw_url);
    sdk::rest::Request request = sdk::rest::GetRequest(c.raw_url);
    for (const auto& [k, v] : c.query) request.Query(k, v);
    auto built = request.Build();
    // The two failing URLs have a port that is not a number and a broken percent escape. Nothing
    // in the built value is looked at after a failure.
    if (c.url.empty()) {
      EXPECT_FALSE(built.ok());
      continue;
    }
    ASSERT_TRUE(built.ok()) << sdk::errors::TextOf(built.err);
    EXPECT_EQ(built.value.url, c.url);
    EXPECT_EQ(built.value.method, "GET");
  }
}

// A request has one body, whichever way it was filled. Text, streams and JSON leave Content-Type
// empty at this stage, while form fields replace both an earlier body and a type the caller set.
TEST(RestRequest, ChoosesTheBody) {
  struct Case {
    std::string name;
    std::function<void(sdk::rest::Request&)> fill;
    // No value means that the request has no body at all, which differs from an empty string. In
    // the failing case it is not compared, since the loop moves on after the error text.
    std::optional<std::string> body;
    std::string content_type;
    std::string error;
  };
  const Case cases[] = {
      {"none", [](sdk::rest::Request&) {}, std::nullopt, "", ""},
      {"text", [](sdk::rest::Request& r) { r.Body(std::string("raw \x01 bytes")); },
       "raw \x01 bytes", "", ""},
      {"stream",
       [](sdk::rest::Request& r) { r.Body(std::make_shared<std::istringstream>("streamed")); },
       "streamed", "", ""},
      {"json",
       [](sdk::rest::Request& r) {
         r.Body(sdk::json::Value{{"name", "<gw>"}, {"global", false}});
       },
       R"({"name":"\u003cgw\u003e","global":false})", "", ""},
      {"encoder failure",
       [](sdk::rest::Request& r) {
         // Body returns no error to this caller, so the encoder's failure has to come out of
         // Build, with its own text kept after a prefix.
         r.Body(sdk::rest::JSONEncoder([]() -> sdk::errors::Result<std::string> {
           return {"", sdk::errors::New("json: unsupported value: NaN")};
         }));
       },
       std::nullopt, "", "Invalid JSON request: json: unsupported value: NaN"},
      {"form over body and caller's type",
       [](sdk::rest::Request& r) {
         // The header name is in lower case on purpose: the form's type must replace it under the
         // canonical name and not stand beside it. The fields are sorted by key, so a comes first
         // although it was added last, and its two values keep the order in which they were added.
         r.Set("content-type", "application/json");
         r.Body(std::string("ignored"));
         r.Field("response_type", "cloud_iam").Field("grant_type", "refresh_token");
         r.Field("a", "x y").Field("a", "&");
       },
       "a=x+y&a=%26&grant_type=refresh_token&response_type=cloud_iam",
       "application/x-www-form-urlencoded", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sdk::rest::Request request = sdk::rest::PostRequest("https://h.test/x");
    c.fill(request);
    auto built = request.Build();
    if (!c.error.empty()) {
      ASSERT_FALSE(built.ok());
      EXPECT_EQ(built.err->Text(), c.error);
      continue;
    }
    ASSERT_TRUE(built.ok()) << sdk::errors::TextOf(built.err);
    EXPECT_EQ(built.value.body, c.body);
    EXPECT_EQ(sdk::http::HeaderGet(built.value.header, "Content-Type"), c.content_type);
  }
}

// Names that differ only in case are one header: the two Add calls collect a and b, in that order,
// under X-Auth-Refresh-Token. The whole map is compared, so a header that Build added by itself
// would fail here. Without a call to Method the request is a GET.
TEST(RestRequest, KeepsHeadersInCanonicalForm) {
  sdk::rest::Request request = sdk::rest::NewRequest("https://h.test/x");
  request.Add("x-auth-refresh-token", "a")
      .Add("X-AUTH-REFRESH-TOKEN", "b")
      .Set("accept", "text/plain");
  auto built = request.Build();
  ASSERT_TRUE(built.ok());
  EXPECT_EQ(built.value.method, "GET");
  EXPECT_EQ(built.value.header,
            (sdk::http::Header{{"Accept", {"text/plain"}}, {"X-Auth-Refresh-Token", {"a", "b"}}}));
  // Method accepts the text as it is; the space in it is refused only when Build runs.
  auto bad = sdk::rest::NewRequest("https://h.test/x").Method("BAD METHOD").Build();
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.err->Text(), "net/http: invalid method \"BAD METHOD\"");
}

// With files present the body is multipart, and a plain field becomes a part of its own. Quotes
// and backslashes in a file name are escaped with a backslash, and a file with an empty type is
// sent as application/octet-stream.
TEST(RestRequest, WritesMultipartForms) {
  // Makes new streams for each request, because a string stream that has been read to its end
  // would give an empty part the second time.
  auto build = [] {
    sdk::rest::Request request = sdk::rest::PostRequest("https://h.test/upload");
    request.File("doc",
                 {"a \"quoted\" \\name.txt", std::make_shared<std::istringstream>("first"), ""});
    request.File("doc",
                 {"second.json", std::make_shared<std::istringstream>("{}"), "application/json"});
    request.Field("note", "hello");
    return request.Build();
  };
  auto built = build();
  ASSERT_TRUE(built.ok()) << sdk::errors::TextOf(built.err);
  const std::string content_type = sdk::http::HeaderGet(built.value.header, "Content-Type");
  const std::string prefix = "multipart/form-data; boundary=";
  // Searching backwards from position 0 can match only at the start, so this tests that the type
  // begins with the prefix.
  ASSERT_EQ(content_type.rfind(prefix, 0), 0u);
  const std::string boundary = content_type.substr(prefix.size());
  // The boundary changes from one build to the next, so it is read from the header and only its
  // length is fixed. The expected body is then put together around it, which proves that header
  // and body use the same one.
  EXPECT_EQ(boundary.size(), 60u);
  EXPECT_EQ(*built.value.body,
            "--" + boundary + "\r\n" +
                "Content-Disposition: form-data; name=\"doc\"; filename=\"a \\\"quoted\\\" "
                "\\\\name.txt\"\r\n"
                "Content-Type: application/octet-stream\r\n\r\nfirst\r\n--" +
                boundary + "\r\n" +
                "Content-Disposition: form-data; name=\"doc\"; filename=\"second.json\"\r\n"
                "Content-Type: application/json\r\n\r\n{}\r\n--" +
                boundary + "\r\n" +
                "Content-Disposition: form-data; name=\"note\"\r\n\r\nhello\r\n--" + boundary +
                "--\r\n");
  // The same content built again must get another boundary.
  auto again = build();
  ASSERT_TRUE(again.ok());
  EXPECT_NE(sdk::http::HeaderGet(again.value.header, "Content-Type"), content_type);
}

struct Record {
  std::string name;
};
// The JSON library finds this function by argument-dependent lookup, so it has to stay in the
// namespace of Record. A missing name makes at() throw.
void from_json(const nlohmann::json& j, Record& r) {
  j.at("name").get_to(r.name);
}

// A success is decoded into respV, a failure into errV. A failure that has no errV, or whose body
// does not decode, becomes an ErrorResponse carrying the status and the raw body; one that does
// decode leaves no error, so the caller has to look at the status. Text after the first JSON value
// is ignored, as the first case shows.
TEST(RestClient, DecidesByStatus) {
  testing_support::FakeHttpServer server;
  struct Case {
    std::string name;
    int status;
    std::string body;
    bool with_resp_v;
    bool with_err_v;
    // An asterisk accepts an error of any wording, as long as it is not the one for an empty body.
    std::string error;      // "" for none
    std::string resp_name;  // decoded into respV
    std::string err_name;   // decoded into errV
  };
  const Case cases[] = {
      {"success decoded", 200, R"({"name":"gw1"} trailing)", true, true, "", "gw1", ""},
      {"failure without errV", 404, R"({"name":"nf"})", true, false,
       R"(Error response from server. Status code: 404; message: {"name":"nf"})", "", ""},
      {"failure decoded into errV", 404, R"({"name":"nf"})", true, true, "", "", "nf"},
      {"failure not JSON", 500, "oops", true, true,
       "Error response from server. Status code: 500; message: oops", "", ""},
      {"failure with empty body", 403, "", true, true,
       "Error response from server. Status code: 403; message: ", "", ""},
      {"empty success", 200, "", true, false, "empty response body", "", ""},
      {"blank success", 200, " \n", true, false, "empty response body", "", ""},
      {"no content without respV", 204, "", false, false, "", "", ""},
      {"undecodable success", 200, "{\"name\":", true, false, "*", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The handler is replaced in each pass before the request is sent. It refers to an element of
    // the array, which outlives the call. An empty body is left unset, so those cases also carry
    // no content type.
    server.Handle([&c](const httplib::Request&, httplib::Response& res) {
      res.status = c.status;
      if (!c.body.empty()) res.set_content(c.body, "application/json");
    });
    // Both records are new in each pass, so a target that Do did not fill shows up below as an
    // empty name.
    Record resp;
    Record err;
    sdk::rest::Client client;
    sdk::rest::Request request = sdk::rest::GetRequest(server.url() + "/v1/gateways");
    // An empty target or decoder stands for an argument the caller left out.
    auto result = client.Do(request,
                            c.with_resp_v ? sdk::rest::ResponseTarget(sdk::rest::Into(resp))
                                          : sdk::rest::ResponseTarget(),
                            c.with_err_v ? sdk::rest::Into(err) : sdk::rest::JSONDecoder());
    // The status is reported even when the call ends in an error.
    EXPECT_EQ(result.value.status_code, c.status);
    if (c.error.empty()) {
      EXPECT_TRUE(result.ok()) << sdk::errors::TextOf(result.err);
    } else if (c.error != "*") {
      EXPECT_EQ(sdk::errors::TextOf(result.err), c.error);
    } else {
      EXPECT_FALSE(result.ok());
      EXPECT_NE(result.err, sdk::rest::ErrEmptyResponseBody);
    }
    // Callers compare against this error object, so the same object must come back; matching text
    // would not be enough.
    if (c.error == "empty response body") {
      EXPECT_EQ(result.err, sdk::rest::ErrEmptyResponseBody);
    }
    // As gives null when there is no ErrorResponse, for example after a failure decoded into errV,
    // and these checks are then skipped.
    if (auto* failure = sdk::errors::As<sdk::rest::ErrorResponse>(result.err)) {
      EXPECT_EQ(failure->StatusCode, c.status);
      EXPECT_EQ(failure->Message, c.body);
    }
    EXPECT_EQ(resp.name, c.resp_name);
    EXPECT_EQ(err.name, c.err_name);
  }
}

// The request's own headers win over the client's defaults, and the defaults fill in what it did
// not set. With neither, Content-Type is application/json, even on a GET that has no body.
TEST(RestClient, AddsDefaultAndStandardHeaders) {
  testing_support::FakeHttpServer server;
  sdk::rest::Client client;
  client.HTTPClient = std::make_shared<sdk::http::HTTPClient>(
      std::make_shared<sdk::http::CurlTransport>(sdk::http::TransportOptions{}));
  sdk::http::HeaderSet(client.DefaultHeader, "X-Team", "default");
  sdk::http::HeaderSet(client.DefaultHeader, "Accept", "text/plain");
  // Shared by both passes and not cleared, so the final check sees one body from each.
  std::ostringstream sink;
  struct Case {
    std::function<void(sdk::rest::Request&)> fill;
    std::string x_team, accept, content_type;
  };
  const Case cases[] = {
      {[](sdk::rest::Request&) {}, "default", "text/plain", "application/json"},
      {[](sdk::rest::Request& r) { r.Set("X-Team", "own").Set("Content-Type", "text/csv"); }, "own",
       "text/plain", "text/csv"},
  };
  for (const Case& c : cases) {
    sdk::rest::Request request = sdk::rest::GetRequest(server.url() + "/x");
    c.fill(request);
    auto result = client.Do(request, sink);
    ASSERT_TRUE(result.ok()) << sdk::errors::TextOf(result.err);
    // The server keeps the requests of earlier passes too; the last one belongs to this pass.
    auto seen = server.requests().back();
    EXPECT_EQ(seen.Header("X-Team"), c.x_team);
    EXPECT_EQ(seen.Header("Accept"), c.accept);
    EXPECT_EQ(seen.Header("Content-Type"), c.content_type);
    EXPECT_EQ(seen.body, "");
  }
  EXPECT_EQ(sink.str(), "{}{}");  // the bodies, copied to the stream
}

}  // namespace

/*
 * Drives the IAM and UAA token clients through the curl transport against a fake HTTP server, and
 * checks both the request that arrived and the value or error that came back. A test scripts the
 * server with Answer or its own handler, builds a client from a config pointing at the server's
 * URL, calls it, and then reads the recorded requests. The answer has to be in place before the
 * call. Recorded requests pile up over a test, so checks made after several calls read the last
 * one. Failure tables pair a scripted body with a check on the type of the resulting error.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "sdk/halvex/authentication/authentication.h"
#include "sdk/halvex/authentication/iam/iam.h"
#include "sdk/halvex/authentication/uaa/uaa.h"
#include "sdk/halvex/env.h"
#include "sdk/halvex/http/curl_transport.h"
#include "sdk/i18n/i18n.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/sandbox.h"

namespace {

// Takes the variable's first name from its declaration, so the test keeps working if that name
// changes. front() needs Names() to hold at least one entry.
const std::string kClientSecretVariable = sdk::halvex::EnvIAMClientSecret.Names().front();

using testing_support::FakeHttpServer;

// Each call builds a separate client and transport with default options, so tests share no HTTP
// state. HTTPClient is assigned before the return, because the caller gets a pointer to const and
// can't set it afterwards.
std::shared_ptr<const sdk::rest::Client> RestClient() {
  auto client = std::make_shared<sdk::rest::Client>();
  client->HTTPClient = std::make_shared<sdk::http::HTTPClient>(
      std::make_shared<sdk::http::CurlTransport>(sdk::http::TransportOptions{}));
  return client;
}

// The handler runs when a request arrives, after this function has returned, so status and body
// are captured by copy. Table loops call this again for each case and rely on the newest answer
// replacing the previous one.
void Answer(FakeHttpServer& server, int status, std::string body) {
  server.Handle([status, body](const httplib::Request&, httplib::Response& res) {
    res.status = status;
    res.set_content(body, "application/json");
  });
}

// Sets a fixed secret so that the Basic header is predictable (hx:s3) whatever secret the
// environment supplies to DefaultConfig.
sdk::iam::Config TestConfig(const FakeHttpServer& server) {
  sdk::iam::Config config = sdk::iam::DefaultConfig(server.url());
  config.ClientSecret = "s3";
  return config;
}

TEST(IAMClient, RefreshesWithExactlyTheRefreshFields) {
  FakeHttpServer identity;
  Answer(identity, 200,
         R"({"access_token":"a-2","refresh_token":"r-2","token_type":"Bearer","scope":"quarrix",)"
         R"("expiration":1700000000,"ims_user_id":9007199254740993,"uaa_token":"u"})");
  sdk::iam::IAMClient client(TestConfig(identity), RestClient());
  auto token = client.GetToken(sdk::authentication::RefreshTokenRequest("r-1"));
  ASSERT_TRUE(token.ok()) << sdk::errors::TextOf(token.err);
  EXPECT_EQ(token.value.AccessToken, "a-2");
  EXPECT_EQ(token.value.RefreshToken, "r-2");
  EXPECT_EQ(token.value.TokenType, "Bearer");
  EXPECT_EQ(token.value.Scope, "quarrix");
  EXPECT_EQ(token.value.Expiry, 1700000000);
  // 9007199254740993 is 2^53 + 1, the first positive integer a double can't hold. If the id were
  // parsed through a double it would come back as 9007199254740992.
  EXPECT_EQ(token.value.IMSUserID, 9007199254740993);
  EXPECT_EQ(token.value.UAAToken, "u");

  // Stops the test before the index below if no request arrived, and also proves that one GetToken
  // makes one request, with no retry or discovery call beside it.
  ASSERT_EQ(identity.requests().size(), 1u);
  auto seen = identity.requests()[0];
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.target, "/identity/token");
  // The body is compared as a whole, so an extra field or another order fails too. The request
  // never set response_type: the client adds cloud_iam when the caller names none. In the expected
  // bodies the fields stand in alphabetical order.
  EXPECT_EQ(seen.body, "grant_type=refresh_token&refresh_token=r-1&response_type=cloud_iam");
  EXPECT_EQ(seen.Header("Authorization"), "Basic aHg6czM=");  // hx:s3
  EXPECT_EQ(seen.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(seen.Header("Accept"), "application/json");
}

TEST(IAMClient, SendsWhatTheRequestAsksFor) {
  FakeHttpServer identity;
  Answer(identity, 200, R"({"access_token":"a"})");
  struct Case {
    std::string name;
    std::function<void(sdk::iam::Config&)> configure;
    sdk::authentication::TokenRequest request;
    std::string target;
    std::string body;
  };
  // Asks for two response types at once. They travel as one comma-joined value, with the comma
  // encoded as %2C, and the UAA client id and secret are sent along in the form. The id cf comes
  // from the default config, since the case sets just the secret.
  auto both = sdk::authentication::RefreshTokenRequest(
      "r", {[](sdk::authentication::TokenRequest& r) {
        r.SetResponseType(
            {sdk::authentication::ResponseTypeIAM, sdk::authentication::ResponseTypeUAA});
      }});
  // Setting a parameter twice keeps one value, the later one: "first" is dropped and "me@x" is
  // sent, encoded as me%40x.
  auto repeated = sdk::authentication::NewTokenRequest(sdk::authentication::GrantType("password"));
  repeated.SetTokenParam("username", "first");
  repeated.SetTokenParam("username", "me@x");
  const Case cases[] = {
      {"with UAA", [](sdk::iam::Config& c) { c.UAAClientSecret = "us"; }, both, "/identity/token",
       "grant_type=refresh_token&refresh_token=r&response_type=cloud_iam%2Cuaa&uaa_client_id=cf&"
       "uaa_client_secret=us"},
      {"own token endpoint",
       [&identity](sdk::iam::Config& c) { c.TokenEndpoint = identity.url() + "/elsewhere/token"; },
       sdk::authentication::RefreshTokenRequest("r"), "/elsewhere/token",
       "grant_type=refresh_token&refresh_token=r&response_type=cloud_iam"},
      {"last value of a parameter", [](sdk::iam::Config&) {}, repeated, "/identity/token",
       "grant_type=password&response_type=cloud_iam&username=me%40x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh config for each case keeps one case's changes, such as its own token endpoint, from
    // reaching the next.
    sdk::iam::Config config = TestConfig(identity);
    c.configure(config);
    sdk::iam::IAMClient client(config, RestClient());
    auto token = client.GetToken(c.request);
    ASSERT_TRUE(token.ok()) << sdk::errors::TextOf(token.err);
    // The server is shared by the cases, so the current case's request is the last one recorded.
    auto seen = identity.requests().back();
    EXPECT_EQ(seen.target, c.target);
    EXPECT_EQ(seen.body, c.body);
  }
}

// The error code in the body, not the HTTP status, picks the error type: three of the cases answer
// 400 and end in two different types. A failure without a usable code falls back to
// rest::ErrorResponse. Answers with status 200 can fail as well, and an empty one must yield the
// ErrEmptyResponseBody object itself, as the check compares the error with it directly.
TEST(IAMClient, MapsFailureAnswersByCode) {
  FakeHttpServer identity;
  struct Case {
    std::string name;
    int status;
    std::string body;
    // Returns void because the ASSERT macros need a void function. A failed ASSERT leaves just
    // this lambda, and the loop goes on with the next case.
    std::function<void(const sdk::errors::Err&)> check;
  };
  const Case cases[] = {
      {"invalid token, message only", 400,
       R"({"errorCode":"HXNIM0407E","errorMessage":"Provided refresh token is expired","errorDetails":""})",
       [](const sdk::errors::Err& err) {
         auto* e = sdk::errors::As<sdk::authentication::InvalidTokenError>(err);
         ASSERT_NE(e, nullptr);
         EXPECT_EQ(e->Description, "Provided refresh token is expired");
         // The prefix goes through the same translation call, so the check doesn't depend on the
         // active language. Description holds the server's words without the prefix.
         EXPECT_EQ(err->Text(),
                   sdk::i18n::T("Invalid token: ") + "Provided refresh token is expired");
       }},
      {"invalid token, details win", 400,
       R"({"errorCode":"HXNIM0407E","errorMessage":"m","errorDetails":"d"})",
       [](const sdk::errors::Err& err) {
         auto* e = sdk::errors::As<sdk::authentication::InvalidTokenError>(err);
         ASSERT_NE(e, nullptr);
         // Non-empty details replace the message. In the case above errorDetails is an empty
         // string, and there the message is used.
         EXPECT_EQ(e->Description, "d");
       }},
      {"external authentication", 400,
       R"({"errorCode":"HXNIM0400E","errorMessage":"m","requirements":{"code":"SMS","error":"phone needed"}})",
       [](const sdk::errors::Err& err) {
         auto* e = sdk::errors::As<sdk::authentication::ExternalAuthenticationError>(err);
         ASSERT_NE(e, nullptr);
         // Both values come from the nested requirements object. The outer code chose the error
         // type, and the outer message "m" is not what ErrorMessage reports.
         EXPECT_EQ(e->ErrorCode, "SMS");
         EXPECT_EQ(e->ErrorMessage, "phone needed");
       }},
      {"other code", 503, R"({"errorCode":"HXNIM0500E","errorMessage":"down"})",
       [](const sdk::errors::Err& err) {
         auto* e = sdk::errors::As<sdk::authentication::ServerError>(err);
         ASSERT_NE(e, nullptr);
         EXPECT_EQ(e->StatusCode, 503);
         EXPECT_EQ(e->ErrorCode, "HXNIM0500E");
         EXPECT_EQ(e->Description, "down");
       }},
      {"not JSON", 502, "<html>bad gateway</html>",
       [](const sdk::errors::Err& err) {
         auto* e = sdk::errors::As<sdk::rest::ErrorResponse>(err);
         ASSERT_NE(e, nullptr);
         // With no JSON to take a message from, the raw body goes into the text unchanged.
         EXPECT_EQ(
             err->Text(),
             "Error response from server. Status code: 502; message: <html>bad gateway</html>");
       }},
      {"no code", 401, R"({"errorMessage":"who are you"})",
       [](const sdk::errors::Err& err) {
         auto* e = sdk::errors::As<sdk::rest::ErrorResponse>(err);
         ASSERT_NE(e, nullptr);
         // Valid JSON without an errorCode gets the same generic type as a body that isn't JSON,
         // and the status is kept.
         EXPECT_EQ(e->StatusCode, 401);
       }},
      {"success that is not JSON", 200, "not json",
       [](const sdk::errors::Err& err) {
         ASSERT_NE(err, nullptr);
         // With status 200 the failure lies in decoding, so it must not look like an error answer
         // from the server.
         EXPECT_EQ(sdk::errors::As<sdk::rest::ErrorResponse>(err), nullptr);
       }},
      {"expiration as a fraction", 200, R"({"access_token":"a","expiration":1700000000.5})",
       [](const sdk::errors::Err& err) {
         ASSERT_NE(err, nullptr);
         // A fraction is refused instead of being cut to 1700000000, and the text names the JSON
         // field and its type.
         EXPECT_EQ(
             err->Text(),
             "json: cannot unmarshal number 1700000000.5 into field expiration of type int64");
       }},
      {"empty success", 200, "",
       [](const sdk::errors::Err& err) { EXPECT_EQ(err, sdk::rest::ErrEmptyResponseBody); }},
  };
  // One client serves every case, so a failed call must leave nothing behind that changes the
  // next.
  sdk::iam::IAMClient client(TestConfig(identity), RestClient());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Answer(identity, c.status, c.body);
    auto token = client.GetToken(sdk::authentication::RefreshTokenRequest("r"));
    ASSERT_FALSE(token.ok());
    c.check(token.err);
  }
}

TEST(IAMClient, AnUnreachableServiceIsANetworkError) {
  std::string url;
  {
    // The server lives just for this block. Its URL is copied out, and after the closing brace
    // nothing should be listening there, so the connection attempt fails.
    FakeHttpServer gone;
    url = gone.url();
  }
  sdk::iam::IAMClient client(sdk::iam::DefaultConfig(url), RestClient());
  auto token = client.GetToken(sdk::authentication::RefreshTokenRequest("r"));
  ASSERT_FALSE(token.ok());
  // Two types are found in the same error: the OpError tells which step failed, and the URLError
  // check below shows that this layer can be reached too.
  auto* op = sdk::errors::As<sdk::http::OpError>(token.err);
  ASSERT_NE(op, nullptr) << token.err->Text();
  EXPECT_EQ(op->Op(), "dial");
  EXPECT_NE(sdk::errors::As<sdk::http::URLError>(token.err), nullptr);
}

TEST(IAMClient, DiscoversEndpointsAndStartsThePhoneFactor) {
  FakeHttpServer identity;
  // Answers the discovery path with endpoints and any other path with the phone factor reply. A
  // call to a wrong path would still succeed, which is why the target is checked afterwards.
  identity.Handle([](const httplib::Request& req, httplib::Response& res) {
    if (req.path == "/identity/.well-known/openid-configuration") {
      res.set_content(
          R"({"authorization_endpoint":"a","token_endpoint":"t","passcode_endpoint":"p"})",
          "application/json");
    } else {
      res.set_content(R"({"authenticationToken":"ims-1"})", "application/json");
    }
  });
  sdk::iam::IAMClient client(TestConfig(identity), RestClient());
  auto endpoint = client.GetEndpoint();
  ASSERT_TRUE(endpoint.ok()) << sdk::errors::TextOf(endpoint.err);
  EXPECT_EQ(endpoint.value.AuthURL, "a");
  EXPECT_EQ(endpoint.value.TokenURL, "t");
  EXPECT_EQ(endpoint.value.PasscodeURL, "p");

  auto request = sdk::authentication::NewTokenRequest(sdk::authentication::GrantType("password"));
  request.SetTokenParam("username", "u");
  // The same kind of request goes to another endpoint here, and response_type is sent with an
  // empty value instead of being left out.
  auto ims = client.InitiateIMSPhoneFactor(request);
  ASSERT_TRUE(ims.ok()) << sdk::errors::TextOf(ims.err);
  EXPECT_EQ(ims.value, "ims-1");
  auto seen = identity.requests().back();
  EXPECT_EQ(seen.target, "/identity/initiate_ims_2fa");
  EXPECT_EQ(seen.body, "grant_type=password&response_type=&username=u");  // no cloud_iam default
  EXPECT_EQ(seen.Header("Authorization"), "Basic aHg6czM=");
}

TEST(IAMClient, TheDefaultSecretIsASetting) {
  struct Case {
    // nullopt stands for an unset variable, which is not the same as one set to an empty string.
    // Both must lead to the built-in secret.
    std::optional<std::string> env;
    std::string secret;
  };
  const Case cases[] = {{std::nullopt, "hx"}, {"", "hx"}, {"zz", "zz"}};
  for (const Case& c : cases) {
    // Has to be in force before DefaultConfig runs, because the secret is read from the
    // environment in that call.
    testing_support::EnvOverride env({{kClientSecretVariable, c.env}});
    // No request is made: the URL serves only to show how the token endpoint is derived from it.
    sdk::iam::Config config = sdk::iam::DefaultConfig("https://iam.test");
    EXPECT_EQ(config.ClientSecret, c.secret);
    EXPECT_EQ(config.ClientID, "hx");
    EXPECT_EQ(config.tokenEndpoint(), "https://iam.test/identity/token");
  }
}

TEST(UAAClient, RequestsTokensAndMapsFailures) {
  FakeHttpServer uaa_server;
  sdk::uaa::UAAClient client(sdk::uaa::DefaultConfig(uaa_server.url()), RestClient());

  Answer(uaa_server, 200,
         R"({"access_token":"ua","refresh_token":"ur","token_type":"bearer","expires_in":3599})");
  auto token = client.GetToken(sdk::authentication::RefreshTokenRequest("r-1"));
  ASSERT_TRUE(token.ok()) << sdk::errors::TextOf(token.err);
  EXPECT_EQ(token.value.AccessToken, "ua");
  // Expiry holds expires_in as received, 3599, without adding the current time. The IAM client
  // fills the same field from an absolute expiration value.
  EXPECT_EQ(token.value.Expiry, 3599);
  auto seen = uaa_server.requests().back();
  EXPECT_EQ(seen.target, "/oauth/token");
  // Unlike the IAM client, this one defaults response_type to uaa and sends scope even when it is
  // empty.
  EXPECT_EQ(seen.body, "grant_type=refresh_token&refresh_token=r-1&response_type=uaa&scope=");
  // An empty secret still leaves the colon after the client id in the encoded credentials.
  EXPECT_EQ(seen.Header("Authorization"), "Basic Y2Y6");  // cf:

  // The answer set above is still in place, so this exchange succeeds with the same tokens. The
  // IAM access token travels as a form field under its own grant type.
  ASSERT_TRUE(client.ConnectToIAM("iam-access").ok());
  EXPECT_EQ(uaa_server.requests().back().body,
            "grant_type=iam_token&iam_token=iam-access&response_type=uaa&scope=");

  // An empty body counts as success for a disconnect, though GetToken on the IAM client treats one
  // as an error.
  Answer(uaa_server, 200, "");
  EXPECT_EQ(client.DisconnectIAM("bearer u-1"), nullptr);
  seen = uaa_server.requests().back();
  EXPECT_EQ(seen.target, "/oauth/token/disconnect");
  // The caller's token goes into the header exactly as passed, scheme included, in place of the
  // client's own Basic credentials.
  EXPECT_EQ(seen.Header("Authorization"), "bearer u-1");
  EXPECT_EQ(seen.body, "");

  struct Case {
    std::string body;
    std::function<bool(const sdk::errors::Err&)> kind;
  };
  // Each case answers 401, so the error string alone decides the type. The spellings matter:
  // invalid-token has a hyphen and invalid_grant an underscore. Any other string gives a
  // ServerError, and a body without one gives the generic rest::ErrorResponse.
  const Case cases[] = {
      {R"({"error":"invalid-token","error_description":"expired"})",
       [](const sdk::errors::Err& e) {
         auto* t = sdk::errors::As<sdk::authentication::InvalidTokenError>(e);
         return t != nullptr && t->Description == "expired";
       }},
      {R"({"error":"invalid_grant","error_description":"bad grant"})",
       [](const sdk::errors::Err& e) {
         auto* t = sdk::errors::As<sdk::authentication::InvalidGrantTypeError>(e);
         return t != nullptr && t->Description == "bad grant" &&
                e->Text() == sdk::i18n::T("Invalid grant type: ") + "bad grant";
       }},
      {R"({"error":"unauthorized","error_description":"no"})",
       [](const sdk::errors::Err& e) {
         auto* t = sdk::errors::As<sdk::authentication::ServerError>(e);
         return t != nullptr && t->StatusCode == 401 && t->ErrorCode == "unauthorized";
       }},
      {R"({"message":"no code"})",
       [](const sdk::errors::Err& e) { return sdk::errors::Is<sdk::rest::ErrorResponse>(e); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Answer(uaa_server, 401, c.body);
    auto failed = client.GetToken(sdk::authentication::RefreshTokenRequest("r"));
    // The message below dereferences the error, which is null on success, so the test has to stop
    // here in that case.
    ASSERT_FALSE(failed.ok());
    EXPECT_TRUE(c.kind(failed.err)) << failed.err->Text();
  }
}

}  // namespace

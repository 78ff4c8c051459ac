/*
 * Turns HTTP requests into Store and Identity calls and their results into JSON. A request first
 * passes Faults, then goes to the first route that matches, with a catch-all at the end. API
 * handlers report refusals through Fail as a ServiceError payload, while the token route sends
 * what Identity answers. cpp-httplib runs handlers on several threads, so the random generator and
 * the saving of the state file each have their own mutex.
 */
#include "tools/tgsim/server.h"

#include <httplib.h>
#include <re2/re2.h>

#include <chrono>
#include <iostream>
#include <thread>

#include "client/connection/list_body.h"
#include "client/gateway/list_body.h"
#include "client/locations/list_body.h"
#include "sdk/common/constants/constants.h"
#include "tools/tgsim/service_error.h"
#include "tools/tgsim/tokens.h"

namespace tgsim {
namespace {

// The arguments of every route handler.
using Req = const httplib::Request&;
using Res = httplib::Response&;

// ServiceError::Payload appends '#' and the error code, so each code gets its own anchor.
constexpr const char* kMoreInfo = "https://cloud.quarrix.example/docs/transit-gateway/errors";

// The resource paths, for telling an unknown path from a wrong method.
const RE2& KnownPaths() {
  // Compiled once, on the first call. A trailing slash does not match, so /v1/locations/ is
  // unknown while /v1/locations/qx-east is known. A new route must be added here too, or a wrong
  // method on it answers 404 instead of 405.
  static const RE2 re(
      R"(^/v1/(transit_gateways(/[^/]+(/connections(/[^/]+)?)?)?|locations(/[^/]+)?)$|^/identity/token$)");
  return re;
}

std::optional<std::string> Param(const httplib::Request& req, const char* key) {
  if (!req.has_param(key)) return std::nullopt;
  return req.get_param_value(key);
}

models::PageLink Link(const std::string& href) {
  return models::PageLink{href};
}

// Query(50, nullopt) gives ?limit=50, the first page; with a token abc it gives
// ?limit=50&start=abc.
std::string Query(std::int64_t limit, const std::optional<std::string>& start) {
  std::string q = "?limit=" + std::to_string(limit);
  if (start) q += "&start=" + *start;
  return q;
}

template <class Item>
std::optional<std::vector<std::optional<Item>>> Items(std::vector<Item>&& items) {
  std::vector<std::optional<Item>> out;
  out.reserve(items.size());
  for (auto& i : items) out.emplace_back(std::move(i));
  return out;
}

// The payload of an answer that cpp-httplib made itself (no route wrote one).
sdk::errors::Err DefaultError(int status) {
  std::string code = "bad_request", message = "The request could not be read.";
  // The status itself is kept; only the code and text are chosen here. A 503 becomes
  // internal_error, while a 400 or another unlisted status below 500 keeps the bad_request
  // defaults.
  switch (status) {
    case 404:
      code = "not_found";
      message = "The requested path does not exist.";
      break;
    case 405:
      code = "method_not_allowed";
      message = "The method is not allowed on this path.";
      break;
    case 413:
      code = "payload_too_large";
      message = "The request body is too large.";
      break;
    case 414:
      code = "uri_too_long";
      message = "The request URI is too long.";
      break;
    default:
      if (status >= 500) {
        code = "internal_error";
        message = "The service failed to process the request.";
      }
  }
  return sdk::errors::Make<ServiceError>(status, code, message);
}

}  // namespace

// A seed other than 0 gives the same sequence of draws on each run. rng_ reads options_, not the
// moved-from parameter, so options_ must stay declared before rng_ in the class.
Service::Service(Store& store, Identity& identity, ServerOptions options)
    : store_(store),
      identity_(identity),
      options_(std::move(options)),
      rng_(options_.seed ? options_.seed : std::random_device{}()) {}

void Service::Json(int status, const sdk::json::Value& value, httplib::Response& res) {
  res.status = status;
  res.set_content(sdk::json::Encode(value), "application/json");
}

// An error that is not a ServiceError becomes a 500 carrying its text. fallback lives at function
// level because service may point to it until the payload is made. Each call puts a new UUID in
// the trace.
void Service::Fail(const sdk::errors::Err& err, httplib::Response& res) {
  const auto* service = sdk::errors::As<ServiceError>(err);
  const ServiceError fallback(500, "internal_error", sdk::errors::TextOf(err));
  if (service == nullptr) service = &fallback;
  Json(service->Status(), service->Payload(NewUUID(), kMoreInfo).ToJSON(), res);
}

// Call after a successful store change. save_mu_ keeps two handlers from writing the file at the
// same time. A failed save is only logged, so the client still gets its success answer.
void Service::Changed() {
  if (options_.state_file.empty()) return;
  std::lock_guard<std::mutex> lock(save_mu_);
  if (auto err = store_.SaveFile(options_.state_file)) {
    std::cerr << "tgsim: " << err->Text() << std::endl;
  }
}

// Links use the request's own Host header, so they lead back by the name the client used;
// options_.authority stands in when the header is missing or empty.
std::string Service::Base(const httplib::Request& req) const {
  const std::string host = req.get_header_value("Host");
  return std::string(options_.tls ? "https://" : "http://") +
         (host.empty() ? options_.authority : host);
}

// Returns true when it has written the answer itself; the request then reaches no route. The delay
// applies whether or not a fault follows.
bool Service::Faults(const httplib::Request& req, httplib::Response& res) {
  if (options_.latency_ms > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(options_.latency_ms));
  }
  double drop, error;
  {
    // The lock covers only the draws and not the sleep above, so delayed requests don't wait for
    // each other.
    std::lock_guard<std::mutex> lock(rng_mu_);
    std::uniform_real_distribution<double> dist(0.0, 1.0);
    // Both numbers are drawn whatever the rates, so changing one rate doesn't shift the sequence.
    // The drop is tested first: with drop_rate 0.1 and error_rate 0.2, about 10 in 100 requests
    // are dropped and 18 (0.2 of the other 90) get a 500. A rate of 0 never fires, as no draw is
    // below 0.
    drop = dist(rng_);
    error = dist(rng_);
  }
  if (drop < options_.drop_rate) {
    // The status line and headers go out, then the connection is closed
    // before the promised body.
    res.status = 200;
    res.set_content_provider(64, "application/json",
                             [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
    return true;
  }
  if (error < options_.error_rate) {
    if (req.path.rfind("/identity/", 0) == 0) {
      Json(500, {{"errorCode", "HXNIM0500E"}, {"errorMessage", "Internal error (simulated)."}},
           res);
    } else {
      Fail(sdk::errors::Make<ServiceError>(
               500, "internal_error", "The service failed to process the request (simulated)."),
           res);
    }
    return true;
  }
  return false;
}

// On false the refusal is already written to res, so the handler must return without touching it.
bool Service::Authorized(const httplib::Request& req, httplib::Response& res) {
  if (auto err =
          identity_.CheckAccess(req.get_header_value(sdk::constants::kHeaderAuthorization))) {
    Fail(err, res);
    return false;
  }
  return true;
}

// Call before the server starts listening. The handlers capture this, so the Service must outlive
// the server's use of them. cpp-httplib takes the first route that matches, which is why the
// catch-all goes in last.
void Service::Install(httplib::Server& server) {
  server.set_payload_max_length(options_.max_body);
  InstallHandlers(server);
  InstallIdentityRoutes(server);
  InstallGatewayRoutes(server);
  InstallConnectionRoutes(server);
  InstallLocationRoutes(server);
  InstallFallback(server);
}

void Service::InstallHandlers(httplib::Server& server) {
  server.set_pre_routing_handler([this](Req req, Res res) {
    return Faults(req, res) ? httplib::Server::HandlerResponse::Handled
                            : httplib::Server::HandlerResponse::Unhandled;
  });
  // cpp-httplib calls this for any 4xx or 5xx answer, so also after Fail has written one. Without
  // the test for a body it would replace the route's own message with the general one.
  server.set_error_handler([this](Req, Res res) {
    // Answers made by the routes carry their payload already.
    if (!res.body.empty()) return;
    Fail(DefaultError(res.status), res);
  });
  server.set_exception_handler([this](Req, Res res, std::exception_ptr) {
    Fail(sdk::errors::Make<ServiceError>(500, "internal_error",
                                         "The service failed to process the request."),
         res);
  });
}

void Service::InstallIdentityRoutes(httplib::Server& server) {
  // Identity service.
  server.Post("/identity/token", [this](Req req, Res res) {
    // Copied into the plain multimap that Identity::Token is given. This route skips Authorized,
    // since a client comes here to get its token; the Authorization header goes to Token instead.
    std::multimap<std::string, std::string> form(req.params.begin(), req.params.end());
    TokenAnswer answer =
        identity_.Token(req.get_header_value(sdk::constants::kHeaderAuthorization), form);
    res.status = answer.status;
    res.set_content(answer.body.dump(), "application/json");
  });
}

void Service::InstallGatewayRoutes(httplib::Server& server) {
  // Gateways.
  server.Get("/v1/transit_gateways", [this](Req req, Res res) {
    // The API handlers keep one order: token, input, store, then for changes the save, then the
    // answer. Each step returns as soon as it has written a refusal, so a refused request never
    // reaches Changed.
    if (!Authorized(req, res)) return;
    auto limit = ParseLimit(Param(req, "limit"));
    if (!limit.ok()) return Fail(limit.err, res);
    auto page = store_.ListGateways(limit.value, Param(req, "start").value_or(""));
    if (!page.ok()) return Fail(page.err, res);
    const std::string href = Base(req) + "/v1/transit_gateways";
    client::gateway::GetTransitGatewaysOKBody body;
    // Links carry the limit in effect, not the one asked for: limit=0 gives links with limit=50.
    body.First = Link(href + Query(page.value.limit, std::nullopt));
    body.Limit = page.value.limit;
    if (page.value.next_start)
      body.Next = Link(href + Query(page.value.limit, page.value.next_start));
    body.TotalCount = page.value.total_count;
    body.TransitGateways = Items(std::move(page.value.items));
    Json(200, body.ToJSON(), res);
  });
  server.Post("/v1/transit_gateways", [this](Req req, Res res) {
    if (!Authorized(req, res)) return;
    auto request = ParseGatewayCreate(req.body);
    if (!request.ok()) return Fail(request.err, res);
    auto created = store_.CreateGateway(request.value);
    if (!created.ok()) return Fail(created.err, res);
    Changed();
    Json(201, created.value.ToJSON(), res);
  });
  server.Get(R"(/v1/transit_gateways/([^/]+))", [this](Req req, Res res) {
    if (!Authorized(req, res)) return;
    auto found = store_.GetGateway(req.matches[1]);
    if (!found.ok()) return Fail(found.err, res);
    Json(200, found.value.ToJSON(), res);
  });
  server.Patch(R"(/v1/transit_gateways/([^/]+))", [this](Req req, Res res) {
    if (!Authorized(req, res)) return;
    auto request = ParseGatewayUpdate(req.body);
    if (!request.ok()) return Fail(request.err, res);
    auto updated = store_.UpdateGateway(req.matches[1], request.value);
    if (!updated.ok()) return Fail(updated.err, res);
    Changed();
    Json(200, updated.value.ToJSON(), res);
  });
  server.Delete(R"(/v1/transit_gateways/([^/]+))", [this](Req req, Res res) {
    if (!Authorized(req, res)) return;
    if (auto err = store_.DeleteGateway(req.matches[1])) return Fail(err, res);
    Changed();
    // A 204 has no body, so nothing is encoded.
    res.status = 204;
  });
}

void Service::InstallConnectionRoutes(httplib::Server& server) {
  // Connections.
  server.Get(R"(/v1/transit_gateways/([^/]+)/connections)", [this](Req req, Res res) {
    if (!Authorized(req, res)) return;
    auto limit = ParseLimit(Param(req, "limit"));
    if (!limit.ok()) return Fail(limit.err, res);
    const std::string gateway_id = req.matches[1];
    auto page = store_.ListConnections(gateway_id, limit.value, Param(req, "start").value_or(""));
    if (!page.ok()) return Fail(page.err, res);
    // Only a known gateway gets here, and gateway ids need no escaping.
    const std::string href = Base(req) + "/v1/transit_gateways/" + gateway_id + "/connections";
    client::connection::GetTransitGatewaysGatewayIDConnectionsOKBody body;
    body.Connections = Items(std::move(page.value.items));
    body.First = Link(href + Query(page.value.limit, std::nullopt));
    body.Limit = page.value.limit;
    if (page.value.next_start)
      body.Next = Link(href + Query(page.value.limit, page.value.next_start));
    body.TotalCount = page.value.total_count;
    Json(200, body.ToJSON(), res);
  });
  server.Post(R"(/v1/transit_gateways/([^/]+)/connections)", [this](Req req, Res res) {
    if (!Authorized(req, res)) return;
    auto request = ParseConnectionCreate(req.body);
    if (!request.ok()) return Fail(request.err, res);
    // The store looks up the gateway only after the body has been parsed, so a bad body for an
    // unknown gateway gives 400 and not 404.
    auto created = store_.CreateConnection(req.matches[1], request.value);
    if (!created.ok()) return Fail(created.err, res);
    Changed();
    Json(201, created.value.ToJSON(), res);
  });
  server.Get(R"(/v1/transit_gateways/([^/]+)/connections/([^/]+))", [this](Req req, Res res) {
    if (!Authorized(req, res)) return;
    // matches[1] is the gateway and matches[2] the connection; a connection is found only under
    // its own gateway.
    auto found = store_.GetConnection(req.matches[1], req.matches[2]);
    if (!found.ok()) return Fail(found.err, res);
    Json(200, found.value.ToJSON(), res);
  });
  server.Patch(R"(/v1/transit_gateways/([^/]+)/connections/([^/]+))", [this](Req req, Res res) {
    if (!Authorized(req, res)) return;
    auto request = ParseConnectionUpdate(req.body);
    if (!request.ok()) return Fail(request.err, res);
    auto updated = store_.UpdateConnection(req.matches[1], req.matches[2], request.value);
    if (!updated.ok()) return Fail(updated.err, res);
    Changed();
    Json(200, updated.value.ToJSON(), res);
  });
  server.Delete(R"(/v1/transit_gateways/([^/]+)/connections/([^/]+))", [this](Req req, Res res) {
    if (!Authorized(req, res)) return;
    if (auto err = store_.DeleteConnection(req.matches[1], req.matches[2])) return Fail(err, res);
    Changed();
    res.status = 204;
  });
}

void Service::InstallLocationRoutes(httplib::Server& server) {
  // Locations.
  server.Get("/v1/locations", [this](Req req, Res res) {
    if (!Authorized(req, res)) return;
    auto limit = ParseLimit(Param(req, "limit"));
    if (!limit.ok()) return Fail(limit.err, res);
    // No route changes locations, so these handlers have nothing to save.
    auto page = store_.ListLocations(limit.value, Param(req, "start").value_or(""));
    if (!page.ok()) return Fail(page.err, res);
    const std::string href = Base(req) + "/v1/locations";
    client::locations::GetLocationsOKBody body;
    body.First = Link(href + Query(page.value.limit, std::nullopt));
    body.Limit = page.value.limit;
    body.Locations = Items(std::move(page.value.items));
    if (page.value.next_start)
      body.Next = Link(href + Query(page.value.limit, page.value.next_start));
    body.TotalCount = page.value.total_count;
    Json(200, body.ToJSON(), res);
  });
  server.Get(R"(/v1/locations/([^/]+))", [this](Req req, Res res) {
    if (!Authorized(req, res)) return;
    auto found = store_.GetLocation(req.matches[1]);
    if (!found.ok()) return Fail(found.err, res);
    Json(200, found.value.ToJSON(), res);
  });
}

void Service::InstallFallback(httplib::Server& server) {
  // Anything else: an unknown path, or a method the path does not have.
  auto other = [this](Req req, Res res) {
    // PUT on /v1/transit_gateways/abc gives 405, GET on /v1/transit_gateways/abc/routes gives 404.
    // The path is judged by its shape only; whether abc exists isn't looked up.
    const bool known = RE2::FullMatch(req.path, KnownPaths());
    Fail(sdk::errors::Make<ServiceError>(known ? 405 : 404,
                                         known ? "method_not_allowed" : "not_found",
                                         known ? "The method is not allowed on this path."
                                               : "The requested path does not exist."),
         res);
  };
  // Registered once per method, because cpp-httplib keeps a separate route list for each.
  server.Get(".*", other);
  server.Post(".*", other);
  server.Put(".*", other);
  server.Patch(".*", other);
  server.Delete(".*", other);
  server.Options(".*", other);
}

}  // namespace tgsim

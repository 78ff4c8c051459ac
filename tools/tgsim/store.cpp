#include "tools/tgsim/store.h"

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "models/decode.h"
#include "sdk/common/json/writer.h"
#include "tools/tgsim/service_error.h"

namespace tgsim {
namespace {

constexpr const char* kResourceGroupBase =
    "https://resource-controller.quarrix.example/v2/resource_groups/";

models::DateTime SystemNow() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  return models::DateTime::FromUnix(ms / 1000, static_cast<std::int32_t>(ms % 1000) * 1000000);
}

struct Place {
  const char* name;
  std::vector<const char*> local;
};

// The places gateways can be created in, each with the locations whose
// networks it connects locally.
std::vector<models::LocationDetail> SeedLocations() {
  const std::vector<Place> places = {
      {"au-syd", {"au-syd"}},
      {"eu-de", {"eu-de", "eu-gb"}},
      {"eu-gb", {"eu-gb", "eu-de"}},
      {"jp-tok", {"jp-tok", "jp-osa"}},
      {"jp-osa", {"jp-osa", "jp-tok"}},
      {"us-east", {"us-east", "us-south"}},
      {"us-south", {"us-south", "us-east"}},
  };
  std::vector<models::LocationDetail> out;
  for (const auto& p : places) {
    models::LocationDetail d;
    d.Name = p.name;
    d.Type = "mzr";
    d.LocalConnectionLocations.emplace();
    for (const char* l : p.local) {
      d.LocalConnectionLocations->push_back(
          models::LocationDetailLocalConnectionLocationsItems0{l, "mzr"});
    }
    out.push_back(std::move(d));
  }
  return out;
}

sdk::errors::Err GatewayNotFound(const std::string& id) {
  return NotFound("Transit gateway '" + id + "' was not found.");
}

sdk::errors::Err ConnectionNotFound(const std::string& id) {
  return NotFound("Connection '" + id + "' was not found.");
}

sdk::errors::Err BadStart() {
  return BadRequest("The query value 'start' is not a valid page token.", "start", "parameter");
}

// The page of items (in sequence order) that starts at the token.
template <class Stored, class Show>
auto MakePage(std::vector<Stored>& stored, std::int64_t limit, const std::string& start, Show show)
    -> sdk::errors::Result<Page<decltype(show(stored.front()))>> {
  using Item = decltype(show(stored.front()));
  Page<Item> page;
  page.limit = limit;
  page.total_count = static_cast<std::int64_t>(stored.size());
  std::uint64_t from = 0;
  if (!start.empty()) {
    auto decoded = DecodeStart(start);
    if (!decoded) return {page, BadStart()};
    from = *decoded;
  }
  for (auto& s : stored) {
    if (s.seq < from) continue;
    if (static_cast<std::int64_t>(page.items.size()) == limit) {
      page.next_start = EncodeStart(s.seq);
      break;
    }
    page.items.push_back(show(s));
  }
  return {page, nullptr};
}

constexpr char kBase64URL[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

}  // namespace

std::string NewUUID() {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  std::uniform_int_distribution<std::uint64_t> dist;
  std::uint64_t hi = dist(rng), lo = dist(rng);
  hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
  lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%08llx-%04llx-%04llx-%04llx-%012llx",
                static_cast<unsigned long long>(hi >> 32),
                static_cast<unsigned long long>((hi >> 16) & 0xFFFF),
                static_cast<unsigned long long>(hi & 0xFFFF),
                static_cast<unsigned long long>(lo >> 48),
                static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
  return buf;
}

// The token is "s" and the sequence number, in base64url without padding.
std::string EncodeStart(std::uint64_t seq) {
  const std::string raw = "s" + std::to_string(seq);
  std::string out;
  std::uint32_t acc = 0;
  int bits = 0;
  for (unsigned char c : raw) {
    acc = (acc << 8) | c;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out += kBase64URL[(acc >> bits) & 0x3F];
    }
  }
  if (bits > 0) out += kBase64URL[(acc << (6 - bits)) & 0x3F];
  return out;
}

std::optional<std::uint64_t> DecodeStart(const std::string& token) {
  std::string raw;
  std::uint32_t acc = 0;
  int bits = 0;
  if (token.size() > 32) return std::nullopt;
  for (char c : token) {
    const char* p = std::char_traits<char>::find(kBase64URL, 64, c);
    if (p == nullptr) return std::nullopt;
    acc = (acc << 6) | static_cast<std::uint32_t>(p - kBase64URL);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      raw += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  if (raw.size() < 2 || raw.size() > 21 || raw[0] != 's') return std::nullopt;
  std::uint64_t seq = 0;
  for (std::size_t i = 1; i < raw.size(); ++i) {
    if (raw[i] < '0' || raw[i] > '9') return std::nullopt;
    seq = seq * 10 + static_cast<std::uint64_t>(raw[i] - '0');
  }
  // Only the canonical form is a token.
  if (EncodeStart(seq) != token) return std::nullopt;
  return seq;
}

Store::Store(StoreOptions options) : options_(std::move(options)) {
  if (!options_.new_id) options_.new_id = NewUUID;
  if (!options_.now) options_.now = SystemNow;
  groups_ = {{"7f8a3c52-1d4e-4b6f-9a2c-5e8d0b1f3a47", "Default"},
             {"c2e4a6b8-0d1f-4a3c-8e5b-7d9f1a2c4e6b", "dev"}};
  locations_ = SeedLocations();
}

Store::StoredGateway* Store::FindGateway(const std::string& id) {
  for (auto& g : gateways_) {
    if (g.record.ID == id) return &g;
  }
  return nullptr;
}

void Store::Shown(models::Gateway& record, int& pending_reads) {
  if (record.Status != "pending") return;
  if (pending_reads > 0) {
    --pending_reads;
  } else {
    record.Status = "available";
  }
}

void Store::Shown(models::Connection& record, int& pending_reads) {
  if (record.Status != "pending") return;
  if (pending_reads > 0) {
    --pending_reads;
  } else {
    record.Status = "attached";
  }
}

sdk::errors::Result<models::Gateway> Store::CreateGateway(const GatewayCreate& request) {
  bool known_location = false;
  for (const auto& l : locations_) known_location |= l.Name == request.location;
  if (!known_location) {
    return {
        {},
        BadRequest("Location '" + request.location + "' is not a gateway location.", "location")};
  }
  const ResourceGroup* group = &groups_.front();
  if (!request.resource_group_id.empty()) {
    group = nullptr;
    for (const auto& g : groups_) {
      if (g.id == request.resource_group_id) group = &g;
    }
    if (group == nullptr) {
      return {{},
              BadRequest("Resource group '" + request.resource_group_id + "' was not found.",
                         "resource_group.id")};
    }
  }
  StoredGateway stored;
  stored.record.ID = options_.new_id();
  stored.record.CreatedAt = options_.now();
  stored.record.Crn = "crn:v1:quarrix:public:transit:" + request.location + ":a/" +
                      options_.account + "::gateway:" + stored.record.ID;
  stored.record.Global = request.global;
  stored.record.Location = request.location;
  stored.record.Name = request.name;
  stored.record.ResourceGroup =
      models::GatewayResourceGroup{kResourceGroupBase + group->id, group->id};
  stored.record.Status = "pending";
  stored.pending_reads = options_.pending_reads;
  std::lock_guard<std::mutex> lock(mu_);
  stored.seq = next_seq_++;
  gateways_.push_back(stored);
  return {stored.record, nullptr};
}

sdk::errors::Result<models::Gateway> Store::GetGateway(const std::string& id) {
  std::lock_guard<std::mutex> lock(mu_);
  StoredGateway* g = FindGateway(id);
  if (g == nullptr) return {{}, GatewayNotFound(id)};
  Shown(g->record, g->pending_reads);
  return {g->record, nullptr};
}

sdk::errors::Result<models::Gateway> Store::UpdateGateway(const std::string& id,
                                                          const GatewayUpdate& request) {
  std::lock_guard<std::mutex> lock(mu_);
  StoredGateway* g = FindGateway(id);
  if (g == nullptr) return {{}, GatewayNotFound(id)};
  if (request.name) {
    for (const auto& other : gateways_) {
      if (&other != g && other.record.Name == *request.name) {
        return {{}, Conflict("A transit gateway named '" + *request.name + "' already exists.")};
      }
    }
    g->record.Name = *request.name;
  }
  if (request.global) g->record.Global = *request.global;
  return {g->record, nullptr};
}

sdk::errors::Err Store::DeleteGateway(const std::string& id) {
  std::lock_guard<std::mutex> lock(mu_);
  StoredGateway* g = FindGateway(id);
  if (g == nullptr) return GatewayNotFound(id);
  if (!g->connections.empty()) {
    return Conflict("Transit gateway '" + id + "' still has " +
                    std::to_string(g->connections.size()) + " connection(s); delete them first.");
  }
  gateways_.erase(gateways_.begin() + (g - gateways_.data()));
  return nullptr;
}

sdk::errors::Result<Page<models::Gateway>> Store::ListGateways(std::int64_t limit,
                                                               const std::string& start) {
  std::lock_guard<std::mutex> lock(mu_);
  return MakePage(gateways_, limit, start, [](StoredGateway& g) {
    Shown(g.record, g.pending_reads);
    return g.record;
  });
}

sdk::errors::Result<models::Connection> Store::CreateConnection(const std::string& gateway_id,
                                                                const ConnectionCreate& request) {
  std::lock_guard<std::mutex> lock(mu_);
  StoredGateway* g = FindGateway(gateway_id);
  if (g == nullptr) return {{}, GatewayNotFound(gateway_id)};
  for (const auto& c : g->connections) {
    if (c.record.Name == request.name) {
      return {{},
              Conflict("A connection named '" + request.name +
                       "' already exists on this transit gateway.")};
    }
    if (c.record.NetworkType == request.network_type && c.record.NetworkID == request.network_id) {
      return {{},
              Conflict(request.network_type == "classic"
                           ? "The transit gateway already has a classic connection."
                           : "The network '" + request.network_id +
                                 "' is already connected to this transit gateway.")};
    }
  }
  StoredConnection stored;
  stored.record.ID = options_.new_id();
  stored.record.Name = request.name;
  stored.record.NetworkID = request.network_id;
  stored.record.NetworkType = request.network_type;
  stored.record.Status = "pending";
  stored.pending_reads = options_.pending_reads;
  stored.seq = next_seq_++;
  g->connections.push_back(stored);
  return {stored.record, nullptr};
}

sdk::errors::Result<models::Connection> Store::GetConnection(const std::string& gateway_id,
                                                             const std::string& id) {
  std::lock_guard<std::mutex> lock(mu_);
  StoredGateway* g = FindGateway(gateway_id);
  if (g == nullptr) return {{}, GatewayNotFound(gateway_id)};
  for (auto& c : g->connections) {
    if (c.record.ID == id) {
      Shown(c.record, c.pending_reads);
      return {c.record, nullptr};
    }
  }
  return {{}, ConnectionNotFound(id)};
}

sdk::errors::Result<models::Connection> Store::UpdateConnection(const std::string& gateway_id,
                                                                const std::string& id,
                                                                const ConnectionUpdate& request) {
  std::lock_guard<std::mutex> lock(mu_);
  StoredGateway* g = FindGateway(gateway_id);
  if (g == nullptr) return {{}, GatewayNotFound(gateway_id)};
  StoredConnection* found = nullptr;
  for (auto& c : g->connections) {
    if (c.record.ID == id) found = &c;
  }
  if (found == nullptr) return {{}, ConnectionNotFound(id)};
  if (request.name) {
    for (const auto& c : g->connections) {
      if (&c != found && c.record.Name == *request.name) {
        return {{},
                Conflict("A connection named '" + *request.name +
                         "' already exists on this transit gateway.")};
      }
    }
    found->record.Name = *request.name;
  }
  return {found->record, nullptr};
}

sdk::errors::Err Store::DeleteConnection(const std::string& gateway_id, const std::string& id) {
  std::lock_guard<std::mutex> lock(mu_);
  StoredGateway* g = FindGateway(gateway_id);
  if (g == nullptr) return GatewayNotFound(gateway_id);
  for (auto it = g->connections.begin(); it != g->connections.end(); ++it) {
    if (it->record.ID == id) {
      g->connections.erase(it);
      return nullptr;
    }
  }
  return ConnectionNotFound(id);
}

sdk::errors::Result<Page<models::Connection>> Store::ListConnections(const std::string& gateway_id,
                                                                     std::int64_t limit,
                                                                     const std::string& start) {
  std::lock_guard<std::mutex> lock(mu_);
  StoredGateway* g = FindGateway(gateway_id);
  if (g == nullptr) return {{}, GatewayNotFound(gateway_id)};
  return MakePage(g->connections, limit, start, [](StoredConnection& c) {
    Shown(c.record, c.pending_reads);
    return c.record;
  });
}

sdk::errors::Result<Page<models::Locations>> Store::ListLocations(std::int64_t limit,
                                                                  const std::string& start) {
  struct Entry {
    models::Locations record;
    std::uint64_t seq;
  };
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < locations_.size(); ++i) {
    entries.push_back({{locations_[i].Name, locations_[i].Type}, i + 1});
  }
  return MakePage(entries, limit, start, [](Entry& e) { return e.record; });
}

sdk::errors::Result<models::LocationDetail> Store::GetLocation(const std::string& name) {
  for (const auto& l : locations_) {
    if (l.Name == name) return {l, nullptr};
  }
  return {{}, NotFound("Location '" + name + "' was not found.")};
}

std::string Store::Save() const {
  std::lock_guard<std::mutex> lock(mu_);
  return Save(gateways_);
}

std::string Store::Save(const std::vector<StoredGateway>& gateways) const {
  sdk::json::Value doc = sdk::json::Value::object();
  doc["version"] = 1;
  doc["next_seq"] = next_seq_;
  doc["gateways"] = sdk::json::Value::array();
  for (const auto& g : gateways) {
    sdk::json::Value entry = sdk::json::Value::object();
    entry["gateway"] = g.record.ToJSON();
    entry["seq"] = g.seq;
    entry["pending_reads"] = g.pending_reads;
    entry["connections"] = sdk::json::Value::array();
    for (const auto& c : g.connections) {
      sdk::json::Value ce = sdk::json::Value::object();
      ce["connection"] = c.record.ToJSON();
      ce["seq"] = c.seq;
      ce["pending_reads"] = c.pending_reads;
      entry["connections"].push_back(std::move(ce));
    }
    doc["gateways"].push_back(std::move(entry));
  }
  return sdk::json::Encode(doc, 2) + "\n";
}

sdk::errors::Err Store::Load(std::string_view document) {
  models::decode::Node doc;
  if (auto err = models::decode::Parse(document, doc)) return err;
  auto shape = [](const std::string& what) { return sdk::errors::New("state file: " + what); };
  const auto version = doc.is_object() ? doc.find("version") : doc.end();
  if (!doc.is_object() || version == doc.end() || *version != 1) {
    return shape("not a version 1 state document");
  }
  auto number = [](const models::decode::Node& n, const char* key) -> std::optional<std::uint64_t> {
    auto it = n.find(key);
    if (it == n.end() || !it->is_number_unsigned()) return std::nullopt;
    return it->get<std::uint64_t>();
  };
  std::vector<StoredGateway> loaded;
  std::uint64_t max_seq = 0;
  const auto gateways = doc.find("gateways");
  if (gateways == doc.end() || !gateways->is_array()) return shape("\"gateways\" is not a list");
  for (const auto& entry : *gateways) {
    if (!entry.is_object() || !entry.contains("gateway"))
      return shape("a gateway entry is malformed");
    StoredGateway g;
    if (auto err = g.record.Read(entry["gateway"], "gateway")) return err;
    auto seq = number(entry, "seq");
    if (!seq || g.record.ID.empty()) return shape("a gateway entry has no id or seq");
    g.seq = *seq;
    g.pending_reads = static_cast<int>(number(entry, "pending_reads").value_or(0) & 0xFFFF);
    max_seq = std::max(max_seq, g.seq);
    if (entry.contains("connections")) {
      if (!entry["connections"].is_array()) return shape("\"connections\" is not a list");
      for (const auto& ce : entry["connections"]) {
        if (!ce.is_object() || !ce.contains("connection")) {
          return shape("a connection entry is malformed");
        }
        StoredConnection c;
        if (auto err = c.record.Read(ce["connection"], "connection")) return err;
        auto cseq = number(ce, "seq");
        if (!cseq || c.record.ID.empty()) return shape("a connection entry has no id or seq");
        c.seq = *cseq;
        c.pending_reads = static_cast<int>(number(ce, "pending_reads").value_or(0) & 0xFFFF);
        max_seq = std::max(max_seq, c.seq);
        g.connections.push_back(std::move(c));
      }
    }
    loaded.push_back(std::move(g));
  }
  std::lock_guard<std::mutex> lock(mu_);
  gateways_ = std::move(loaded);
  next_seq_ = std::max(number(doc, "next_seq").value_or(1), max_seq + 1);
  return nullptr;
}

sdk::errors::Err Store::SaveFile(const std::string& path) const {
  const std::string text = Save();
  const std::string temp = path + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      std::remove(temp.c_str());
      return sdk::errors::New("cannot write " + temp);
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return sdk::errors::New("cannot replace " + path);
  }
  return nullptr;
}

sdk::errors::Err Store::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::stringstream buffer;
  buffer << in.rdbuf();
  if (auto err = Load(buffer.str())) return sdk::errors::Wrap(path + ": ", err);
  return nullptr;
}

}  // namespace tgsim

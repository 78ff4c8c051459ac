/*
 * Keeps the simulator's gateways, connections and locations in memory and applies the rules that
 * depend on them. Each gateway holds its own connections; gateways and connections draw their seq
 * from one counter, and lists page by it. Calls that touch gateways take mu_ and return copies, so
 * no pointer into the vectors leaves the lock; locations and resource groups are set up by the
 * constructor and read without it. New records start as pending and move on as they are read, so
 * get and list calls change state too.
 */
#include "tools/tgsim/store.h"

#include <chrono>

#include "models/decode.h"
#include "sdk/common/json/writer.h"
#include "tools/tgsim/service_error.h"
#include "tools/tgsim/tokens.h"

namespace tgsim {
namespace {

constexpr const char* kResourceGroupBase =
    "https://resource-controller.quarrix.example/v2/resource_groups/";

// Cuts the time to milliseconds and splits it: 1500 ms gives 1 second and 500,000,000 nanoseconds.
// The second part is at most 999,000,000, which fits an int32.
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
      {"qx-south", {"qx-south"}},
      {"qx-north", {"qx-north", "qx-west"}},
      {"qx-west", {"qx-west", "qx-north"}},
      {"qx-pacific", {"qx-pacific", "qx-harbor"}},
      {"qx-harbor", {"qx-harbor", "qx-pacific"}},
      {"qx-east", {"qx-east", "qx-central"}},
      {"qx-central", {"qx-central", "qx-east"}},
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
  // stored must be in ascending seq and limit at least 1, as ParseLimit gives. The token holds the
  // seq of the next item, not an index, so deletions between calls neither skip nor repeat items.
  // With seqs 1, 3, 4, 7 and limit 2 the first page is 1 and 3 and its token means 4; if 4 is
  // deleted meanwhile, the next page starts at 7.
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
    // Tested before adding, so a token is set only when one more item exists: four items at limit
    // 2 make two pages, the second without next_start. Items beyond the page never reach show, so
    // they don't count as read.
    if (static_cast<std::int64_t>(page.items.size()) == limit) {
      page.next_start = EncodeStart(s.seq);
      break;
    }
    page.items.push_back(show(s));
  }
  return {page, nullptr};
}

}  // namespace

// The caller may supply new_id and now, for example to get fixed ids. They can be called from
// several threads, and CreateConnection calls new_id with mu_ held, so new_id must not call back
// into the Store.
Store::Store(StoreOptions options) : options_(std::move(options)) {
  if (!options_.new_id) options_.new_id = NewUUID;
  if (!options_.now) options_.now = SystemNow;
  // The first entry is the default: CreateGateway uses front() when no group is given, so the list
  // must not be empty.
  groups_ = {{"7f8a3c52-1d4e-4b6f-9a2c-5e8d0b1f3a47", "Default"},
             {"c2e4a6b8-0d1f-4a3c-8e5b-7d9f1a2c4e6b", "dev"}};
  locations_ = SeedLocations();
}

// Call with mu_ held. The pointer goes into gateways_ and is good only until that vector changes.
Store::StoredGateway* Store::FindGateway(const std::string& id) {
  for (auto& g : gateways_) {
    if (g.record.ID == id) return &g;
  }
  return nullptr;
}

// Counts one read. With pending_reads 2 the first two reads show pending and the third available;
// with 0 the first read already does. Once available, further reads change nothing.
void Store::Shown(models::Gateway& record, int& pending_reads) {
  if (record.Status != "pending") return;
  if (pending_reads > 0) {
    --pending_reads;
  } else {
    record.Status = "available";
  }
}

// Same countdown for connections, which end as attached.
void Store::Shown(models::Connection& record, int& pending_reads) {
  if (record.Status != "pending") return;
  if (pending_reads > 0) {
    --pending_reads;
  } else {
    record.Status = "attached";
  }
}

// Location and group are checked before mu_ is taken, which holds only while nothing changes those
// lists after construction. The returned record is still pending; creating doesn't count as a
// read.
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
    // Cleared so that an unknown id is refused instead of falling back to the default group.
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
  // Set before Crn, which ends in this id.
  stored.record.ID = options_.new_id();
  stored.record.CreatedAt = options_.now();
  stored.record.Crn = "crn:quarrix:transit:" + request.location + ":" + options_.account +
                      ":gateway/" + stored.record.ID;
  stored.record.Global = request.global;
  stored.record.Location = request.location;
  stored.record.Name = request.name;
  stored.record.ResourceGroup =
      models::GatewayResourceGroup{kResourceGroupBase + group->id, group->id};
  stored.record.Status = "pending";
  stored.pending_reads = options_.pending_reads;
  std::lock_guard<std::mutex> lock(mu_);
  // Numbered and appended under one lock, so gateways_ stays in ascending seq, as MakePage needs.
  stored.seq = next_seq_++;
  gateways_.push_back(stored);
  return {stored.record, nullptr};
}

sdk::errors::Result<models::Gateway> Store::GetGateway(const std::string& id) {
  std::lock_guard<std::mutex> lock(mu_);
  StoredGateway* g = FindGateway(id);
  if (g == nullptr) return {{}, GatewayNotFound(id)};
  // Advances the countdown before the copy, so this answer already shows the new status.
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
      // Leaves out the gateway itself, so sending its current name again is no conflict. The check
      // comes before either member is written, so a refused update changes nothing.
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
  // Connections are stored inside the gateway, so erasing it would silently take them along.
  if (!g->connections.empty()) {
    return Conflict("Transit gateway '" + id + "' still has " +
                    std::to_string(g->connections.size()) + " connection(s); delete them first.");
  }
  // Vector storage is contiguous, so the pointer's distance from data() is its index. g is not
  // valid after this.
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
  // Held to the end, because g must stay valid until push_back.
  std::lock_guard<std::mutex> lock(mu_);
  StoredGateway* g = FindGateway(gateway_id);
  if (g == nullptr) return {{}, GatewayNotFound(gateway_id)};
  for (const auto& c : g->connections) {
    if (c.record.Name == request.name) {
      return {{},
              Conflict("A connection named '" + request.name +
                       "' already exists on this transit gateway.")};
    }
    // Classic connections have an empty NetworkID, so two of them compare equal and a gateway gets
    // at most one. Names and networks are compared within this gateway only; another gateway may
    // use the same ones.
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
  // The counter is shared with gateways, so the numbers of a gateway's connections may have gaps,
  // such as 5 and 9; only the order matters.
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
      // erase invalidates the iterator, so the loop must end here.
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
  // An unknown gateway is reported before the token is looked at.
  if (g == nullptr) return {{}, GatewayNotFound(gateway_id)};
  return MakePage(g->connections, limit, start, [](StoredConnection& c) {
    Shown(c.record, c.pending_reads);
    return c.record;
  });
}

sdk::errors::Result<Page<models::Locations>> Store::ListLocations(std::int64_t limit,
                                                                  const std::string& start) {
  // Gives each location the seq that MakePage pages by. It is the position plus 1, the same on
  // each call while the list is unchanged, so tokens stay good between calls.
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

// Needs the exact name, case included, and returns a copy of the entry.
sdk::errors::Result<models::LocationDetail> Store::GetLocation(const std::string& name) {
  for (const auto& l : locations_) {
    if (l.Name == name) return {l, nullptr};
  }
  return {{}, NotFound("Location '" + name + "' was not found.")};
}

}  // namespace tgsim

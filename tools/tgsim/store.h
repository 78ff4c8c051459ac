// The simulated service's data: gateways with their connections, the
// account's resource groups and the fixed list of locations. Everything is
// in memory, guarded by one lock, and can be saved to a JSON file and loaded
// again. New gateways and connections start "pending" and become ready after
// a set number of reads have shown them.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "models/connection.h"
#include "models/date_time.h"
#include "models/gateway.h"
#include "models/location.h"
#include "sdk/common/errors/error.h"
#include "tools/tgsim/requests.h"

namespace tgsim {

struct StoreOptions {
  std::string account = "4f9c2d7e1a6b4c3d8e5f0a1b2c3d4e5f";
  // How many reads still show a new record as "pending".
  int pending_reads = 1;
  // Sources of new ids and of the time; tests replace them.
  std::function<std::string()> new_id;
  std::function<models::DateTime()> now;
};

struct ResourceGroup {
  std::string id;
  std::string name;
};

// One page of a list.
template <class T>
struct Page {
  std::vector<T> items;
  std::int64_t limit = 0;
  std::int64_t total_count = 0;
  std::optional<std::string> next_start;  // the token of the next page, if any
};

class Store {
 public:
  explicit Store(StoreOptions options = {});

  sdk::errors::Result<models::Gateway> CreateGateway(const GatewayCreate& request);
  sdk::errors::Result<models::Gateway> GetGateway(const std::string& id);
  sdk::errors::Result<models::Gateway> UpdateGateway(const std::string& id,
                                                     const GatewayUpdate& request);
  // Refused with 409 while the gateway has connections.
  sdk::errors::Err DeleteGateway(const std::string& id);
  // start is the token of a page, empty for the first.
  sdk::errors::Result<Page<models::Gateway>> ListGateways(std::int64_t limit,
                                                          const std::string& start);

  sdk::errors::Result<models::Connection> CreateConnection(const std::string& gateway_id,
                                                           const ConnectionCreate& request);
  sdk::errors::Result<models::Connection> GetConnection(const std::string& gateway_id,
                                                        const std::string& id);
  sdk::errors::Result<models::Connection> UpdateConnection(const std::string& gateway_id,
                                                           const std::string& id,
                                                           const ConnectionUpdate& request);
  sdk::errors::Err DeleteConnection(const std::string& gateway_id, const std::string& id);
  sdk::errors::Result<Page<models::Connection>> ListConnections(const std::string& gateway_id,
                                                                std::int64_t limit,
                                                                const std::string& start);

  sdk::errors::Result<Page<models::Locations>> ListLocations(std::int64_t limit,
                                                             const std::string& start);
  sdk::errors::Result<models::LocationDetail> GetLocation(const std::string& name);

  const std::vector<ResourceGroup>& ResourceGroups() const { return groups_; }

  // The gateways and connections as one JSON document, and back. Load
  // replaces the contents only when the whole document reads.
  std::string Save() const;
  sdk::errors::Err Load(std::string_view document);
  // Written to a temporary file next to path, then renamed over it.
  sdk::errors::Err SaveFile(const std::string& path) const;
  // A missing file leaves the store empty.
  sdk::errors::Err LoadFile(const std::string& path);

 private:
  struct StoredConnection {
    models::Connection record;
    std::uint64_t seq = 0;
    int pending_reads = 0;
  };
  struct StoredGateway {
    models::Gateway record;
    std::uint64_t seq = 0;
    int pending_reads = 0;
    std::vector<StoredConnection> connections;
  };

  StoredGateway* FindGateway(const std::string& id);
  // Shows a record to a reader: counts the read and settles a pending status.
  static void Shown(models::Gateway& record, int& pending_reads);
  static void Shown(models::Connection& record, int& pending_reads);
  std::string Save(const std::vector<StoredGateway>& gateways) const;

  StoreOptions options_;
  std::vector<ResourceGroup> groups_;
  std::vector<models::LocationDetail> locations_;
  mutable std::mutex mu_;
  std::vector<StoredGateway> gateways_;  // in creation order
  std::uint64_t next_seq_ = 1;
};

}  // namespace tgsim

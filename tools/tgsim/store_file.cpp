// The store's contents as a JSON document and in a file.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "models/decode.h"
#include "sdk/common/json/writer.h"
#include "tools/tgsim/store.h"

namespace tgsim {
namespace {

// A stored record, read as the service's answers are read.
template <class Record>
sdk::errors::Err ReadRecord(const nlohmann::json& value, std::string_view where, Record& out) {
  return models::decode::Document(value.dump(), where, out);
}

}  // namespace

// Locks here and leaves the work to the overload below, which takes no lock itself: mu_ is not
// recursive, so it must not be locked twice on one thread.
std::string Store::Save() const {
  std::lock_guard<std::mutex> lock(mu_);
  return Save(gateways_);
}

// The caller must hold mu_, because next_seq_ is read here too. Load looks for the same keys and
// version, so change both together.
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

// Builds the new contents in a local list without the lock and moves them in at the end, so an
// error return leaves the store as it was.
sdk::errors::Err Store::Load(std::string_view document) {
  nlohmann::json doc;
  if (auto err = models::decode::ParseDocument(document, doc)) return err;
  auto shape = [](const std::string& what) { return sdk::errors::New("state file: " + what); };
  const auto version = doc.is_object() ? doc.find("version") : doc.end();
  if (!doc.is_object() || version == doc.end() || *version != 1) {
    return shape("not a version 1 state document");
  }
  // Gives nullopt for a missing key and for a value that is not an unsigned integer, such as -1 or
  // 2.5; the caller chooses between an error and a default.
  auto number = [](const nlohmann::json& n, const char* key) -> std::optional<std::uint64_t> {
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
    if (auto err = ReadRecord(entry["gateway"], "gateway", g.record)) return err;
    auto seq = number(entry, "seq");
    if (!seq || g.record.ID.empty()) return shape("a gateway entry has no id or seq");
    g.seq = *seq;
    // A missing count becomes 0. The mask keeps the low 16 bits, so the int stays within 0 to
    // 65535: 65537 becomes 1.
    g.pending_reads = static_cast<int>(number(entry, "pending_reads").value_or(0) & 0xFFFF);
    max_seq = std::max(max_seq, g.seq);
    if (entry.contains("connections")) {
      if (!entry["connections"].is_array()) return shape("\"connections\" is not a list");
      for (const auto& ce : entry["connections"]) {
        if (!ce.is_object() || !ce.contains("connection")) {
          return shape("a connection entry is malformed");
        }
        StoredConnection c;
        if (auto err = ReadRecord(ce["connection"], "connection", c.record)) return err;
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
  // Keeps the next number above the loaded ones even if the document's own is too low: next_seq 5
  // with a highest seq of 7 gives 8. An empty document without next_seq gives 1.
  next_seq_ = std::max(number(doc, "next_seq").value_or(1), max_seq + 1);
  return nullptr;
}

sdk::errors::Err Store::SaveFile(const std::string& path) const {
  const std::string text = Save();
  // The temporary file sits in the same directory because rename does not work across file
  // systems. The process id keeps two processes from writing to the same one.
  const std::string temp = path + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    // Buffered output may fail only when it is flushed, so flush before testing the stream. The
    // end of the block closes the file before the rename.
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
  // A file that cannot be opened counts as nothing to load: the call succeeds and the contents
  // stay as they are.
  if (!in) return nullptr;
  std::stringstream buffer;
  buffer << in.rdbuf();
  if (auto err = Load(buffer.str())) return sdk::errors::Wrap(path + ": ", err);
  return nullptr;
}

}  // namespace tgsim

/*
 * Turns JSON bodies and the limit query value into the values the store calls need, or into a 400
 * error. Each body parser hands ReadObject a table from member name to Reader; the readers write
 * straight into the parser's locals, and the first error ends the work. ReadObject does not notice
 * absent members, so the create parsers check required members and rules between members
 * afterwards. Fail drops whatever had been read so far. Checks that need stored state, such as a
 * known location, are left to Store.
 */
#include "tools/tgsim/requests.h"

#include <cctype>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "tools/tgsim/service_error.h"

namespace tgsim {
namespace {

using Json = nlohmann::json;

constexpr std::string_view kUUIDPattern = "8-4-4-4-12 hexadecimal digits";

// Walks the five groups with one position, so a match is exactly 32 digits and 4 dashes, 36
// characters. Digits of either case pass; version and variant bits are not looked at.
bool IsUUID(std::string_view s) {
  static constexpr std::size_t kGroups[] = {8, 4, 4, 4, 12};
  std::size_t pos = 0;
  for (std::size_t g = 0; g < 5; ++g) {
    if (g > 0) {
      if (pos >= s.size() || s[pos] != '-') return false;
      ++pos;
    }
    for (std::size_t i = 0; i < kGroups[g]; ++i, ++pos) {
      // isxdigit needs a value in the unsigned char range; a negative char would be undefined
      // behaviour.
      if (pos >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[pos]))) return false;
    }
  }
  return pos == s.size();
}

// Reads a body as a JSON object whose members each have a reader; any other
// member is refused.
using Reader = std::function<sdk::errors::Err(const Json&)>;

// Json keeps its members sorted by name, so the readers run in that order and not in the body's:
// {"name": 1, "global": 2} is refused for global. Rules that compare two members therefore belong
// after this call. After an error the readers' targets may be partly filled.
sdk::errors::Err ReadObject(std::string_view body, const std::map<std::string, Reader>& readers,
                            const std::string& prefix = "") {
  Json doc;
  try {
    doc = Json::parse(body);
  } catch (const std::exception&) {
    return BadRequest("The request body is not valid JSON.", prefix.empty() ? "body" : prefix);
  }
  if (!doc.is_object()) {
    return BadRequest("The request body must be a JSON object.", "body");
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    auto reader = readers.find(it.key());
    if (reader == readers.end()) {
      return BadRequest("Unknown field '" + it.key() + "'.", it.key());
    }
    if (auto err = reader->second(it.value())) return err;
  }
  return nullptr;
}

// The reader keeps a reference to out, so it must not outlive that variable. An empty string
// passes, JSON null does not.
Reader Text(const std::string& field, std::string& out) {
  return [field, &out](const Json& v) -> sdk::errors::Err {
    if (!v.is_string()) return BadRequest("The field '" + field + "' must be a string.", field);
    out = v.get<std::string>();
    return nullptr;
  };
}

// Stores the text before checking it, so out holds the refused name after an error. The update
// parsers therefore copy it into their optional only on success.
Reader Name(const std::string& field, std::string& out) {
  return [field, &out](const Json& v) -> sdk::errors::Err {
    if (auto err = Text(field, out)(v)) return err;
    if (!ValidName(out)) {
      return BadRequest("The field '" + field +
                            "' must be 1 to 63 letters, digits, '-' or '_', starting with a "
                            "letter and ending with a letter or digit.",
                        field);
    }
    return nullptr;
  };
}

Reader Flag(const std::string& field, bool& out) {
  return [field, &out](const Json& v) -> sdk::errors::Err {
    if (!v.is_boolean()) return BadRequest("The field '" + field + "' must be a boolean.", field);
    out = v.get<bool>();
    return nullptr;
  };
}

template <class T>
sdk::errors::Result<T> Ok(T value) {
  return {std::move(value), nullptr};
}

template <class T>
sdk::errors::Result<T> Fail(sdk::errors::Err err) {
  return {T{}, std::move(err)};
}

}  // namespace

// Compares against ASCII ranges instead of calling isalpha, so the locale has no say and the bytes
// of accented letters are refused. A single letter passes, being both first and last; "gw-1"
// passes, "gw-" and "1gw" do not.
bool ValidName(std::string_view name) {
  if (name.empty() || name.size() > 63) return false;
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (!letter(name.front())) return false;
  if (!letter(name.back()) && !digit(name.back())) return false;
  for (char c : name) {
    if (!letter(c) && !digit(c) && c != '-' && c != '_') return false;
  }
  return true;
}

sdk::errors::Result<GatewayCreate> ParseGatewayCreate(std::string_view body) {
  GatewayCreate out;
  bool has_name = false, has_location = false;
  auto err = ReadObject(
      body, {{"name",
              [&](const Json& v) {
                has_name = true;
                return Name("name", out.name)(v);
              }},
             {"location",
              [&](const Json& v) {
                has_location = true;
                return Text("location", out.location)(v);
              }},
             {"global", Flag("global", out.global)},
             {"resource_group", [&](const Json& v) -> sdk::errors::Err {
                if (!v.is_object()) {
                  return BadRequest("The field 'resource_group' must be an object.",
                                    "resource_group");
                }
                for (auto it = v.begin(); it != v.end(); ++it) {
                  if (it.key() != "id") {
                    return BadRequest("Unknown field 'resource_group." + it.key() + "'.",
                                      "resource_group." + it.key());
                  }
                  if (auto e = Text("resource_group.id", out.resource_group_id)(it.value()))
                    return e;
                }
                // An empty id is let through and means the default group, as does an empty
                // resource_group object; Store::CreateGateway picks it.
                if (!out.resource_group_id.empty() && !IsUUID(out.resource_group_id)) {
                  return BadRequest(
                      "The field 'resource_group.id' must be " + std::string(kUUIDPattern) + ".",
                      "resource_group.id");
                }
                return nullptr;
              }}});
  if (err) return Fail<GatewayCreate>(err);
  if (!has_name) return Fail<GatewayCreate>(BadRequest("The field 'name' is required.", "name"));
  // An empty location counts as absent. Whether the place exists is for Store::CreateGateway to
  // say.
  if (!has_location || out.location.empty()) {
    return Fail<GatewayCreate>(BadRequest("The field 'location' is required.", "location"));
  }
  return Ok(out);
}

// Absent members stay nullopt, which Store::UpdateGateway takes as leave unchanged. So {} is a
// valid update that changes nothing, while {"global": false} does set the flag.
sdk::errors::Result<GatewayUpdate> ParseGatewayUpdate(std::string_view body) {
  GatewayUpdate out;
  std::string name;
  bool global = false;
  auto err = ReadObject(body, {{"name",
                                [&](const Json& v) {
                                  auto e = Name("name", name)(v);
                                  if (!e) out.name = name;
                                  return e;
                                }},
                               {"global", [&](const Json& v) {
                                  auto e = Flag("global", global)(v);
                                  if (!e) out.global = global;
                                  return e;
                                }}});
  if (err) return Fail<GatewayUpdate>(err);
  return Ok(out);
}

sdk::errors::Result<ConnectionCreate> ParseConnectionCreate(std::string_view body) {
  ConnectionCreate out;
  bool has_name = false;
  auto err = ReadObject(body, {{"name",
                                [&](const Json& v) {
                                  has_name = true;
                                  return Name("name", out.name)(v);
                                }},
                               {"network_type", Text("network_type", out.network_type)},
                               {"network_id", Text("network_id", out.network_id)}});
  if (err) return Fail<ConnectionCreate>(err);
  if (!has_name) return Fail<ConnectionCreate>(BadRequest("The field 'name' is required.", "name"));
  // These rules wait until the whole body is read, since network_id sorts before network_type and
  // is read first. A missing network_type is still an empty string here and is refused too.
  if (out.network_type != "vpc" && out.network_type != "classic") {
    return Fail<ConnectionCreate>(
        BadRequest("The field 'network_type' must be one of vpc, classic.", "network_type"));
  }
  // rfind with position 0 only tests the prefix; the rest of the CRN is not checked. A missing
  // network_id fails here as well.
  if (out.network_type == "vpc" && out.network_id.rfind("crn:", 0) != 0) {
    return Fail<ConnectionCreate>(BadRequest(
        "A vpc connection needs the VPC's CRN in the field 'network_id'.", "network_id"));
  }
  // Keeps the network id empty for classic connections, which Store::CreateConnection relies on to
  // spot a second one.
  if (out.network_type == "classic" && !out.network_id.empty()) {
    return Fail<ConnectionCreate>(
        BadRequest("A classic connection takes no 'network_id'.", "network_id"));
  }
  return Ok(out);
}

sdk::errors::Result<ConnectionUpdate> ParseConnectionUpdate(std::string_view body) {
  ConnectionUpdate out;
  std::string name;
  auto err = ReadObject(body, {{"name", [&](const Json& v) {
                                  auto e = Name("name", name)(v);
                                  if (!e) out.name = name;
                                  return e;
                                }}});
  if (err) return Fail<ConnectionUpdate>(err);
  return Ok(out);
}

sdk::errors::Result<std::int64_t> ParseLimit(const std::optional<std::string>& text) {
  if (!text || text->empty()) return Ok(kDefaultPageSize);
  std::int64_t value = 0;
  // Eighteen digits stay below the int64 maximum of about 9.2e18, so stoll cannot overflow. Signs,
  // spaces and decimal points fail the digit test below.
  bool ok = text->size() <= 18;
  for (char c : *text) {
    if (c < '0' || c > '9') ok = false;
  }
  if (ok) value = std::stoll(*text);
  if (!ok || value > kMaxPageSize) {
    return Fail<std::int64_t>(BadRequest(
        "The query value 'limit' must be a whole number from 1 to 100.", "limit", "parameter"));
  }
  // "0" and "000" give 50, "007" gives 7.
  return Ok(value == 0 ? kDefaultPageSize : value);
}

}  // namespace tgsim

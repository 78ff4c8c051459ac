/*
 * Turns JSON text into a document and copies an object's members into the caller's variables.
 * Parse measures the depth before the parser runs and turns the parser's exceptions into error
 * values. The typed field calls each register a reader through Custom that holds the caller's
 * pointer, so the variables must outlive the last Decode. Decode walks the document's members,
 * picks a field for each and runs its reader.
 */
#include "sdk/common/json/fields.h"

#include <algorithm>
#include <limits>

#include "sdk/common/json/depth.h"
#include "sdk/common/json/go_text.h"
#include "sdk/common/strconv/strconv.h"

namespace sdk::json {

errors::Result<Value> Parse(std::string_view text) {
  if (auto err = CheckDepth(text)) return {nullptr, err};
  try {
    Value value;
    ParseLikeGo(text, value);
    return {std::move(value), nullptr};
  } catch (const Value::exception& e) {
    return {nullptr, errors::New(std::string("invalid JSON: ") + e.what())};
  }
}

std::string KindOf(nlohmann::json::value_t kind) {
  switch (kind) {
    case nlohmann::json::value_t::string:
      return "string";
    case nlohmann::json::value_t::boolean:
      return "bool";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
    case nlohmann::json::value_t::binary:  // a number past a double (go_text.h)
      return "number";
    case nlohmann::json::value_t::array:
      return "array";
    case nlohmann::json::value_t::object:
      return "object";
    default:
      return "null";
  }
}

const nlohmann::json* Member(const nlohmann::json& object, std::string_view name) {
  if (!object.is_object()) return nullptr;
  if (auto it = object.find(name); it != object.end()) return &*it;
  // Among names that differ only in case, the first in iteration order wins, which for
  // nlohmann::json is key order: asked for "id", it takes "ID" before "Id". The pointer returned
  // leads into object.
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (strconv::EqualFoldASCII(it.key(), name)) return &it.value();
  }
  return nullptr;
}

errors::Err ReadInt(const Value& value, const std::string& field, int bits, std::int64_t* out) {
  // 64 bits take the limit directly, since computing it by a shift would overflow. For 8 bits, max
  // is 127 and min is -128.
  const std::int64_t max =
      bits >= 64 ? std::numeric_limits<std::int64_t>::max() : (std::int64_t{1} << (bits - 1)) - 1;
  const std::int64_t min = -max - 1;
  // is_number_integer also holds for unsigned values, which need their own branch:
  // 18446744073709551615 fetched as int64 would become -1 and pass the range check.
  if (value.is_number_integer() && !value.is_number_unsigned()) {
    auto v = value.get<std::int64_t>();
    if (v >= min && v <= max) {
      *out = v;
      return nullptr;
    }
  } else if (value.is_number_unsigned()) {
    auto v = value.get<std::uint64_t>();
    if (v <= static_cast<std::uint64_t>(max)) {
      *out = static_cast<std::int64_t>(v);
      return nullptr;
    }
  }
  // Floats, other kinds and integers out of range end here with *out untouched. 300 read with 8
  // bits is reported as "number 300" and "int8".
  std::string type = bits >= 64 ? "int64" : "int" + std::to_string(bits);
  return errors::Make<TypeError>(KindAndNumber(value), field, type);
}

errors::Err ReadUint(const Value& value, const std::string& field, std::uint64_t* out) {
  if (value.is_number_unsigned()) {
    *out = value.get<std::uint64_t>();
    return nullptr;
  }
  // The parser gives the signed kind to numbers with a minus sign, so of parsed values only -0
  // passes here, as 0.
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
    *out = static_cast<std::uint64_t>(value.get<std::int64_t>());
    return nullptr;
  }
  return errors::Make<TypeError>(KindAndNumber(value), field, "uint64");
}

Fields& Fields::String(const char* name, std::string* out) {
  return Custom(name, [out](const Value& value, const std::string& field) -> errors::Err {
    if (value.is_null()) return nullptr;
    if (!value.is_string()) return errors::Make<TypeError>(KindOf(value), field, "string");
    *out = value.get<std::string>();
    return nullptr;
  });
}

Fields& Fields::Bool(const char* name, bool* out) {
  return Custom(name, [out](const Value& value, const std::string& field) -> errors::Err {
    if (value.is_null()) return nullptr;
    if (!value.is_boolean()) return errors::Make<TypeError>(KindOf(value), field, "bool");
    *out = value.get<bool>();
    return nullptr;
  });
}

Fields& Fields::Int(const char* name, std::int64_t* out, int bits) {
  return Custom(name, [out, bits](const Value& value, const std::string& field) -> errors::Err {
    if (value.is_null()) return nullptr;
    return ReadInt(value, field, bits, out);
  });
}

Fields& Fields::Int(const char* name, int* out) {
  return Custom(name, [out](const Value& value, const std::string& field) -> errors::Err {
    if (value.is_null()) return nullptr;
    std::int64_t v = 0;
    // ReadInt has held v to 32 bits before it is narrowed, and an error returns before *out is
    // touched.
    if (auto err = ReadInt(value, field, 32, &v)) return err;
    *out = static_cast<int>(v);
    return nullptr;
  });
}

Fields& Fields::Uint(const char* name, std::uint64_t* out) {
  return Custom(name, [out](const Value& value, const std::string& field) -> errors::Err {
    if (value.is_null()) return nullptr;
    return ReadUint(value, field, out);
  });
}

Fields& Fields::Custom(const char* name, Reader reader) {
  fields_.push_back({name, std::move(reader)});
  return *this;
}

errors::Err Fields::Decode(const Value& value) const {
  if (value.is_null()) return nullptr;
  if (!value.is_object()) return errors::Make<TypeError>(KindOf(value), record_, "object");
  // An error does not stop the loop: later members are still stored, so the caller's variables may
  // be partly filled when this returns one.
  errors::Err first;
  for (const auto& [key, member] : value.items()) {
    const Field* target = nullptr;
    // All fields are tried for an exact name before any is tried by folding. With fields "id" and
    // "ID", a member "ID" goes to the second although the first also matches without case.
    for (const auto& field : fields_) {
      if (field.name == key) {
        target = &field;
        break;
      }
    }
    if (target == nullptr) {
      for (const auto& field : fields_) {
        if (strconv::EqualFoldASCII(field.name, key)) {
          target = &field;
          break;
        }
      }
    }
    if (target == nullptr) continue;
    // Members "id" and "ID" can both reach one field; each runs the reader, so the later value
    // that fits overwrites the earlier.
    errors::Err err = target->reader(member, record_ + "." + target->name);
    if (err && !first) first = err;
  }
  return first;
}

Value SortKeys(const Value& value) {
  if (value.is_array()) {
    Value out = Value::array();
    for (const auto& element : value) out.push_back(SortKeys(element));
    return out;
  }
  if (!value.is_object()) return value;
  std::vector<std::string> keys;
  for (const auto& [key, member] : value.items()) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  Value out = Value::object();
  // Value keeps its members in insertion order, so inserting them by sorted key is what orders the
  // result.
  for (const auto& key : keys) out[key] = SortKeys(value.at(key));
  return out;
}

}  // namespace sdk::json

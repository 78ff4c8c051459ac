// Reading JSON into records the way the host's Go tools read their files:
// each member of an object goes to the field of the same name, or else to a
// field whose name matches it ignoring letter case; unknown members are
// skipped; null leaves a field as it was; a member of the wrong type leaves
// its field alone, the others are still read, and the first such mismatch is
// the error.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/common/errors/error.h"
#include "sdk/common/json/writer.h"

namespace sdk::json {

// The text as one JSON value (trailing text is an error), read as Go's
// decoder reads it (go_text.h); members keep the order of the text.
errors::Result<Value> Parse(std::string_view text);

// A member whose JSON kind does not fit the field it goes to.
class TypeError : public errors::Error {
 public:
  TypeError(std::string kind, std::string field, std::string type)
      : kind_(std::move(kind)), field_(std::move(field)), type_(std::move(type)) {}
  std::string Text() const override {
    return "json: cannot unmarshal " + kind_ + " into field " + field_ + " of type " + type_;
  }

 private:
  std::string kind_;
  std::string field_;
  std::string type_;
};

// The JSON kind of a value as the error texts name it: "string", "number",
// "bool", "array", "object", "null".
std::string KindOf(nlohmann::json::value_t kind);
template <typename Document>
std::string KindOf(const Document& value) {
  return KindOf(value.type());
}

// The value as a type error names it: a number with its text ("number 12"),
// a number past a double as it was written, anything else by its kind.
template <typename Document>
std::string KindAndNumber(const Document& value) {
  if (value.is_binary()) {
    const auto& bytes = value.get_binary();
    return "number " + std::string(bytes.begin(), bytes.end());
  }
  return value.is_number() ? "number " + value.dump() : KindOf(value.type());
}

// The member called name: an exact match first, then one whose name differs
// only in ASCII letter case; null when there is none or the document is no
// object.
const nlohmann::json* Member(const nlohmann::json& object, std::string_view name);

// The set of fields of one record.
class Fields {
 public:
  // Reads a member into the field; called for null members too.
  using Reader = std::function<errors::Err(const Value& value, const std::string& field)>;

  explicit Fields(std::string record) : record_(std::move(record)) {}

  Fields& String(const char* name, std::string* out);
  Fields& Bool(const char* name, bool* out);
  // A JSON integer (no fraction, no exponent) within bits bits.
  Fields& Int(const char* name, std::int64_t* out, int bits = 64);
  Fields& Int(const char* name, int* out);
  Fields& Uint(const char* name, std::uint64_t* out);
  Fields& Custom(const char* name, Reader reader);

  // Reads the members of an object into the fields (see the top of this
  // file). A value that is not an object is a TypeError; null reads nothing.
  errors::Err Decode(const Value& value) const;

 private:
  struct Field {
    std::string name;
    Reader reader;
  };
  std::string record_;
  std::vector<Field> fields_;
};

// A JSON integer within bits bits: the Reader helpers above use these.
errors::Err ReadInt(const Value& value, const std::string& field, int bits, std::int64_t* out);
errors::Err ReadUint(const Value& value, const std::string& field, std::uint64_t* out);

// value with the members of every object, at every level, in byte order of
// their keys (how Go writes a map).
Value SortKeys(const Value& value);

}  // namespace sdk::json

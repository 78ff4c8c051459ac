// Round trips of a record type through its own decoder, encoder and rules,
// as text a table of cases can compare.
#pragma once

#include <functional>
#include <string>

#include "models/validation.h"

namespace testing_support {

// Decodes input as T and writes it again; on a decoding failure "error: "
// and the error text.
template <class T>
std::string Rewrite(const std::string& input) {
  T record;
  if (auto err = record.UnmarshalBinary(input)) return "error: " + err->Text();
  return record.MarshalBinary();
}

// Decodes input as T and validates it; "ok" when every rule holds.
template <class T>
std::string Check(const std::string& input) {
  T record;
  if (auto err = record.UnmarshalBinary(input)) return "decode error: " + err->Text();
  auto err = record.Validate(models::Formats::Default());
  return err ? err->Text() : "ok";
}

// Rewrite or Check of one record type.
using Codec = std::function<std::string(const std::string&)>;

}  // namespace testing_support

// The checking pass of the JSON reader (tree.h): a text checked as JSON in
// one pass that keeps nothing but where its long containers end.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "sdk/common/json/tree.h"

namespace sdk::json {

bool ByteOrderMark(const char* at, const char* end);

// Where a checked document's value starts (null where the text is no JSON)
// and how far checking went (where a refused text stopped being JSON).
struct Checked {
  const char* root;
  std::size_t offset;
};

// Checks data as JSON, as strictness says. long_values, when given, gets
// the containers of Tree::kLongValue bytes or more with where they end;
// elements, when given, reads an array's elements on the way.
Checked CheckDocument(std::string_view data, Strictness strictness,
                      std::vector<std::pair<const char*, const char*>>* long_values = nullptr,
                      ArrayReader* elements = nullptr);

}  // namespace sdk::json

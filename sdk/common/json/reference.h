// nlohmann's reading of JSON, which the program's reader (tree.h) must agree
// with: the words of its errors, and the reference reading of a document.
#pragma once

#include <string_view>

#include "sdk/common/errors/error.h"

namespace sdk::json {

// The error of a text that is no JSON, in nlohmann's words (or the
// DepthError of one nested too deeply).
errors::Err ErrorOf(std::string_view data);

}  // namespace sdk::json

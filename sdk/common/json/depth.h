// A bound on how deeply the JSON that the program reads may nest. Documents
// are copied, sorted and written by code that descends one call per level, so
// every JSON from outside (the host's files, the services' answers, token
// claims) is measured before it is parsed and refused past the bound.
#pragma once

#include <string_view>

#include "sdk/common/errors/error.h"

namespace sdk::json {

// Far beyond any file or answer of this system, far within the stack.
inline constexpr int kMaxDepth = 512;

class DepthError : public errors::Error {
 public:
  std::string Text() const override;
};

// A DepthError when text opens more than kMaxDepth arrays and objects inside
// one another; everything else about the text is left to the parser.
errors::Err CheckDepth(std::string_view text);

}  // namespace sdk::json

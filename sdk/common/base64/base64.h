// Base64 in the standard and the URL alphabet, with or without padding.
#pragma once

#include <string>
#include <string_view>

#include "sdk/common/errors/error.h"

namespace sdk::base64 {

enum class Alphabet {
  Standard,  // A-Z a-z 0-9 + /
  URL,       // A-Z a-z 0-9 - _
};

// The bytes as base64; with pad, '=' fills the last group to four characters.
std::string Encode(std::string_view bytes, Alphabet alphabet, bool pad);

// The bytes the text stands for. Padded text is whole groups of four with
// '=' (at most two) only at the very end; unpadded text has no '=' and no
// lone character in its last group. A fault is reported as "illegal base64
// data at input byte N", N the offset of the first character at fault.
errors::Result<std::string> Decode(std::string_view text, Alphabet alphabet, bool padded);

}  // namespace sdk::base64

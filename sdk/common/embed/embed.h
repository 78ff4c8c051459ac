// Files compiled into the executable gzip-compressed (cmake/Embed.cmake) and
// inflated only when asked for.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/common/errors/error.h"

namespace sdk::embed {

struct File {
  const char* name;  // always with "/"
  const unsigned char* data;
  std::size_t size;
  std::size_t unpacked_size;
};

// The whole content of a gzip stream; size_hint, the expected size of the
// content, lets it inflate in one step.
errors::Result<std::string> Gunzip(const unsigned char* data, std::size_t size,
                                   std::size_t size_hint = 0);

// The inflated content of the file called name (a backslash counts as "/").
// Errors: "Asset <name> not found"; "Read \"<name>\": <cause>" when the stored
// data does not inflate.
errors::Result<std::string> Asset(const File* files, std::size_t count, std::string_view name);

std::vector<std::string> Names(const File* files, std::size_t count);

}  // namespace sdk::embed

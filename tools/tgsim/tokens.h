// The simulator's new ids and page tokens.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tgsim {

// A random (version 4) UUID.
std::string NewUUID();

// The page token for the item with sequence number seq, and back.
std::string EncodeStart(std::uint64_t seq);
std::optional<std::uint64_t> DecodeStart(const std::string& token);

}  // namespace tgsim

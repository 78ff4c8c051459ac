// The libFuzzer entry of one target; ORBIQ_FUZZ_FUNCTION names it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return ORBIQ_FUZZ_FUNCTION(std::string_view(reinterpret_cast<const char*>(data), size));
}

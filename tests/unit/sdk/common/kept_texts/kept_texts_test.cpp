// What is kept stays as it was kept, block after block, whatever its size.
#include "sdk/common/kept_texts/kept_texts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Where AddressSanitizer runs, whether it would report a read of addr;
// elsewhere the symbol is missing.
extern "C" int __asan_address_is_poisoned(  // NOLINT(bugprone-reserved-identifier)
    const volatile void* addr) __attribute__((weak));

namespace {

using sdk::kept_texts::KeptTexts;

// A text of its own for each seed, marked all along.
std::string Text(std::size_t size, std::size_t seed) {
  std::string text(size, static_cast<char>('a' + seed % 26));
  for (std::size_t i = 0; i < size; i += 997) text[i] = static_cast<char>('A' + (i + seed) % 26);
  return text;
}

// Texts of every size (none, a byte, around a block, past the largest
// block) kept one after another, with room asked between them, read back
// unchanged once all are kept, and again after a move.
TEST(KeptTexts, KeepsEveryTextAsItWasAcrossBlocks) {
  const std::vector<std::size_t> sizes = {0,
                                          1,
                                          15,
                                          KeptTexts::kFirstBlock - 3,
                                          KeptTexts::kFirstBlock,
                                          22000,
                                          KeptTexts::kHugePage + 1,
                                          100,
                                          KeptTexts::kMostBlock + 5,
                                          7};
  KeptTexts kept;
  std::vector<std::string_view> views;
  std::vector<std::uint32_t*> rooms;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    views.push_back(kept.Keep(Text(sizes[i], i)));
    auto* room = static_cast<std::uint32_t*>(kept.Room(3 * sizeof(std::uint32_t)));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(room) % alignof(std::max_align_t), 0u);
    for (std::uint32_t k = 0; k < 3; ++k) room[k] = static_cast<std::uint32_t>(i * 3 + k);
    rooms.push_back(room);
  }
  auto check = [&](const char* when) {
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      ASSERT_EQ(views[i].size(), sizes[i]) << when << ", text " << i;
      EXPECT_TRUE(views[i] == Text(sizes[i], i)) << when << ", text " << i;
      for (std::uint32_t k = 0; k < 3; ++k) EXPECT_EQ(rooms[i][k], i * 3 + k) << when;
    }
  };
  check("kept");
  // The first block is small; past it, blocks are huge-page sized and grow
  // with what was kept: far fewer bytes than twice what was asked.
  EXPECT_GE(kept.Reserved(), KeptTexts::kMostBlock + KeptTexts::kHugePage);
  EXPECT_LE(kept.Reserved(), 2 * (KeptTexts::kMostBlock + KeptTexts::kHugePage * 3));

  KeptTexts moved(std::move(kept));
  check("moved");
  EXPECT_EQ(kept.Reserved(), 0u);  // NOLINT(bugprone-use-after-move): the moved-from state
  KeptTexts assigned;
  assigned.Keep("dropped with the assignment");
  assigned = std::move(moved);
  check("assigned");
}

// Under AddressSanitizer a read past a kept text or a room is reported,
// however many were kept beside it.
TEST(KeptTexts, AReadPastATextIsSeenByTheSanitizer) {
  if (__asan_address_is_poisoned == nullptr) GTEST_SKIP() << "no AddressSanitizer in this build";
  KeptTexts kept;
  const std::string_view first = kept.Keep("gateway-1");
  const std::string_view second = kept.Keep("gateway-2");
  auto* room = static_cast<char*>(kept.Room(12));
  EXPECT_FALSE(__asan_address_is_poisoned(first.data() + first.size() - 1));
  EXPECT_TRUE(__asan_address_is_poisoned(first.data() + first.size()));
  EXPECT_TRUE(__asan_address_is_poisoned(second.data() + second.size()));
  EXPECT_TRUE(__asan_address_is_poisoned(room + 12));
}

}  // namespace

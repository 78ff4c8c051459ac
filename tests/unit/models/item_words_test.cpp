// The words a listing keeps of its items read straight.
#include "models/item_words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Words moved into a caller's room are read back in order, as they were
// before the move; items added after the move follow them.
TEST(ItemWords, MoveToKeepsEveryItemsWordsInOrder) {
  for (std::size_t count : {0, 1, 9, 40, 3000}) {
    models::decode::ItemWords words(3);
    for (std::size_t i = 0; i < count; ++i) {
      std::uint32_t* item = words.Add();
      for (std::uint32_t k = 0; k < 3; ++k) item[k] = static_cast<std::uint32_t>(i * 3 + k);
    }
    ASSERT_EQ(words.Used(), count * 3);
    std::vector<std::uint32_t> room(words.Used() + 1, 0xdead);
    words.MoveTo(room.data());
    EXPECT_EQ(room.back(), 0xdeadu) << "past the room";
    std::uint32_t* added = words.Add();
    for (std::uint32_t k = 0; k < 3; ++k) added[k] = static_cast<std::uint32_t>(count * 3 + k);

    models::decode::ItemWords::Cursor cursor(words);
    std::size_t read = 0;
    for (const std::uint32_t* item = cursor.Peek(); item != nullptr; item = cursor.Peek()) {
      for (std::uint32_t k = 0; k < 3; ++k) ASSERT_EQ(item[k], read * 3 + k) << count;
      ++read;
      cursor.Next();
    }
    EXPECT_EQ(read, count + 1) << count;
  }
}

}  // namespace

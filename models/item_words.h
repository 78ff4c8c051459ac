// What a listing keeps of the items it leaves in their answer's text: the
// words of the items read straight (models/straight.h), and where the list
// stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace models::decode {

// The words that the straight reader keeps of some items: the same number
// for each, in chunks that are never copied as they grow (each twice the
// one before, up to kMostChunkWords), so that the words of a list of a
// million items are held once, and those of a few items take little room.
class ItemWords {
 public:
  ItemWords() = default;
  explicit ItemWords(std::size_t per_item) : per_item_(per_item) {}

  // Room for one more item's words, zeroed; valid until the next call.
  std::uint32_t* Add();
  // Drops the last item's words.
  void DropLast();
  std::size_t size() const { return count_; }
  std::size_t PerItem() const { return per_item_; }
  // The words of every item: size() * PerItem().
  std::size_t Used() const { return count_ * per_item_; }
  // Copies every item's words, in order, into room (Used() words, which
  // must last as long as the words are read) and frees the chunks they
  // were in.
  void MoveTo(std::uint32_t* room);

  // The items' words in the order they were added.
  class Cursor {
   public:
    explicit Cursor(const ItemWords& words) : words_(&words) {}
    // The next item's words, null after the last.
    const std::uint32_t* Peek() const {
      return item_ == words_->count_ ? nullptr : words_->chunks_[chunk_].words + in_chunk_;
    }
    void Next();

   private:
    const ItemWords* words_;
    std::size_t item_ = 0;
    std::size_t chunk_ = 0;
    std::size_t in_chunk_ = 0;  // in words
  };

 private:
  static constexpr std::size_t kFirstChunkWords = 256;
  static constexpr std::size_t kMostChunkWords = 16384;
  struct Chunk {
    std::unique_ptr<std::uint32_t[]> owned;  // null when the words are in a caller's room
    std::uint32_t* words;
    std::size_t size;  // in words, a multiple of per_item_
    std::size_t used;  // in words
  };
  std::size_t per_item_ = 0;
  std::size_t count_ = 0;
  std::vector<Chunk> chunks_;
};

// Where a list's items were left in the text of their document, all of them
// read once: the array from its opening to its closing bracket, how many
// items it holds, and the words kept of those read straight. size 0: none
// left.
struct LeftItems {
  std::size_t at = 0;
  std::size_t size = 0;
  std::size_t count = 0;
  ItemWords words;
  // Whether the words were kept as the answer was checked, in its one
  // pass, rather than in a pass of their own after it.
  bool read_in_check = false;
};

}  // namespace models::decode

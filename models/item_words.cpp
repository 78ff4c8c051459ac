/*
 * Stores fixed-size groups of words in growing chunks and walks them in order.
 */
#include "models/item_words.h"

#include <algorithm>

namespace models::decode {

std::uint32_t* ItemWords::Add() {
  if (chunks_.empty() || chunks_.back().used + per_item_ > chunks_.back().size) {
    // With 10 words per item the first chunk holds 256 / 10 = 25 items, 250 words, and the next 50
    // items. per_item_ must not be 0 here.
    const std::size_t last = chunks_.empty() ? kFirstChunkWords / 2 : chunks_.back().size;
    const std::size_t items =
        std::max<std::size_t>(1, std::min(last * 2, kMostChunkWords) / per_item_);
    // Not zeroed here: Add zeroes each item's words as it hands them out.
    auto owned = std::make_unique_for_overwrite<std::uint32_t[]>(items * per_item_);
    std::uint32_t* words = owned.get();
    chunks_.push_back({std::move(owned), words, items * per_item_, 0});
  }
  Chunk& chunk = chunks_.back();
  std::uint32_t* words = chunk.words + chunk.used;
  std::fill(words, words + per_item_, 0);
  chunk.used += per_item_;
  ++count_;
  return words;
}

void ItemWords::DropLast() {
  chunks_.back().used -= per_item_;
  --count_;
}

void ItemWords::MoveTo(std::uint32_t* room) {
  if (count_ == 0) return;
  std::uint32_t* at = room;
  for (const Chunk& chunk : chunks_) at = std::copy_n(chunk.words, chunk.used, at);
  chunks_.clear();
  // The room is entered as a full chunk, so a later Add opens a new one rather than writing past
  // it.
  chunks_.push_back({nullptr, room, Used(), Used()});
}

void ItemWords::Cursor::Next() {
  ++item_;
  in_chunk_ += words_->per_item_;
  // After the last item the cursor stays put, since no further chunk need exist.
  if (in_chunk_ == words_->chunks_[chunk_].used && item_ != words_->count_) {
    ++chunk_;
    in_chunk_ = 0;
  }
}

}  // namespace models::decode

// Room for what a command keeps until it ends (the answers of a listing
// and what was read of them), taken from the system in blocks that it may
// back with huge pages: thousands of kept items then cost the process a few
// page faults instead of one per 4 kB, which is much of a listing's time
// where a fault is dear (a virtual machine).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace sdk::kept_texts {

class KeptTexts {
 public:
  KeptTexts() = default;
  ~KeptTexts();
  KeptTexts(const KeptTexts&) = delete;
  KeptTexts& operator=(const KeptTexts&) = delete;
  KeptTexts(KeptTexts&& other) noexcept;
  KeptTexts& operator=(KeptTexts&& other) noexcept;

  // size bytes of room, aligned for any word, kept as long as this.
  void* Room(std::size_t size);
  // A copy of text, kept as long as this.
  std::string_view Keep(std::string_view text);
  // The bytes taken from the system so far.
  std::size_t Reserved() const { return reserved_; }

  // The first block is small (what little a short listing keeps touches a
  // few pages of it); the next ones are huge-page sized and aligned, and
  // grow with what was kept, up to kMostBlock.
  static constexpr std::size_t kFirstBlock = std::size_t{256} << 10;
  static constexpr std::size_t kHugePage = std::size_t{2} << 20;
  static constexpr std::size_t kMostBlock = std::size_t{32} << 20;

 private:
  struct Block {
    char* base;
    std::size_t size;
  };
  void Release();

  std::vector<Block> blocks_;
  char* next_ = nullptr;
  std::size_t left_ = 0;
  std::size_t reserved_ = 0;
};

// The platform's side: a block of zeroed memory of size bytes (a multiple
// of align, a power of two and a multiple of the system's page), and where
// the system may back it with huge pages (huge set), at a multiple of
// align; null when the system has none to give.
char* AllocateBlock(std::size_t size, std::size_t align, bool huge);
void FreeBlock(char* block, std::size_t size);

}  // namespace sdk::kept_texts

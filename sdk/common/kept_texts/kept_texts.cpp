#include "sdk/common/kept_texts/kept_texts.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace sdk::kept_texts {

namespace {

constexpr std::size_t kWord = alignof(std::max_align_t);
constexpr std::size_t kPage = 4096;

// Where AddressSanitizer watches the heap, each text and each room is an
// allocation of its own, so that a read past one is caught there, not
// passed over into the next one of a block the system gave.
// (g++ names it __SANITIZE_ADDRESS__, clang only answers __has_feature.)
#if defined(__SANITIZE_ADDRESS__)
#define ORBIQ_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORBIQ_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef ORBIQ_ADDRESS_SANITIZER
constexpr bool kEachOnTheHeap = true;
#else
constexpr bool kEachOnTheHeap = false;
#endif

std::size_t RoundUp(std::size_t size, std::size_t unit) {
  return (size + unit - 1) / unit * unit;
}

}  // namespace

KeptTexts::~KeptTexts() {
  Release();
}

// Emptying other leaves it no blocks, so its destructor frees nothing that now belongs here.
KeptTexts::KeptTexts(KeptTexts&& other) noexcept
    : blocks_(std::exchange(other.blocks_, {})),
      next_(std::exchange(other.next_, nullptr)),
      left_(std::exchange(other.left_, 0)),
      reserved_(std::exchange(other.reserved_, 0)) {}

KeptTexts& KeptTexts::operator=(KeptTexts&& other) noexcept {
  if (this != &other) {
    Release();
    blocks_ = std::exchange(other.blocks_, {});
    next_ = std::exchange(other.next_, nullptr);
    left_ = std::exchange(other.left_, 0);
    reserved_ = std::exchange(other.reserved_, 0);
  }
  return *this;
}

void KeptTexts::Release() {
  for (const Block& block : blocks_) {
    if (kEachOnTheHeap) {
      delete[] block.base;
    } else {
      FreeBlock(block.base, block.size);
    }
  }
  blocks_.clear();
}

void* KeptTexts::Room(std::size_t size) {
  if (kEachOnTheHeap) {
    // Zeroed, as the system's blocks are.
    char* base = new char[std::max<std::size_t>(size, 1)]();
    blocks_.push_back({base, size});
    reserved_ += size;
    return base;
  }
  const std::size_t rounded = RoundUp(std::max<std::size_t>(size, 1), kWord);
  if (rounded < size) throw std::bad_alloc();  // size was near the top of size_t
  if (rounded > left_) {
    // A block past the first is as large as all kept before it (so that
    // blocks are few), huge-page sized, and holds what is asked.
    const bool first = blocks_.empty();
    const std::size_t unit = first ? kPage : kHugePage;
    if (rounded > SIZE_MAX - unit) throw std::bad_alloc();
    const std::size_t wanted =
        first ? kFirstBlock : std::min(std::max(reserved_, kHugePage), kMostBlock);
    const std::size_t block = RoundUp(std::max(wanted, rounded), unit);
    char* base = AllocateBlock(block, unit, !first);
    if (base == nullptr) throw std::bad_alloc();
    blocks_.push_back({base, block});
    reserved_ += block;
    next_ = base;
    left_ = block;
  }
  void* room = next_;
  next_ += rounded;
  left_ -= rounded;
  return room;
}

std::string_view KeptTexts::Keep(std::string_view text) {
  if (text.empty()) return {};
  auto* room = static_cast<char*>(Room(text.size()));
  std::memcpy(room, text.data(), text.size());
  return {room, text.size()};
}

}  // namespace sdk::kept_texts

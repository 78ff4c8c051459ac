#include <sys/mman.h>

#include <cstdint>

#include "sdk/common/kept_texts/kept_texts.h"

namespace sdk::kept_texts {

char* AllocateBlock(std::size_t size, std::size_t align, bool huge) {
  // A huge block is mapped with room to spare, then trimmed to the aligned
  // block: the system backs a range with a huge page only where it is
  // aligned to one. Any mapping is aligned to the page.
  const std::size_t spare = huge ? align : 0;
  if (size > SIZE_MAX - spare) return nullptr;
  void* mapped =
      mmap(nullptr, size + spare, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  auto* start = static_cast<char*>(mapped);
  if (!huge) return start;
  const std::size_t head = (align - reinterpret_cast<std::uintptr_t>(start) % align) % align;
  if (head != 0) munmap(start, head);
  if (spare - head != 0) munmap(start + head + size, spare - head);
  char* block = start + head;
#ifdef MADV_HUGEPAGE
  // Only advice: a system without huge pages, or with them turned off,
  // backs the block with ordinary pages.
  madvise(block, size, MADV_HUGEPAGE);
#endif
  return block;
}

void FreeBlock(char* block, std::size_t size) {
  munmap(block, size);
}

}  // namespace sdk::kept_texts

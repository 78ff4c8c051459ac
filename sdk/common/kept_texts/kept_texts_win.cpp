#include <windows.h>

#include "sdk/common/kept_texts/kept_texts.h"

namespace sdk::kept_texts {

// Windows gives large pages only to a process that holds the right to lock
// memory, so blocks are of ordinary pages, needing no alignment.
char* AllocateBlock(std::size_t size, std::size_t, bool) {
  return static_cast<char*>(VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
}

void FreeBlock(char* block, std::size_t) {
  VirtualFree(block, 0, MEM_RELEASE);
}

}  // namespace sdk::kept_texts

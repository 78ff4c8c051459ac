/*
 * Carries text and error codes across the border to the Windows API, leaving the treatment of
 * malformed text to the utf8 functions.
 */
#include "sdk/common/windows/system.h"

#include <windows.h>

#include <cerrno>

#include "sdk/common/utf8/utf8.h"

namespace sdk::windows {

// wchar_t is a UTF-16 unit on Windows.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::wstring Widen(std::string_view text) {
  const std::u16string wide = utf8::ToUtf16(text);
  return std::wstring(wide.begin(), wide.end());
}

// Views the caller's units in place, which relies on the size assertion above; FromUtf16 then
// builds a new string.
std::string Narrow(std::wstring_view text) {
  return utf8::FromUtf16(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

int ErrnoFromSystemError(unsigned long code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    // Codes without a closer match end here, and so does 0, so call this only after a failure.
    default:
      return EIO;
  }
}

}  // namespace sdk::windows

// Helpers of the Windows side of the platform units (the *_win.cpp files):
// the system takes text as UTF-16 where everything in this program is UTF-8,
// and reports failures as its own error numbers.
#pragma once

#include <string>
#include <string_view>

namespace sdk::windows {

// UTF-8 to UTF-16 and back (utf8::ToUtf16, utf8::FromUtf16 for wchar_t).
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

// The C library's error number (ENOENT, EACCES, ...) closest to a Windows
// error code, so that portable code tests one kind of number.
int ErrnoFromSystemError(unsigned long code);

}  // namespace sdk::windows

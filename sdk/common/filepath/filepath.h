// Lexical path handling in the platform's own syntax: "/" on POSIX systems;
// on Windows "\" (with "/" accepted as well), drive letters ("C:") and UNC
// shares ("\\server\share"). Both syntaxes are available on every system so
// each can be tested everywhere.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace sdk::filepath {

enum class Style { kPosix, kWindows };

// The syntax of the system the executable was built for (filepath_posix.cpp,
// filepath_win.cpp).
extern const Style kNative;

char Separator(Style style = kNative);
// The characters that separate elements: "/" or "\/".
std::string_view Separators(Style style = kNative);

// The length of the leading volume name: "C:" or "\\server\share" on
// Windows; always 0 on POSIX.
std::size_t VolumeNameLength(std::string_view path, Style style = kNative);

// The shortest path naming the same file by lexical processing alone: the
// volume name kept, separators turned into the platform's own, no doubled or
// trailing separators, no "." elements, ".." resolved where it follows a
// name; "." for an empty path.
std::string Clean(std::string_view path, Style style = kNative);

// The non-empty elements joined with the separator and cleaned; "" when all
// are empty. A drive name alone ("C:") is joined without a separator, as it
// names the drive's current directory.
std::string Join(std::initializer_list<std::string_view> elements, Style style = kNative);

}  // namespace sdk::filepath

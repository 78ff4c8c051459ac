// The number of terminal columns a text takes.
#pragma once

#include <cstddef>
#include <string_view>

namespace sdk::terminal {

// East Asian wide and fullwidth characters count two, combining marks and
// NUL none, characters of ambiguous East Asian width two on a console with an
// East Asian code page (SetAmbiguousWide), every other character one. Bytes
// that are no valid UTF-8 count one each.
std::size_t DisplayWidth(std::string_view text);

// Whether a console with this output code page shows characters of
// ambiguous East Asian width two columns wide: Japanese, Simplified and
// Traditional Chinese, Korean.
bool IsEastAsianCodePage(unsigned code_page);

// Decided once at start from the console's output code page.
void SetAmbiguousWide(bool wide);

}  // namespace sdk::terminal

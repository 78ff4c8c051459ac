// The number of terminal columns a text takes.
#pragma once

#include <cstddef>
#include <string_view>

namespace sdk::terminal {

// East Asian wide and fullwidth characters count two, combining marks and
// NUL none, every other character one (characters of ambiguous width too:
// they count two only on consoles with an East Asian code page, which this
// system does not have). Bytes that are no valid UTF-8 count one each.
std::size_t DisplayWidth(std::string_view text);

}  // namespace sdk::terminal

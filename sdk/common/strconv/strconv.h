// Text <-> value conversions with Go's strconv rules, which the host's files
// and the command line rely on.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace strconv {

// 1, t, T, TRUE, true, True are true; 0, f, F, FALSE, false, False are
// false; any other text is no boolean.
std::optional<bool> ParseBool(std::string_view text);

// The fewest digits that read back as the same double, in plain decimal
// notation without an exponent (3, 2.5, 1 followed by 21 zeros).
std::string FormatFloatPlain(double value);

// The fewest digits that read back as the same double, as a JSON encoder
// writes them: plain notation from 1e-6 up to 1e21, exponent form outside
// (1e+21, 1e-7). NaN and infinities have no JSON form and give "null".
std::string FormatFloatJSON(double value);

}  // namespace strconv

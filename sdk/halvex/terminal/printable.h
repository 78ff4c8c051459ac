// Text from outside (the services' answers, the host's files, the user's
// arguments) made safe to show: a control character passed raw would let a
// hostile or spoofed service clear the screen, retitle the window, plant a
// hyperlink or forge a line of output.
#pragma once

#include <string>
#include <string_view>

namespace sdk::terminal {

// text with every control character other than the line feed and the tab
// written as a visible escape, as Go quotes it: \a \b \f \r \v, \x00 to \x1f
// and \x7f for the rest of C0 and DEL, \u0080 to \u009f for C1. Everything
// else, invalid UTF-8 included, is kept.
std::string Printable(std::string_view text);

// Printable(text), made of text itself when nothing in it needs an escape:
// for texts that may be as large as an answer.
std::string MakePrintable(std::string text);

// The same, except that the colour codes of this program's colour functions
// are kept while colour is on: for cells that a caller coloured on purpose.
std::string PrintableKeepingColors(std::string_view text);

// Whether text holds no byte below 0x20 (line breaks and tabs too), no DEL
// and no 0xc2 (the first byte of U+0080 to U+00BF): such a text is one line
// that Printable and PrintableKeepingColors give back as it is. Looked at
// eight bytes at a time, for the cells of long listings.
bool IsPlainLine(std::string_view text);

// PrintableKeepingColors(text) appended to out.
void AppendPrintableKeepingColors(std::string& out, std::string_view text);

}  // namespace sdk::terminal

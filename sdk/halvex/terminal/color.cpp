/*
 * Decides whether colour is used and wraps messages in escape codes accordingly. Init prepares the
 * streams and character widths, then InitColorSupport probes standard output and stores
 * ColorsEnabled's answer in colors_on. Colorize and the named colour functions read only that
 * stored switch, so before initialisation they return plain text.
 */
#include "sdk/halvex/terminal/color.h"

#include <cstdlib>

#include "sdk/halvex/env.h"
#include "sdk/halvex/terminal/console.h"
#include "sdk/halvex/terminal/width.h"

namespace sdk::terminal {

std::string UserAskedForColors;
bool TerminalSupportsColors = false;

namespace {

bool colors_on = false;

}  // namespace

bool ColorsEnabled() {
  const std::string env = halvex::EnvColor.Get();
  // The environment outranks UserAskedForColors: "false" there beats a "true" here, and "true"
  // beats a "false". With neither set to one of these words, TerminalSupportsColors decides.
  bool user_did_not_disable = env != "false" && (UserAskedForColors != "false" || env == "true");
  bool user_enabled = UserAskedForColors == "true" || env == "true";
  return user_did_not_disable && (user_enabled || TerminalSupportsColors);
}

void InitColorSupport() {
  TerminalSupportsColors = IsTerminal(1);
  colors_on = ColorsEnabled();
}

void Init() {
  PrepareStandardStreams();
  SetAmbiguousWide(IsEastAsianCodePage(OutputCodePage()));
  InitColorSupport();
}

bool ColorsOn() {
  return colors_on;
}

void SetColorsForTesting(bool on) {
  colors_on = on;
}

std::string Colorize(std::string_view message, std::string_view attributes) {
  if (!colors_on) return std::string(message);
  std::string out;
  // The 7 counts the fixed bytes: two for ESC[, one for m and four for ESC[0m.
  out.reserve(message.size() + attributes.size() + 7);
  out += "\x1b[";
  out += attributes;
  out += 'm';
  out += message;
  out += "\x1b[0m";
  return out;
}

std::string HeaderColor(std::string_view m) {
  return Colorize(m, "1");
}
std::string CommandColor(std::string_view m) {
  return Colorize(m, "33;1");
}
std::string FailureColor(std::string_view m) {
  return Colorize(m, "31;1");
}
std::string SuccessColor(std::string_view m) {
  return Colorize(m, "32;1");
}
std::string EntityNameColor(std::string_view m) {
  return Colorize(m, "36;1");
}
std::string PromptColor(std::string_view m) {
  return Colorize(m, "36;1");
}
std::string TableContentHeaderColor(std::string_view m) {
  return Colorize(m, "36;1");
}
std::string WarningColor(std::string_view m) {
  return Colorize(m, "35;1");
}

}  // namespace sdk::terminal

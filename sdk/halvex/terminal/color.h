// Colour escape codes and the one decision, made at start, whether they are
// written at all.
#pragma once

#include <string>
#include <string_view>

namespace sdk::terminal {

// A colour preference an embedding program may set before InitColorSupport;
// this plugin never sets it.
extern std::string UserAskedForColors;

// Whether standard output is an interactive console; set by InitColorSupport.
extern bool TerminalSupportsColors;

// Decides once whether colour is on (from NIMBO_COLOR / HALVEX_COLOR and
// whether standard output is a console). Runs at start, before any
// configuration is read; nothing changes the decision afterwards.
void InitColorSupport();

// Sets the terminal unit's process-wide values once, at start and before any
// configuration is read: whether standard output is a terminal, then the
// colour switch. (Output() and ErrOutput() are built on first use.)
void Init();

// The decision InitColorSupport would take now.
bool ColorsEnabled();

// Whether colour codes are written: the decision taken at start.
bool ColorsOn();

// Forces the switch; for tests.
void SetColorsForTesting(bool on);

// ESC[<attributes>m, the message and ESC[0m when colour is on; the message
// unchanged when it is off.
std::string Colorize(std::string_view message, std::string_view attributes);

std::string HeaderColor(std::string_view message);              // bold
std::string CommandColor(std::string_view message);             // yellow, bold
std::string FailureColor(std::string_view message);             // red, bold
std::string SuccessColor(std::string_view message);             // green, bold
std::string EntityNameColor(std::string_view message);          // cyan, bold
std::string PromptColor(std::string_view message);              // cyan, bold
std::string TableContentHeaderColor(std::string_view message);  // cyan, bold
std::string WarningColor(std::string_view message);             // magenta, bold

// The message with every colour escape code removed.
std::string Decolorize(std::string_view message);

}  // namespace sdk::terminal

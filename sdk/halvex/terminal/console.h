// What differs between operating systems in the terminal: whether a file is an
// interactive console, and reading a line without echo.
#pragma once

#include <string>

#include "sdk/common/errors/error.h"

namespace sdk::terminal {

bool IsTerminal(int fd);

// Reads one line from the console fd without echoing it: carriage returns are
// dropped, a line feed ends the line and so does the end of input once
// something was typed. The line comes back as typed. While it reads, an
// interrupt (Ctrl+C) restores the console and ends the process with status 2.
// When the console's mode cannot be read, that error is returned and nothing
// is read.
errors::Result<std::string> ReadPassword(int fd);

}  // namespace sdk::terminal

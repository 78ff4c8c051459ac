// What differs between operating systems in the terminal: whether a file is an
// interactive console, the standard streams, the console's code page and
// reading a line without echo.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "sdk/common/errors/error.h"

namespace sdk::terminal {

bool IsTerminal(int fd);

// Puts the standard streams in the state the program expects: bytes written
// go out unchanged (no line feed turned into carriage return and line feed).
// Runs at start; running it again changes nothing.
void PrepareStandardStreams();

// The stream the UI writes to for standard output (fd 1) or standard error
// (fd 2): the descriptor itself, or on a Windows console a writer that hands
// it the text as UTF-16 and, when the console does not interpret ANSI
// sequences, turns colour codes into its text attributes.
std::ostream& StandardStream(int fd);
// The stream StandardStream keeps for fd, made anew for any descriptor.
std::unique_ptr<std::ostream> NewStandardStream(int fd);

// The console's output code page; 0 where consoles have none.
unsigned OutputCodePage();

// Reads one line from the console fd without echoing it: carriage returns are
// dropped, a line feed ends the line and so does the end of input once
// something was typed. The line comes back as typed. While it reads, an
// interrupt (Ctrl+C) restores the console and ends the process with status 2.
// When the console's mode cannot be read, that error is returned and nothing
// is read.
errors::Result<std::string> ReadPassword(int fd);

}  // namespace sdk::terminal

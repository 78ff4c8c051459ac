// The terminal interface through which commands write messages, the green
// "OK" and red "FAILED" lines, tables and questions.
#pragma once

#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/common/errors/error.h"
#include "sdk/common/fmt/fmt.h"
#include "sdk/halvex/terminal/color.h"
#include "sdk/halvex/terminal/prompt.h"
#include "sdk/halvex/terminal/streams.h"
#include "sdk/halvex/terminal/table.h"

namespace sdk::terminal {

using Args = std::vector<fmt::Arg>;

class UI {
 public:
  virtual ~UI() = default;
  // One line on Out: the format expanded with args, or written as it is
  // when there are none.
  virtual void Say(std::string_view format, const Args& args = {}) = 0;
  // The expanded format in the warning colour, as one line on Out.
  virtual void Warn(std::string_view format, const Args& args = {}) = 0;
  // The translated "OK" in the success colour, on Out.
  virtual void Ok() = 0;
  // On ErrOut: the translated "FAILED" in the failure colour, the message
  // (formed as by Say) and an empty line.
  virtual void Failed(std::string_view format, const Args& args = {}) = 0;
  // A question on In/Out; options may be null.
  virtual terminal::Prompt Prompt(std::string message, const PromptOptions* options) = 0;
  virtual terminal::Prompt ChoicesPrompt(std::string message, std::vector<std::string> choices,
                                         const PromptOptions* options) = 0;
  // Asked once, no default shown.
  virtual errors::Result<std::string> Ask(std::string_view format, const Args& args = {}) = 0;
  virtual errors::Result<std::string> AskForPassword(std::string_view format,
                                                     const Args& args = {}) = 0;
  // Yes or no, default no.
  virtual errors::Result<bool> Confirm(std::string_view format, const Args& args = {}) = 0;
  virtual errors::Result<bool> ConfirmWithDefault(bool default_value, std::string_view format,
                                                  const Args& args = {}) = 0;
  // The index of the chosen text in choices; -1 with the error, or -1 and
  // no error when nothing was chosen.
  virtual errors::Result<int> SelectOne(const std::vector<std::string>& choices,
                                        std::string_view format, const Args& args = {}) = 0;
  virtual std::unique_ptr<terminal::Table> Table(std::vector<std::string> headers) = 0;
  // Out itself, for output that bypasses the line operations.
  virtual std::ostream& Writer() = 0;
};

// The UI on the three streams, which must outlive it.
std::unique_ptr<UI> NewUI(Reader& in, std::ostream& out, std::ostream& err_out);

// The UI on standard input, Output() and ErrOutput().
std::unique_ptr<UI> NewStdUI();

}  // namespace sdk::terminal

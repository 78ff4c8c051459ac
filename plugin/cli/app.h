// The command-line parser: selects a command by name or alias, reorders and
// parses its options, prints help through templates, and turns the command's
// error into the process's exit status.
#pragma once

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "plugin/cli/command.h"
#include "sdk/common/errors/error.h"

namespace plugin::cli {

// An error that carries an exit status: the parser prints its message, when
// not empty, as one line on the error stream and ends with that status.
class ExitError : public sdk::errors::Error {
 public:
  ExitError(std::string message, int code) : message_(std::move(message)), code_(code) {}
  std::string Text() const override { return message_; }
  int ExitCode() const { return code_; }

 private:
  std::string message_;
  int code_;
};

sdk::errors::Err NewExitError(std::string message, int code);

// Exit statuses of the parser's own complaints.
inline constexpr int kExitUsage = 2;      // a rejected option or a missing value
inline constexpr int kExitNoCommand = 3;  // no command of that name

class App;

// What an action sees of the command line it runs for.
class Context {
 public:
  Context(App& app, const Command& command) : app_(app), command_(command) {}

  // The positional arguments, in order.
  const std::vector<std::string>& Args() const { return args_; }
  // Whether the option was given, also with an empty value.
  bool IsSet(const std::string& name) const;
  // The option's text ("" when not given).
  std::string String(const std::string& name) const;
  bool Bool(const std::string& name) const;

  App& app() const { return app_; }
  const Command& command() const { return command_; }

 private:
  friend class App;
  App& app_;
  const Command& command_;
  std::vector<std::string> args_;
  std::map<std::string, std::string> values_;  // by every name of the option
};

// Renders a help template with its data to out.
using HelpPrinterFunc =
    std::function<void(std::ostream& out, const std::string& templ, const nlohmann::json& data)>;

// What becomes of a rendered help text before it is printed.
using HelpFilterFunc = std::function<std::string(std::string text)>;
// A help text rendered ahead of the run for topic ("" the application's
// help, else a command's name), as HelpPrinter renders it before HelpFilter;
// an empty view when there is none.
using RenderedHelpFunc = std::function<std::string_view(std::string_view topic)>;

// Process-wide help settings, set before the application runs. HelpFilter
// and RenderedHelp may stay empty: the text is printed as rendered, and
// rendered at the run.
extern std::string CommandHelpTemplate;
extern std::string AppHelpTemplate;
extern HelpPrinterFunc HelpPrinter;
extern HelpFilterFunc HelpFilter;
extern RenderedHelpFunc RenderedHelp;

// Pads the tab-separated cells of each run of consecutive lines that hold a
// tab to the width of the widest cell of their column plus two blanks.
std::string AlignTabs(const std::string& text);

class App {
 public:
  std::string Name;
  std::string Usage;
  std::string Version;
  std::vector<Command> Commands;
  std::ostream* Writer;
  std::ostream* ErrWriter;

  App();

  // arguments[0] is the program's name. Returns the exit status.
  int Run(const std::vector<std::string>& arguments);

  void ShowAppHelp();
  // Prints the help of the command with that name or alias; an exit error
  // with status 3 when there is none.
  sdk::errors::Err ShowCommandHelp(const std::string& name);
  const Command* FindCommand(const std::string& name) const;

  // The help of command (null: the application's) rendered by HelpPrinter
  // from its template, before HelpFilter.
  std::string RenderHelp(const Command* command) const;

 private:
  // Prints the help of command (null: the application's): the text
  // RenderedHelp holds for it, else the one rendered now, through HelpFilter.
  void PrintHelp(const Command* command);
  int RunCommand(const Command& command, const std::vector<std::string>& args);
  int HandleExitCoder(const sdk::errors::Err& err);
};

}  // namespace plugin::cli

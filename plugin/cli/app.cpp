/*
 * Runs a command-line program: it parses options, finds the command, calls its action and turns
 * the outcome into an exit code. Run reads only the options ahead of the command name; RunCommand
 * takes the rest, has ReorderArgs bring options to the front and ParseFlags read them, and hands
 * the result to the action in a Context. Help goes through PrintHelp, which uses the templates and
 * hooks held in the globals below, so these have to be set before Run is called.
 */
#include "plugin/cli/app.h"

#include <optional>
#include <sstream>

#include "sdk/common/strconv/strconv.h"
#include "sdk/common/text_template/template.h"
#include "sdk/halvex/terminal/printable.h"
#include "sdk/halvex/terminal/streams.h"

namespace plugin::cli {

namespace {

// Renders the template and aligns its tabbed columns. A template that fails
// prints nothing: there is nothing better to show.
void DefaultHelpPrinter(std::ostream& out, const std::string& templ, const nlohmann::json& data) {
  auto rendered = sdk::text_template::Render(templ, data);
  if (rendered.ok()) out << AlignTabs(rendered.value);
}

}  // namespace

std::string CommandHelpTemplate;
std::string AppHelpTemplate;
// This one is called without a test, so it must not be left empty; HelpFilter and RenderedHelp are
// tested first and may be.
HelpPrinterFunc HelpPrinter = DefaultHelpPrinter;
HelpFilterFunc HelpFilter;
RenderedHelpFunc RenderedHelp;

namespace {

const Flag kHelpFlag = BoolFlag("help, h", "show help");
const Flag kVersionFlag = BoolFlag("version, v", "print the version");

// The first flag with the name wins. The pointer leads into flags and is good only while that
// vector is unchanged.
const Flag* FindFlag(const std::vector<Flag>& flags, const std::string& name) {
  for (const auto& flag : flags) {
    for (const auto& n : flag.Names()) {
      if (n == name) return &flag;
    }
  }
  return nullptr;
}

// The option's name as written: "-x", "--x" or "-x=1" give "x".
std::string OptionName(const std::string& arg) {
  std::size_t dashes = arg.rfind("--", 0) == 0 ? 2 : 1;
  std::string name = arg.substr(dashes);
  // Without a "=", find gives npos and substr keeps the whole name.
  return name.substr(0, name.find('='));
}

// Options move in front of the positional arguments so that they may follow
// them. An option without "=" takes the next argument along as its value,
// unless that begins with "-" or the option is boolean: a boolean option
// never takes the next argument, so "G -f C" keeps the positional order G C.
std::vector<std::string> ReorderArgs(const std::vector<Flag>& flags,
                                     const std::vector<std::string>& args) {
  // With a boolean f and an option num that takes a value, "G --num 5 -f C" becomes "--num 5 -f G
  // C": num keeps its 5, and f leaves C among the positional arguments.
  std::vector<std::string> options, rest;
  bool next_may_be_value = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      // The "--" is carried along with what follows it, so that ParseFlags still leaves a later
      // "-x" among the positional arguments.
      rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      break;
    }
    if (next_may_be_value && arg.rfind("-", 0) != 0) {
      next_may_be_value = false;
      options.push_back(arg);
    } else if (arg.size() > 1 && arg[0] == '-') {
      options.push_back(arg);
      const Flag* flag = FindFlag(flags, OptionName(arg));
      bool is_bool = flag != nullptr && flag->IsBool();
      // An option not found in flags is taken to want a value; reporting it is left to ParseFlags.
      next_may_be_value = !is_bool && arg.find('=') == std::string::npos;
    } else {
      next_may_be_value = false;
      rest.push_back(arg);
    }
  }
  options.insert(options.end(), rest.begin(), rest.end());
  return options;
}

struct ParseResult {
  std::map<std::string, std::string> values;  // by every name of each option given
  std::vector<std::string> positional;
  std::optional<std::string> error;
};

// Parses options up to the first positional argument or "--": -name, --name,
// -name=value, --name value; a boolean option is true unless given "=false".
ParseResult ParseFlags(const std::vector<Flag>& flags, const std::vector<std::string>& args) {
  // An error returns at once with whatever was read so far, so callers must look at error before
  // the values.
  ParseResult result;
  std::size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An empty argument and a lone "-" end the options too. Past this line there are at least two
    // characters, which the look at arg[1] below needs.
    if (arg.size() < 2 || arg[0] != '-') break;
    if (arg == "--") {
      // Steps over the "--" so that it does not become the first positional argument.
      ++i;
      break;
    }
    std::size_t dashes = arg[1] == '-' ? 2 : 1;
    std::string name = arg.substr(dashes);
    // Refuses forms such as "---x" and "-=1", which leave no usable name.
    if (name.empty() || name[0] == '-' || name[0] == '=') {
      result.error = "bad flag syntax: " + arg;
      return result;
    }
    // Tells "-x=", where an empty value was given, from "-x", where none was. Only the first "="
    // splits, so "--q=a=b" gives q the value "a=b".
    std::optional<std::string> value;
    if (auto eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    const Flag* flag = FindFlag(flags, name);
    if (flag == nullptr) {
      result.error = "flag provided but not defined: -" + name;
      return result;
    }
    std::string text;
    if (flag->IsBool()) {
      if (value) {
        auto parsed = sdk::strconv::ParseBool(*value);
        if (!parsed) {
          result.error = "invalid boolean value \"" + *value + "\" for -" + name + ": parse error";
          return result;
        }
        // Every accepted spelling is stored as "true" or "false", because Context::Bool and the
        // help and version checks compare with "true" exactly.
        text = *parsed ? "true" : "false";
      } else {
        text = "true";
      }
    } else if (value) {
      text = *value;
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it looks like, so "-n -5" gives n the value "-5". The
      // increment keeps the loop from reading it again as an option.
      text = args[++i];
    } else {
      result.error = "flag needs an argument: -" + name;
      return result;
    }
    // Stored under all its names, so an action may ask by any of them. An option given twice keeps
    // its last value.
    for (const auto& n : flag->Names()) result.values[n] = text;
  }
  result.positional.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  return result;
}

nlohmann::json CommandHelpData(const Command& command) {
  nlohmann::json flags = nlohmann::json::array();
  // The help option does not show up here, since RunCommand adds it only to its own copy of the
  // flags.
  for (const auto& flag : command.Flags) flags.push_back(flag.String());
  return {{"Name", command.Name},
          {"Aliases", command.Aliases},
          {"Description", command.Description},
          {"Usage", command.Usage},
          {"VisibleFlags", flags}};
}

}  // namespace

sdk::errors::Err NewExitError(std::string message, int code) {
  return std::make_shared<ExitError>(std::move(message), code);
}

bool Context::IsSet(const std::string& name) const {
  // True for any option that was given, "-x=false" included; Bool is what tells its value.
  return values_.count(name) > 0;
}

std::string Context::String(const std::string& name) const {
  auto it = values_.find(name);
  return it == values_.end() ? "" : it->second;
}

bool Context::Bool(const std::string& name) const {
  // An option that was not given reads as an empty string and so as false.
  return String(name) == "true";
}

App::App() : Writer(&sdk::terminal::Output()), ErrWriter(&sdk::terminal::ErrOutput()) {}

const Command* App::FindCommand(const std::string& name) const {
  for (const auto& command : Commands) {
    if (command.HasName(name)) return &command;
  }
  return nullptr;
}

void App::ShowAppHelp() {
  PrintHelp(nullptr);
}

sdk::errors::Err App::ShowCommandHelp(const std::string& name) {
  const Command* command = FindCommand(name);
  // The error is only returned, not printed; HandleExitCoder is what would show it.
  if (command == nullptr) return NewExitError("No help topic for '" + name + "'", kExitNoCommand);
  PrintHelp(command);
  return nullptr;
}

std::string App::RenderHelp(const Command* command) const {
  // Rendered into a string first, so that HelpFilter can see the whole text before any of it is
  // written.
  std::ostringstream text;
  if (command != nullptr) {
    HelpPrinter(text, CommandHelpTemplate, CommandHelpData(*command));
    return text.str();
  }
  nlohmann::json commands = nlohmann::json::array();
  for (const auto& each : Commands) {
    commands.push_back({{"Name", each.Name},
                        {"Aliases", each.Aliases},
                        {"Description", each.Description},
                        {"Usage", each.Usage}});
  }
  // Both lists are the same: no command is held back from VisibleCommands.
  nlohmann::json data = {{"Name", Name},
                         {"Usage", Usage},
                         {"Version", Version},
                         {"Commands", commands},
                         {"VisibleCommands", commands}};
  HelpPrinter(text, AppHelpTemplate, data);
  return text.str();
}

void App::PrintHelp(const Command* command) {
  // The hook is asked first, with an empty name standing for the application's own help. An empty
  // answer means it has no text ready, and the help is rendered here instead.
  const std::string_view ahead =
      RenderedHelp ? RenderedHelp(command != nullptr ? command->Name : "") : std::string_view();
  std::string text = ahead.empty() ? RenderHelp(command) : std::string(ahead);
  if (HelpFilter) text = HelpFilter(std::move(text));
  *Writer << text;
  Writer->flush();
}

int App::HandleExitCoder(const sdk::errors::Err& err) {
  // Only an ExitError is printed and sets the code. A null err stays null through the cast and
  // gives 0.
  if (auto* exit = dynamic_cast<const ExitError*>(err.get())) {
    // The text may quote the user's arguments or a fault's description, and
    // may be coloured on purpose.
    if (!exit->Text().empty()) {
      *ErrWriter << sdk::terminal::PrintableKeepingColors(exit->Text()) << "\n";
    }
    return exit->ExitCode();
  }
  return 0;
}

int App::Run(const std::vector<std::string>& arguments) {
  // Drops the program's name. The test keeps an empty vector from being stepped past its end.
  std::vector<std::string> args(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end());
  // Parsing stops at the command's name, so in "app list -x" the "-x" is left for RunCommand,
  // which knows the command's own options.
  ParseResult parsed = ParseFlags({kVersionFlag}, args);
  if (parsed.error) {
    *Writer << "Incorrect Usage. " << sdk::terminal::Printable(*parsed.error) << "\n\n";
    ShowAppHelp();
    return kExitUsage;
  }
  if (parsed.values.count("version")) {
    // With "--version=false" the run goes on as if the option had not been given.
    if (parsed.values["version"] == "true") {
      *Writer << Name << " version " << Version << "\n";
      return 0;
    }
  }
  if (parsed.positional.empty()) {
    ShowAppHelp();
    return 0;
  }
  const std::string& name = parsed.positional.front();
  const Command* command = FindCommand(name);
  if (command == nullptr) {
    return HandleExitCoder(NewExitError("No help topic for '" + name + "'", kExitNoCommand));
  }
  return RunCommand(
      *command, std::vector<std::string>(parsed.positional.begin() + 1, parsed.positional.end()));
}

int App::RunCommand(const Command& command, const std::vector<std::string>& args) {
  std::vector<Flag> flags = command.Flags;
  // Added last, so a command's own flag named "h" is found before this one.
  flags.push_back(kHelpFlag);
  // Both steps get the same flags, so they agree on which options are boolean and which take the
  // next argument.
  ParseResult parsed = ParseFlags(flags, ReorderArgs(flags, args));
  if (parsed.error) {
    *Writer << "Incorrect Usage: " << sdk::terminal::Printable(*parsed.error) << "\n\n";
    ShowCommandHelp(command.Name);
    return kExitUsage;
  }
  // Checked after the error, so "-h" beside an undefined option still ends as incorrect usage.
  // When help is shown, the action does not run.
  if (parsed.values.count("help") && parsed.values["help"] == "true") {
    ShowCommandHelp(command.Name);
    return 0;
  }
  Context context(*this, command);
  context.args_ = std::move(parsed.positional);
  context.values_ = std::move(parsed.values);
  // A command without an action succeeds and does nothing.
  if (!command.Action) return 0;
  return HandleExitCoder(command.Action(context));
}

// Neighbouring lines that hold tabs form a block, and each of its columns is padded to its widest
// cell plus two spaces. "a", tab, "x" above "long", tab, "y" gives a column 4 wide, so "a" is
// followed by 5 spaces and "long" by 2. A line without a tab passes unchanged and ends the block,
// so blocks are measured apart.
std::string AlignTabs(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The "<=" lets a text that ends in a line break give one last empty line, which is what puts
  // that break back in the output.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  auto cells_of = [](const std::string& line) {
    std::vector<std::string> cells;
    std::size_t from = 0, tab;
    while ((tab = line.find('\t', from)) != std::string::npos) {
      cells.push_back(line.substr(from, tab - from));
      from = tab + 1;
    }
    cells.push_back(line.substr(from));
    return cells;
  };
  std::string out;
  for (std::size_t i = 0; i < lines.size();) {
    if (lines[i].find('\t') == std::string::npos) {
      out += lines[i];
      if (++i < lines.size()) out += '\n';
      continue;
    }
    std::size_t run_end = i;
    std::vector<std::size_t> widths;
    std::vector<std::vector<std::string>> rows;
    for (; run_end < lines.size() && lines[run_end].find('\t') != std::string::npos; ++run_end) {
      rows.push_back(cells_of(lines[run_end]));
      const auto& cells = rows.back();
      // The last cell of a line is not measured, as no column follows it to be aligned.
      for (std::size_t c = 0; c + 1 < cells.size(); ++c) {
        if (widths.size() <= c) widths.push_back(0);
        widths[c] = std::max(widths[c], cells[c].size());
      }
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const auto& cells = rows[r];
      for (std::size_t c = 0; c + 1 < cells.size(); ++c) {
        out += cells[c];
        // Cannot go below zero, because the column's width is at least the size of each cell
        // measured into it.
        out.append(widths[c] + 2 - cells[c].size(), ' ');
      }
      out += cells.back();
      // i + r is the row's place among all lines; the break is left out only after the very last
      // one.
      if (i + r + 1 < lines.size()) out += '\n';
    }
    // The first line of the block had a tab, so run_end lies beyond i and the loop moves on.
    i = run_end;
  }
  return out;
}

}  // namespace plugin::cli

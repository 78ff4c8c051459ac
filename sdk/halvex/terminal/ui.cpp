/*
 * Messages, questions and tables for commands, over one reader and two output streams that the UI
 * refers to but does not own. Messages pass through WriteLine, which adds the line break and
 * flushes. Ask, Confirm, SelectOne and their variants each build a Prompt with fitting options,
 * and its Resolve fills a local variable that is returned together with the error. NewStdUI ties
 * the UI to the standard streams of the process.
 */
#include "sdk/halvex/terminal/ui.h"

#include "sdk/common/system_services/system_services.h"
#include "sdk/i18n/i18n.h"

namespace sdk::terminal {

namespace {

using i18n::T;

// A line longer than this leaves in two writes, the text and its line
// break, rather than be copied to join them: it may be as large as an answer.
constexpr std::size_t kCopiedLine = 64 * 1024;

// Text and break are joined because the stream may be unbuffered, where two writes would reach the
// descriptor separately. A text of exactly 65536 bytes is still joined; one of 65537 is not.
void WriteLine(std::ostream& stream, std::string_view text) {
  if (text.size() > kCopiedLine) {
    stream.write(text.data(), static_cast<std::streamsize>(text.size()));
    stream.write("\n", 1);
  } else {
    std::string line;
    line.reserve(text.size() + 1);
    line.append(text);
    line += '\n';
    stream.write(line.data(), static_cast<std::streamsize>(line.size()));
  }
  stream.flush();
}

// The format filled with args, written as a line; without args the format
// is the text, taken as it is.
void WriteLine(std::ostream& stream, std::string_view format, const Args& args) {
  // Text that did not come from a format can thus be passed alone, and nothing in it is expanded.
  if (args.empty()) return WriteLine(stream, format);
  WriteLine(stream, std::string_view(fmt::SprintfArgs(format, args)));
}

class terminalUI : public UI {
 public:
  terminalUI(Reader& in, std::ostream& out, std::ostream& err_out)
      : In(in), Out(out), ErrOut(err_out) {}

  void Say(std::string_view format, const Args& args) override { WriteLine(Out, format, args); }

  void Warn(std::string_view format, const Args& args) override {
    // The expanded text goes to the WriteLine without args, so argument values are not read as a
    // format again. Unlike Say, this expands the format even when args is empty.
    WriteLine(Out, WarningColor(fmt::SprintfArgs(format, args)));
  }

  void Ok() override { WriteLine(Out, SuccessColor(T("OK"))); }

  void Failed(std::string_view format, const Args& args) override {
    Error(FailureColor(T("FAILED")));
    WriteLine(ErrOut, format, args);
    // An empty format without args yields just the line break.
    Error("");
  }

  // Say on ErrOut.
  void Error(std::string_view format, const Args& args = {}) { WriteLine(ErrOut, format, args); }

  // Inside this class the plain name Prompt means this method, so the type has to be written
  // terminal::Prompt; the same holds for Table. Null options stand for a default PromptOptions,
  // and the empty list means no choices.
  terminal::Prompt Prompt(std::string message, const PromptOptions* options) override {
    return terminal::Prompt(std::move(message), {}, options ? *options : PromptOptions{}, In, Out);
  }

  terminal::Prompt ChoicesPrompt(std::string message, std::vector<std::string> choices,
                                 const PromptOptions* options) override {
    return terminal::Prompt(std::move(message), std::move(choices),
                            options ? *options : PromptOptions{}, In, Out);
  }

  errors::Result<std::string> Ask(std::string_view format, const Args& args) override {
    return AskText(format, args, false);
  }

  errors::Result<std::string> AskForPassword(std::string_view format, const Args& args) override {
    return AskText(format, args, true);
  }

  errors::Result<bool> Confirm(std::string_view format, const Args& args) override {
    return ConfirmWithDefault(false, format, args);
  }

  errors::Result<bool> ConfirmWithDefault(bool default_value, std::string_view format,
                                          const Args& args) override {
    // Resolve works on a variable that already holds the default, so if it leaves the variable
    // untouched, default_value is returned, along with any error.
    bool answer = default_value;
    PromptOptions options{.HideDefault = true, .NoLoop = true};
    errors::Err err = Prompt(fmt::SprintfArgs(format, args), &options).Resolve(&answer);
    return {answer, err};
  }

  errors::Result<int> SelectOne(const std::vector<std::string>& choices, std::string_view format,
                                const Args& args) override {
    std::string chosen;
    PromptOptions options{.HideDefault = true};
    if (auto err =
            ChoicesPrompt(fmt::SprintfArgs(format, args), choices, &options).Resolve(&chosen)) {
      return {-1, err};
    }
    // Resolve gives the chosen text, which is looked up again to get its index. The first match
    // wins: for the choices "a", "b", "b" and the text "b" the result is 1, so equal choices
    // cannot be told apart.
    for (std::size_t i = 0; i < choices.size(); ++i) {
      if (choices[i] == chosen) return {static_cast<int>(i), nullptr};
    }
    return {-1, nullptr};
  }

  std::unique_ptr<terminal::Table> Table(std::vector<std::string> headers) override {
    return NewTable(Out, std::move(headers));
  }

  std::ostream& Writer() override { return Out; }

 private:
  // Ask and AskForPassword differ only in hide, which becomes HideInput.
  errors::Result<std::string> AskText(std::string_view format, const Args& args, bool hide) {
    std::string answer;
    PromptOptions options{.HideInput = hide, .HideDefault = true, .NoLoop = true};
    errors::Err err = Prompt(fmt::SprintfArgs(format, args), &options).Resolve(&answer);
    return {answer, err};
  }

  Reader& In;
  std::ostream& Out;
  std::ostream& ErrOut;
};

}  // namespace

std::unique_ptr<UI> NewUI(Reader& in, std::ostream& out, std::ostream& err_out) {
  return std::make_unique<terminalUI>(in, out, err_out);
}

std::unique_ptr<UI> NewStdUI() {
  // Static because the UI keeps only a reference to its reader, which must therefore outlive this
  // call. UIs made here share it.
  static FdReader standard_input(system_services::kStandardInput);
  return NewUI(standard_input, Output(), ErrOutput());
}

}  // namespace sdk::terminal

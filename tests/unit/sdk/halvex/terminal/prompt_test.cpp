/*
 * Runs prompts against scripted input and compares everything they print, the value they store and
 * the error they return. Most cases are table rows: RunCase puts the row's input into a pipe,
 * builds a UI on it, calls the row's ask function and then fills in the captured output. The later
 * tests start a child on a pseudo-terminal, because echo, interrupts and colour detection need a
 * real terminal. Colour and language are settings shared by the whole process, so the fixture sets
 * them before each of its tests.
 */
#include "sdk/halvex/terminal/prompt.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <any>
#include <functional>
#include <sstream>
#include <vector>

#include "sdk/halvex/terminal/color.h"
#include "sdk/halvex/terminal/ui.h"
#include "sdk/i18n/i18n.h"
#include "tests/support/pty.h"

namespace {

using sdk::terminal::PromptOptions;

// Input through a real pipe, as when the user pipes answers in.
class PipeInput {
 public:
  // The write end is closed before anything is read, so the reader meets the end of input right
  // after the text instead of waiting for more. The end-of-file rows depend on this.
  explicit PipeInput(const std::string& text) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    // Small enough for the pipe's buffer: written whole before reading.
    if (::write(fds[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
      throw std::runtime_error("write");
    }
    ::close(fds[1]);
    read_end_ = fds[0];
    // The reader works on the descriptor that this class closes in its destructor, so it must not
    // be used after the PipeInput is gone.
    reader_ = std::make_unique<sdk::terminal::FdReader>(read_end_);
  }
  ~PipeInput() { ::close(read_end_); }
  sdk::terminal::Reader& reader() { return *reader_; }

 private:
  int read_end_ = -1;
  std::unique_ptr<sdk::terminal::FdReader> reader_;
};

struct Outcome {
  std::string out;
  std::string result;  // the destination or the answer, as text
  std::string error;   // empty: none
};

struct Case {
  std::string name;
  std::string input;
  // Returns only result and error; RunCase overwrites the output with what the stream collected.
  std::function<Outcome(sdk::terminal::UI&, std::ostream&, sdk::terminal::Reader&)> ask;
  Outcome want;
};

Outcome RunCase(const Case& c) {
  PipeInput input(c.input);
  std::ostringstream out, err;
  // The UI and the ask function get the same reader and the same output stream, so questions,
  // repeated answers and complaints are recorded in the order they were written.
  auto ui = sdk::terminal::NewUI(input.reader(), out, err);
  Outcome got = c.ask(*ui, out, input.reader());
  got.out = out.str();
  // Complaints belong to the normal output; a prompt that wrote to the error stream would fail
  // here under the name of its row.
  EXPECT_EQ(err.str(), "") << c.name;
  return got;
}

void CheckAll(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    Outcome got = RunCase(c);
    EXPECT_EQ(got.out, c.want.out) << c.name;
    EXPECT_EQ(got.result, c.want.result) << c.name;
    EXPECT_EQ(got.error, c.want.error) << c.name;
  }
}

std::string ErrText(const sdk::errors::Err& err) {
  return err ? err->Text() : "";
}

// Builds the ask function of a row for a destination of type T that starts out as the default
// value. The result is the destination after Resolve, so a row with an error also shows whether
// the old value was kept.
template <class T>
std::function<Outcome(sdk::terminal::UI&, std::ostream&, sdk::terminal::Reader&)> Resolve(
    T start, PromptOptions options, std::vector<std::string> choices = {}) {
  // Captures by copy because the function runs long after Resolve has returned, when its
  // parameters no longer exist.
  return [=](sdk::terminal::UI& ui, std::ostream&, sdk::terminal::Reader&) {
    T value = start;
    // An empty list selects the plain question, any other list the numbered one.
    auto prompt =
        choices.empty() ? ui.Prompt("Q", &options) : ui.ChoicesPrompt("Q", choices, &options);
    sdk::errors::Err err = prompt.Resolve(&value);
    std::ostringstream shown;
    // Both types are character types to a stream: without the cast the value 65 would be shown as
    // the letter A.
    if constexpr (std::is_same_v<T, std::int8_t> || std::is_same_v<T, std::uint8_t>) {
      shown << static_cast<int>(value);
    } else {
      shown << std::boolalpha << value;
    }
    return Outcome{"", shown.str(), ErrText(err)};
  };
}

const std::string P = ">";  // colour is off in these tests
// Holds only for lists of three choices, which is what the tables use.
const std::string kCountComplaint = "Please enter a number between 1 to 3.\n";

class PromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before each test of the fixture, so a test that switched colour on or changed the
    // language does not alter the texts expected by the next one.
    sdk::terminal::SetColorsForTesting(false);
    sdk::i18n::Init();
  }
};

TEST_F(PromptTest, ReadyMadeQuestions) {
  auto confirm = [](sdk::terminal::UI& ui, std::ostream&, sdk::terminal::Reader&) {
    auto answer = ui.Confirm("Delete %s [y/N] ?", {"g1"});
    return Outcome{"", answer.value ? "true" : "false", ErrText(answer.err)};
  };
  auto confirm_yes = [](sdk::terminal::UI& ui, std::ostream&, sdk::terminal::Reader&) {
    auto answer = ui.ConfirmWithDefault(true, "Go?");
    return Outcome{"", answer.value ? "true" : "false", ErrText(answer.err)};
  };
  auto ask = [](sdk::terminal::UI& ui, std::ostream&, sdk::terminal::Reader&) {
    auto answer = ui.Ask("Name");
    return Outcome{"", answer.value, ErrText(answer.err)};
  };
  auto password = [](sdk::terminal::UI& ui, std::ostream&, sdk::terminal::Reader&) {
    auto answer = ui.AskForPassword("Password");
    return Outcome{"", answer.value, ErrText(answer.err)};
  };
  auto select = [](sdk::terminal::UI& ui, std::ostream&, sdk::terminal::Reader&) {
    // The answer counts from 1 but the returned index from 0, so typing 2 yields 1. An empty line
    // or the end of input yields -1.
    auto answer = ui.SelectOne({"a", "b", "c"}, "Pick");
    return Outcome{"", std::to_string(answer.value), ErrText(answer.err)};
  };
  const std::string pick = "Pick\n1. a\n2. b\n3. c\nEnter a number" + P + " ";
  // Input from a pipe is not echoed by any terminal, so the prompt itself prints the trimmed
  // answer and a line break after the question. A password is replaced by the line break alone,
  // and a last line without its line break counts as end of input: nothing of it is printed or
  // returned.
  const std::vector<Case> cases = {
      {"confirm y", "y\n", confirm, {"Delete g1 [y/N] ?> y\n", "true", ""}},
      {"confirm YES", "YES\n", confirm, {"Delete g1 [y/N] ?> YES\n", "true", ""}},
      {"confirm empty", "\n", confirm, {"Delete g1 [y/N] ?> \n", "false", ""}},
      {"confirm maybe",
       "maybe\n",
       confirm,
       {"Delete g1 [y/N] ?> maybe\n", "false", "input must be 'y', 'n', 'yes' or 'no'"}},
      {"confirm eof",
       "",
       confirm,
       {"Delete g1 [y/N] ?> ", "false", "Could not read from input: EOF"}},
      {"confirm default", "\n", confirm_yes, {"Go?> \n", "true", ""}},
      {"confirm No", "No\r\n", confirm_yes, {"Go?> No\n", "false", ""}},
      {"ask trims", "  spaced out \r\n", ask, {"Name> spaced out\n", "spaced out", ""}},
      {"ask eof mid-line", "partial", ask, {"Name> ", "", "Could not read from input: EOF"}},
      {"password from a pipe", " pw \n", password, {"Password> \n", "pw", ""}},
      {"select", "2\n", select, {pick + "2\n", "1", ""}},
      {"select loops",
       "4\nx\n0\n3\n",
       select,
       {pick + "4\n" + kCountComplaint + pick + "x\n" + kCountComplaint + pick + "0\n" +
            kCountComplaint + pick + "3\n",
        "2", ""}},
      {"select nothing", "\n", select, {pick + "\n", "-1", ""}},
      {"select eof",
       "9\n",
       select,
       {pick + "9\n" + kCountComplaint + pick, "-1", "Could not read from input: EOF"}},
  };
  CheckAll(cases);
}

TEST_F(PromptTest, SingleValues) {
  // By default the current value is shown as the default, an empty answer accepts it, and a bad
  // answer brings a complaint and the question again.
  PromptOptions plain;
  PromptOptions required{.Required = true};
  // With NoLoop the first bad answer ends the prompt with an error, and the destination keeps its
  // value.
  PromptOptions once{.NoLoop = true};
  PromptOptions hidden{.HideDefault = true};
  // Runs on an answer and returns null to accept it; the text of an error is printed as the
  // complaint before the question is repeated.
  PromptOptions validated{.ValidateFunc = [](const std::string& answer) -> sdk::errors::Err {
    return answer.size() > 3 ? sdk::errors::New("at most 3 characters") : nullptr;
  }};
  // The limits follow the destination type. For int8 200 is out of range while -128 still fits;
  // 9223372036854775808 is one more than int64 can hold and is reported as no number. Unsigned
  // types refuse even a plus sign, which signed ones accept. 1e39 is too large for a float and
  // 1e400 for a double. Required drops the shown default and refuses an empty answer, and blanks
  // alone count as empty.
  const std::vector<Case> cases = {
      {"int default",
       "12x\n\n",
       Resolve<int>(5, plain),
       {"Q (5)> 12x\nPlease enter a valid number.\nQ (5)> \n", "5", ""}},
      {"int answer", "-12\n", Resolve<std::int64_t>(5, plain), {"Q (5)> -12\n", "-12", ""}},
      {"int plus", "+7\n", Resolve<int>(0, hidden), {"Q> +7\n", "7", ""}},
      {"int plus minus",
       "+-7\n",
       Resolve<int>(0, once),
       {"Q (0)> +-7\n", "0", "input is not a number"}},
      {"int64 overflow",
       "9223372036854775808\n",
       Resolve<std::int64_t>(0, once),
       {"Q (0)> 9223372036854775808\n", "0", "input is not a number"}},
      {"int8 too big",
       "200\n",
       Resolve<std::int8_t>(1, once),
       {"Q (1)> 200\n", "1", "input is out of range"}},
      {"int8 too big loops",
       "200\n-128\n",
       Resolve<std::int8_t>(1, plain),
       {"Q (1)> 200\ninput is out of range\nQ (1)> -128\n", "-128", ""}},
      {"uint sign",
       "-1\n",
       Resolve<std::uint32_t>(1, once),
       {"Q (1)> -1\n", "1", "input is not a number"}},
      {"uint plus",
       "+1\n",
       Resolve<std::uint64_t>(1, once),
       {"Q (1)> +1\n", "1", "input is not a number"}},
      {"uint max",
       "18446744073709551615\n",
       Resolve<std::uint64_t>(1, once),
       {"Q (1)> 18446744073709551615\n", "18446744073709551615", ""}},
      {"float", "2.5e3\n", Resolve<double>(0.5, plain), {"Q (0.5)> 2.5e3\n", "2500", ""}},
      {"float bad",
       "1,5\n2\n",
       Resolve<double>(0.5, plain),
       {"Q (0.5)> 1,5\nPlease enter a valid floating number.\nQ (0.5)> 2\n", "2", ""}},
      {"float out of range",
       "1e400\n",
       Resolve<double>(0, once),
       {"Q (0)> 1e400\n", "0", "input is not a floating point number"}},
      {"float32 default", "\n", Resolve<float>(0.1f, plain), {"Q (0.1)> \n", "0.1", ""}},
      {"float32 out of range",
       "1e39\n",
       Resolve<float>(0, once),
       {"Q (0)> 1e39\n", "0", "input is not a floating point number"}},
      {"bool default no",
       "x\nyes\n",
       Resolve<bool>(false, plain),
       {"Q [y/N]> x\nPlease enter 'y', 'n', 'yes' or 'no'.\nQ [y/N]> yes\n", "true", ""}},
      {"bool default yes", "\n", Resolve<bool>(true, plain), {"Q [Y/n]> \n", "true", ""}},
      {"bool required",
       "\nn\n",
       Resolve<bool>(true, required),
       {"Q [y/n]> \nPlease enter value.\nQ [y/n]> n\n", "false", ""}},
      {"bool hidden", "N\n", Resolve<bool>(true, hidden), {"Q> N\n", "false", ""}},
      {"text default", "\n", Resolve<std::string>("", plain), {"Q ()> \n", "", ""}},
      {"text required",
       "\n  \nok\n",
       Resolve<std::string>("d", required),
       {"Q> \nPlease enter value.\nQ> \nPlease enter value.\nQ> ok\n", "ok", ""}},
      {"text validated",
       "long\nabc\n",
       Resolve<std::string>("", validated),
       {"Q ()> long\nat most 3 characters\nQ ()> abc\n", "abc", ""}},
      {"text eof after complaint",
       "long\n",
       Resolve<std::string>("", validated),
       {"Q ()> long\nat most 3 characters\nQ ()> ", "", "Could not read from input: EOF"}},
  };
  CheckAll(cases);
}

TEST_F(PromptTest, Choices) {
  const std::vector<std::string> three = {"a", "b", "c"};
  const std::string list = "Q\n1. a\n2. b\n3. c\nEnter a number";
  // The default is shown as its position, so b appears as 2; z is not in the list and leaves the
  // brackets empty. The number typed is turned back into the text of the choice. A number too long
  // for any integer type gets the same complaint as one that is merely outside the list.
  const std::vector<Case> cases = {
      {"default shown", "\n", Resolve<std::string>("b", {}, three), {list + " (2)> \n", "b", ""}},
      {"no default", "1\n", Resolve<std::string>("z", {}, three), {list + " ()> 1\n", "a", ""}},
      {"hidden default",
       "3\n",
       Resolve<std::string>("b", {.HideDefault = true}, three),
       {list + "> 3\n", "c", ""}},
      {"required",
       "\n2\n",
       Resolve<std::string>("b", {.Required = true}, three),
       {list + "> \n" + kCountComplaint + list + "> 2\n", "b", ""}},
      {"out of range once",
       "7\n",
       Resolve<std::string>("b", {.NoLoop = true}, three),
       {list + " (2)> 7\n", "b", "input is out of range"}},
      {"not a number once",
       "two\n",
       Resolve<std::string>("b", {.NoLoop = true}, three),
       {list + " (2)> two\n", "b", "input is not a number"}},
      {"huge number",
       "99999999999999999999\n1\n",
       Resolve<std::string>("b", {}, three),
       {list + " (2)> 99999999999999999999\n" + kCountComplaint + list + " (2)> 1\n", "a", ""}},
  };
  CheckAll(cases);
}

TEST_F(PromptTest, DestinationErrorsAskNothing) {
  // An answer is ready, so a prompt that wrongly went on to ask would leave its question in the
  // output, which the last check requires to be empty.
  sdk::terminal::StringReader in("1\n");
  std::ostringstream out;
  auto single = [&](sdk::terminal::Destination dest) {
    return ErrText(sdk::terminal::Prompt("Q", {}, {}, in, out).Resolve(dest));
  };
  auto choice = [&](sdk::terminal::Destination dest) {
    return ErrText(sdk::terminal::Prompt("Q", {"a"}, {}, in, out).Resolve(dest));
  };
  // A null pointer with a type must be caught just like the bare nullptr, for plain questions and
  // for choices.
  std::string* no_text = nullptr;
  std::any unknown = std::vector<int>{};
  std::any empty;
  bool flag = false;
  EXPECT_EQ(single(nullptr), "Q (invalid destination: nil)");
  EXPECT_EQ(single(no_text), "Q (invalid destination: nil)");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // rest of the message names the held type and is left open.
  EXPECT_EQ(single(&unknown).rfind(
                "Q (invalid destination: pointer to an interface of an unknown type ", 0),
            0u);
  EXPECT_EQ(single(&empty),
            "Q (invalid destination: pointer to an interface of an unknown type <nil>)");
  // A choice is stored as text here, so a bool cannot receive it although a plain question can
  // fill one.
  EXPECT_EQ(choice(&flag), "Q (unsupported destination type: *bool)");
  EXPECT_EQ(choice(no_text), "Q (invalid destination: nil)");
  EXPECT_EQ(out.str(), "");
}

TEST_F(PromptTest, SlotsTakeAFreshValueOfTheHeldType) {
  sdk::terminal::StringReader in("42\n");
  std::ostringstream out;
  // The type held by the slot decides how the answer is read, and its value 7 is the default
  // shown.
  std::any slot = std::int16_t{7};
  ASSERT_EQ(sdk::terminal::Prompt("Q", {}, {}, in, out).Resolve(&slot), nullptr);
  EXPECT_EQ(out.str(), "Q (7)> 42\n");
  // The cast throws unless the slot still holds exactly an int16, so this checks the type along
  // with the number.
  EXPECT_EQ(std::any_cast<std::int16_t>(slot), 42);
}

TEST_F(PromptTest, ComplaintsAreColouredWhenColourIsOn) {
  sdk::terminal::SetColorsForTesting(true);
  sdk::terminal::StringReader in("x\n1\n");
  std::ostringstream out;
  int value = 0;
  PromptOptions hidden{.HideDefault = true};
  ASSERT_EQ(sdk::terminal::Prompt("Q", {}, hidden, in, out).Resolve(&value), nullptr);
  // The marker and the complaint are each closed by a reset before the following blank or line
  // break, so the colour does not run into the typed answer or the next line.
  EXPECT_EQ(out.str(),
            "Q\x1b[36;1m>\x1b[0m x\n\x1b[31;1mPlease enter a valid number.\x1b[0m\n"
            "Q\x1b[36;1m>\x1b[0m 1\n");
  sdk::terminal::SetColorsForTesting(false);
}

TEST_F(PromptTest, ComplaintsFollowTheRuntimeLocale) {
  // Replaces the translation for the whole process, hence the Init call at the end of the test.
  sdk::i18n::SetT(sdk::i18n::Tfunc({"fr_FR"}));
  sdk::terminal::StringReader in("9\n");
  std::ostringstream out;
  std::string chosen;
  // With two choices 9 is refused, and the input ends at the repeated question. That gives one
  // complaint, two questions and the error in a single run.
  sdk::errors::Err err = sdk::terminal::Prompt("Q", {"a", "b"}, {}, in, out).Resolve(&chosen);
  EXPECT_EQ(out.str(),
            "Q\n1. a\n2. b\nEntrez un nombre ()> 9\nEntrez un nombre entre 1 et 2.\n"
            "Q\n1. a\n2. b\nEntrez un nombre ()> ");
  EXPECT_EQ(ErrText(err), "Could not read from input: EOF");
  sdk::i18n::Init();
}

// ---- on a terminal -----------------------------------------------------------

bool EchoOff(const termios& mode) {
  return (mode.c_lflag & ECHO) == 0;
}
bool EchoOn(const termios& mode) {
  return (mode.c_lflag & ECHO) != 0;
}

// A failed assertion leaves only this helper, not the test that called it. Bytes written to the
// master side reach the child as if typed at its keyboard.
void Type(int master, const std::string& keys) {
  ASSERT_EQ(::write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

TEST(PromptOnTerminal, PasswordIsReadWithoutEcho) {
  auto child = testing_support::StartInPty([] {
    // These tests do not use the fixture, so the child sets what it needs itself.
    sdk::terminal::SetColorsForTesting(false);
    auto ui = sdk::terminal::NewStdUI();
    auto answer = ui->AskForPassword("Password");
    // The mode is read after the answer and printed, which proves from inside the child that echo
    // was restored before the program went on.
    termios mode{};
    ::tcgetattr(STDIN_FILENO, &mode);
    ui->Say("[%s] %s echo:%v", {answer.value, ErrText(answer.err), EchoOn(mode)});
    return 0;
  });
  std::string seen = testing_support::ReadUntil(child.master, "Password> ");
  EXPECT_NE(seen.find("Password> "), std::string::npos) << seen;
  // Typing before echo is off would let the terminal repeat the password and spoil the comparison
  // below.
  ASSERT_TRUE(testing_support::WaitForMode(child.master, EchoOff));
  Type(child.master, " s3cret pw \n");
  // Reads in two steps because the line break after the password question comes first; waiting for
  // a line break alone would stop there and miss the result line.
  seen = testing_support::ReadUntil(child.master, "echo:");
  seen += testing_support::ReadUntil(child.master, "\n");
  EXPECT_EQ(testing_support::WaitForExit(child.pid), 0);
  ::close(child.master);
  // Only the program's own line break follows the question; the password
  // appears once, in the result line, blanks kept.
  EXPECT_EQ(seen, "\r\n[ s3cret pw ]  echo:true\r\n");
}

TEST(PromptOnTerminal, InterruptRestoresTheTerminalAndEndsWithStatus2) {
  auto child = testing_support::StartInPty([] {
    auto ui = sdk::terminal::NewStdUI();
    auto answer = ui->AskForPassword("Password");
    ui->Say("not interrupted");
    return 0;
  });
  testing_support::ReadUntil(child.master, "> ");
  ASSERT_TRUE(testing_support::WaitForMode(child.master, EchoOff));
  // No line break follows, so the child is still inside the password read when the interrupt
  // arrives.
  Type(child.master, "half");
  termios mode{};
  ASSERT_EQ(::tcgetattr(child.master, &mode), 0);
  // Takes the interrupt character from the terminal's own settings instead of assuming one. The
  // terminal turns it into a signal for the child.
  Type(child.master, std::string(1, static_cast<char>(mode.c_cc[VINTR])));
  EXPECT_EQ(testing_support::WaitForExit(child.pid), 2);
  // Looks from the master side, since the child has ended and can no longer report its mode.
  EXPECT_TRUE(testing_support::WaitForMode(child.master, EchoOn, 1000));
  // The text is expected to be absent, so the read is given a small limit instead of waiting long
  // for something that should not come.
  std::string rest = testing_support::ReadUntil(child.master, "not interrupted", 200);
  EXPECT_EQ(rest.find("not interrupted"), std::string::npos);
  ::close(child.master);
}

TEST(PromptOnTerminal, AnswerIsNotRepeatedOnAConsole) {
  auto child = testing_support::StartInPty([] {
    sdk::terminal::SetColorsForTesting(false);
    auto ui = sdk::terminal::NewStdUI();
    auto answer = ui->Confirm("Sure?");
    ui->Say("=%v", {answer.value});
    return 0;
  });
  // Consumes the question, so the text collected later starts with the echo of the typed answer.
  // An answer printed by the program as well would appear twice.
  testing_support::ReadUntil(child.master, "Sure?> ");
  Type(child.master, "yes\n");
  std::string seen = testing_support::ReadUntil(child.master, "=true\r\n");
  EXPECT_EQ(testing_support::WaitForExit(child.pid), 0);
  ::close(child.master);
  // The terminal's own echo of the typed line, then the result.
  EXPECT_EQ(seen, "yes\r\n=true\r\n");
}

TEST(PromptOnTerminal, ColourIsOnForAConsoleUnlessSwitchedOff) {
  for (const char* setting : {"", "false"}) {
    // The variables are changed in the child, so the test process and later tests keep their own
    // environment. HALVEX_COLOR is removed so that an inherited value cannot decide the outcome.
    auto child = testing_support::StartInPty([setting] {
      ::unsetenv("HALVEX_COLOR");
      ::setenv("NIMBO_COLOR", setting, 1);
      // Must follow the changes to the environment, which it is meant to pick up.
      sdk::terminal::Init();
      sdk::terminal::NewStdUI()->Ok();
      return 0;
    });
    std::string seen = testing_support::ReadUntil(child.master, "OK");
    // With colour on, the reset code stands between OK and the line break, so the rest of the line
    // is read too.
    seen += testing_support::ReadUntil(child.master, "\n");
    EXPECT_EQ(testing_support::WaitForExit(child.pid), 0);
    ::close(child.master);
    // An empty setting counts as not switched off, so the console gets colour; false gives the
    // bare text.
    EXPECT_EQ(seen, std::string(setting).empty() ? "\x1b[32;1mOK\x1b[0m\r\n" : "OK\r\n");
  }
}

}  // namespace

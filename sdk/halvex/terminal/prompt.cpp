/*
 * Asks questions on an output stream, reads the answers from a reader and stores them in a typed
 * destination. Resolve sends a prompt without choices to ResolveValue and one with choices to
 * ResolveChoice; both check the destination before anything is written, then loop over question,
 * ReadAnswer, check and store. For a free value, CheckDestination first turns the destination into
 * a Slot, whose store function parses the text and writes the result. A refused answer leaves the
 * destination as it was and the question is put again, unless NoLoop hands the error to the
 * caller; a failed read ends the loop in either case.
 */
#include "sdk/halvex/terminal/prompt.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

#include "sdk/common/fmt/fmt.h"
#include "sdk/common/strconv/strconv.h"
#include "sdk/common/system_services/system_services.h"
#include "sdk/halvex/terminal/color.h"
#include "sdk/halvex/terminal/console.h"
#include "sdk/i18n/i18n.h"

namespace sdk::terminal {

// ResolveValue compares errors with these objects to pick a translated complaint, so ParseAs
// returns them as they are, without wrapping.
const errors::Err ErrInputEmpty = errors::New("input is empty");
const errors::Err ErrInputNotNumber = errors::New("input is not a number");
const errors::Err ErrInputNotFloatNumber = errors::New("input is not a floating point number");
const errors::Err ErrInputNotBool = errors::New("input must be 'y', 'n', 'yes' or 'no'");
const errors::Err ErrInputOutOfRange = errors::New("input is out of range");

namespace {

using i18n::T;

// ---- values of the supported types ----------------------------------------

template <class V>
constexpr const char* KindName() {
  // The tests are not chained by else: a V that matches none, such as std::any, reaches the last
  // return.
  if constexpr (std::is_same_v<V, std::string>) return "string";
  if constexpr (std::is_same_v<V, bool>) return "bool";
  if constexpr (std::is_same_v<V, std::int8_t>) return "int8";
  if constexpr (std::is_same_v<V, std::int16_t>) return "int16";
  if constexpr (std::is_same_v<V, std::int32_t>) return "int32";
  if constexpr (std::is_same_v<V, std::int64_t>) return "int64";
  if constexpr (std::is_same_v<V, std::uint8_t>) return "uint8";
  if constexpr (std::is_same_v<V, std::uint16_t>) return "uint16";
  if constexpr (std::is_same_v<V, std::uint32_t>) return "uint32";
  if constexpr (std::is_same_v<V, std::uint64_t>) return "uint64";
  if constexpr (std::is_same_v<V, float>) return "float32";
  if constexpr (std::is_same_v<V, double>) return "float64";
  return "interface {}";
}

template <class V>
std::string Show(const V& value) {
  if constexpr (std::is_same_v<V, std::string>) {
    return value;
  } else if constexpr (std::is_same_v<V, bool>) {
    return value ? "true" : "false";
  } else if constexpr (std::is_same_v<V, float>) {
    return fmt::FormatFloat32V(value);
  } else if constexpr (std::is_same_v<V, double>) {
    return fmt::FormatFloatV(value);
  } else {
    return fmt::FormatValue(fmt::Arg(value));
  }
}

// The text must be a V from its first byte to its last: blanks are not skipped here. ReadLine has
// trimmed them already, but a line from ReadPassword comes as typed, so " 5" typed there is
// refused for a number.
template <class V>
errors::Result<V> ParseAs(const std::string& answer) {
  if constexpr (std::is_same_v<V, std::string>) {
    return {answer, nullptr};
  } else if constexpr (std::is_same_v<V, bool>) {
    std::string lower = strconv::LowerASCII(answer);
    if (lower == "y" || lower == "yes") return {true, nullptr};
    if (lower == "n" || lower == "no") return {false, nullptr};
    return {false, ErrInputNotBool};
  } else if constexpr (std::is_floating_point_v<V>) {
    std::string_view text = answer;
    // std::from_chars takes no leading plus, so it is cut off first. The minus test then keeps
    // "+-5" from being read as -5.
    if (!text.empty() && text.front() == '+') {
      text.remove_prefix(1);
      if (!text.empty() && text.front() == '-') return {0, ErrInputNotFloatNumber};
    }
    // Decimal and exponent forms; a value beyond the type's range is refused.
    V value{};
    auto result =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // The end pointer shows whether all was consumed: "12abc" parses as 12 but stops at the a and
    // is refused. A value outside V's range also ends here, as ErrInputNotFloatNumber and not as
    // ErrInputOutOfRange.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
      return {0, ErrInputNotFloatNumber};
    }
    return {value, nullptr};
  } else {
    // Integers: decimal digits, with an optional sign for signed types, that
    // fit 64 bits; narrower destinations refuse what they cannot hold.
    using Wide = std::conditional_t<std::is_signed_v<V>, std::int64_t, std::uint64_t>;
    std::string_view text = answer;
    // For unsigned types the plus stays and std::from_chars refuses it: "+5" is 5 for an int32 but
    // no number for a uint32.
    if (std::is_signed_v<V> && !text.empty() && text.front() == '+') {
      text.remove_prefix(1);
      if (!text.empty() && text.front() == '-') return {0, ErrInputNotNumber};
    }
    Wide wide{};
    auto result = std::from_chars(text.data(), text.data() + text.size(), wide, 10);
    // Digits that overflow 64 bits count as no number; ErrInputOutOfRange is kept for values that
    // fit Wide but not V.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
      return {0, ErrInputNotNumber};
    }
    // With V as int8, "300" parses to 300 in Wide, exceeds 127 and is refused here, before the
    // cast below could cut it short. For 64-bit types neither test can be true.
    if (wide < static_cast<Wide>(std::numeric_limits<V>::min()) ||
        wide > static_cast<Wide>(std::numeric_limits<V>::max())) {
      return {0, ErrInputOutOfRange};
    }
    return {static_cast<V>(wide), nullptr};
  }
}

// A destination seen as its current value's text and a way to store an answer.
struct Slot {
  // The text shown as the default, taken once when the destination is checked.
  std::string current;
  bool is_bool = false;
  bool bool_value = false;
  // Parses an answer and writes it to the destination; on an error the destination is untouched.
  std::function<errors::Err(const std::string&)> store;
};

// The store function captures the bare pointer, so the target must outlive the slot.
template <class V>
Slot SlotOf(V* target) {
  Slot slot;
  slot.current = Show(*target);
  if constexpr (std::is_same_v<V, bool>) {
    slot.is_bool = true;
    slot.bool_value = *target;
  }
  slot.store = [target](const std::string& answer) -> errors::Err {
    auto parsed = ParseAs<V>(answer);
    if (!parsed.ok()) return parsed.err;
    *target = parsed.value;
    return nullptr;
  };
  return slot;
}

// Succeeds only when the std::any holds exactly a V; otherwise slot is left alone and the next
// type can be tried. The store made by SlotOf is replaced by one that captures the holder, since
// held points into the std::any and assigning to the holder may end that object's life. The answer
// is parsed as V again, so the held type stays the same.
template <class V>
bool TrySlotOfAny(std::any* holder, Slot& slot) {
  V* held = std::any_cast<V>(holder);
  if (held == nullptr) return false;
  slot = SlotOf(held);
  // A fresh value replaces the held one.
  slot.store = [holder](const std::string& answer) -> errors::Err {
    auto parsed = ParseAs<V>(answer);
    if (!parsed.ok()) return parsed.err;
    *holder = parsed.value;
    return nullptr;
  };
  return true;
}

// The destination check; on success slot describes the destination.
errors::Err CheckDestination(const Destination& dest, Slot& slot) {
  return std::visit(
      [&slot](auto target) -> errors::Err {
        if constexpr (std::is_same_v<decltype(target), std::nullptr_t>) {
          return errors::New("invalid destination: nil");
        } else {
          using P = std::remove_pointer_t<decltype(target)>;
          if (target == nullptr) return errors::New("invalid destination: nil");
          if constexpr (std::is_same_v<P, std::any>) {
            // The chain stops at the first type that matches. An empty std::any matches none and
            // is reported as "<nil>".
            bool known = TrySlotOfAny<std::string>(target, slot) ||
                         TrySlotOfAny<bool>(target, slot) ||
                         TrySlotOfAny<std::int8_t>(target, slot) ||
                         TrySlotOfAny<std::int16_t>(target, slot) ||
                         TrySlotOfAny<std::int32_t>(target, slot) ||
                         TrySlotOfAny<std::int64_t>(target, slot) ||
                         TrySlotOfAny<std::uint8_t>(target, slot) ||
                         TrySlotOfAny<std::uint16_t>(target, slot) ||
                         TrySlotOfAny<std::uint32_t>(target, slot) ||
                         TrySlotOfAny<std::uint64_t>(target, slot) ||
                         TrySlotOfAny<float>(target, slot) || TrySlotOfAny<double>(target, slot);
            if (!known) {
              return errors::New(
                  "invalid destination: pointer to an interface of an unknown type " +
                  std::string(target->has_value() ? target->type().name() : "<nil>"));
            }
            return nullptr;
          } else {
            slot = SlotOf(target);
            return nullptr;
          }
        }
      },
      dest.target());
}

// Used for the error text alone: an int32 destination gives "*int32", a std::any "*interface {}".
std::string TypeNameOf(const Destination& dest) {
  return std::visit(
      [](auto target) -> std::string {
        if constexpr (std::is_same_v<decltype(target), std::nullptr_t>) {
          return "<nil>";
        } else {
          return std::string("*") + KindName<std::remove_pointer_t<decltype(target)>>();
        }
      },
      dest.target());
}

}  // namespace

// Takes one byte at a time so that nothing past the line feed is asked of the reader and later
// lines are left for the next question. A read of zero bytes ends the line just as a line feed
// does; a read error discards what was gathered.
errors::Result<std::string> ReadLine(Reader& reader) {
  std::string line;
  while (true) {
    char c;
    auto read = reader.Read(&c, 1);
    if (!read.ok()) return {{}, read.err};
    if (read.value == 0 || c == '\n') break;
    line += c;
  }
  return {std::string(strconv::Trim(line, strconv::kASCIISpace)), nullptr};
}

Prompt::Prompt(std::string message, std::vector<std::string> choices, PromptOptions options,
               Reader& reader, std::ostream& writer)
    : message_(std::move(message)),
      choices_(std::move(choices)),
      options_(std::move(options)),
      reader_(reader),
      writer_(writer) {}

errors::Err Prompt::Resolve(Destination dest) {
  return choices_.empty() ? ResolveValue(dest) : ResolveChoice(dest);
}

void Prompt::WriteLine(const std::string& text) {
  std::string line = text + "\n";
  writer_.write(line.data(), static_cast<std::streamsize>(line.size()));
  writer_.flush();
}

// A reader with a negative descriptor counts as no console. Only a console needs ReadPassword to
// suppress the echo; hidden input from elsewhere goes through ReadLine and is therefore trimmed.
errors::Result<std::string> Prompt::ReadAnswer() {
  bool console = reader_.Fd() >= 0 && IsTerminal(reader_.Fd());
  errors::Result<std::string> answer;
  if (options_.HideInput) {
    answer = console ? ReadPassword(reader_.Fd()) : ReadLine(reader_);
    // The line feed that ended the hidden input was not echoed, so the cursor is moved to a new
    // line here.
    WriteLine("");
  } else {
    answer = ReadLine(reader_);
    // Without a console nothing echoes the answer, so it is written after the question. The hidden
    // branch never does this.
    if (!console && answer.ok()) WriteLine(answer.value);
  }
  if (!answer.ok()) {
    return {{}, errors::Wrap(T("Could not read from input: "), answer.err)};
  }
  return answer;
}

errors::Err Prompt::ResolveValue(const Destination& dest) {
  Slot slot;
  if (auto err = CheckDestination(dest, slot)) {
    return errors::New(fmt::Sprintf("%s (%v)", message_, err->Text()));
  }
  std::string question = message_;
  if (!options_.HideDefault) {
    if (slot.is_bool) {
      // Capitals mark what an empty answer keeps: a current value of true gives [Y/n], false gives
      // [y/N]. A required answer has no default, hence [y/n].
      question += options_.Required ? " [y/n]" : slot.bool_value ? " [Y/n]" : " [y/N]";
    } else if (!options_.Required) {
      question = fmt::Sprintf("%s (%v)", message_, slot.current);
    }
  }
  std::string ask = fmt::Sprintf("%s%s ", question, PromptColor(">"));
  while (true) {
    writer_.write(ask.data(), static_cast<std::streamsize>(ask.size()));
    writer_.flush();
    auto answer = ReadAnswer();
    if (!answer.ok()) return answer.err;
    errors::Err err;
    // The validator sees the raw text before it is parsed, and its refusal prevents the store. An
    // empty answer skips both: it is an error when Required, otherwise err stays null and the
    // destination keeps its value.
    if (!answer.value.empty()) {
      err = options_.ValidateFunc ? options_.ValidateFunc(answer.value) : nullptr;
      if (!err) err = slot.store(answer.value);
    } else if (options_.Required) {
      err = ErrInputEmpty;
    }
    if (!err) return nullptr;
    if (options_.NoLoop) return err;
    // Errors without a translation here, ErrInputOutOfRange and a validator's own among them, are
    // shown with their own text.
    std::string complaint = err == ErrInputEmpty       ? T("Please enter value.")
                            : err == ErrInputNotNumber ? T("Please enter a valid number.")
                            : err == ErrInputNotFloatNumber
                                ? T("Please enter a valid floating number.")
                            : err == ErrInputNotBool ? T("Please enter 'y', 'n', 'yes' or 'no'.")
                                                     : err->Text();
    WriteLine(FailureColor(complaint));
  }
}

// The chosen text itself is stored, not its number, so only a string destination is accepted.
// ValidateFunc is not consulted on this path.
errors::Err Prompt::ResolveChoice(const Destination& dest) {
  auto* const* text = std::get_if<std::string*>(&dest.target());
  if (text == nullptr) {
    return errors::New(
        fmt::Sprintf("%s (unsupported destination type: %s)", message_, TypeNameOf(dest)));
  }
  if (*text == nullptr) {
    return errors::New(fmt::Sprintf("%s (%v)", message_, "invalid destination: nil"));
  }
  std::string& target = **text;
  std::string question = message_;
  for (std::size_t i = 0; i < choices_.size(); ++i) {
    question += fmt::Sprintf("\n%d. %s", i + 1, choices_[i]);
  }
  question += T("\nEnter a number");
  if (!options_.HideDefault && !options_.Required) {
    std::size_t current = 0;
    // Finds the 1-based number of the current value: with choices "a" and "b" and a target of "b"
    // the question ends in (2). Among equal choices the last one wins; a target that is no choice
    // shows ().
    for (std::size_t i = 0; i < choices_.size(); ++i) {
      if (choices_[i] == target) current = i + 1;
    }
    question += current == 0 ? std::string(" ()") : fmt::Sprintf(" (%d)", current);
  }
  std::string ask = fmt::Sprintf("%s%s ", question, PromptColor(">"));
  while (true) {
    writer_.write(ask.data(), static_cast<std::streamsize>(ask.size()));
    writer_.flush();
    auto answer = ReadAnswer();
    if (!answer.ok()) return answer.err;
    errors::Err err;
    // Zero means that nothing was chosen; it cannot come from an answer, because a typed 0 fails
    // the range test below.
    std::size_t chosen = 0;
    if (!answer.value.empty()) {
      // The choice is read as the platform's integer.
      auto number = ParseAs<std::intptr_t>(answer.value);
      if (!number.ok()) {
        err = ErrInputNotNumber;
      } else if (number.value < 1 || static_cast<std::uint64_t>(number.value) > choices_.size()) {
        err = ErrInputOutOfRange;
      } else {
        chosen = static_cast<std::size_t>(number.value);
      }
    } else if (options_.Required) {
      err = ErrInputEmpty;
    }
    if (!err) {
      // An empty answer that is not required leaves the target alone, even when its value is not
      // among the choices.
      if (chosen != 0) target = choices_[chosen - 1];
      return nullptr;
    }
    if (options_.NoLoop) return err;
    // One complaint covers empty, non-numeric and out-of-range answers; the error that tells them
    // apart reaches the caller only with NoLoop.
    WriteLine(FailureColor(
        T("Please enter a number between 1 to {{.Count}}.", {{"Count", choices_.size()}})));
  }
}

Prompt NewPrompt(std::string message, const PromptOptions* options) {
  // Static, so that the reader handed to the Prompt by reference outlives this call. Null options
  // mean default ones.
  static FdReader in(system_services::kStandardInput);
  return Prompt(std::move(message), {}, options ? *options : PromptOptions{}, in, Output());
}

Prompt NewChoicesPrompt(std::string message, std::vector<std::string> choices,
                        const PromptOptions* options) {
  static FdReader in(system_services::kStandardInput);
  return Prompt(std::move(message), std::move(choices), options ? *options : PromptOptions{}, in,
                Output());
}

}  // namespace sdk::terminal

// Questions on the terminal whose answers land in a typed destination: a
// text, a yes/no value, a number, or one of a numbered list of choices. The
// destination's current value is the default.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "sdk/common/errors/error.h"
#include "sdk/halvex/terminal/streams.h"

namespace sdk::terminal {

// The input errors, with fixed texts.
extern const errors::Err ErrInputEmpty;
extern const errors::Err ErrInputNotNumber;
extern const errors::Err ErrInputNotFloatNumber;
extern const errors::Err ErrInputNotBool;
extern const errors::Err ErrInputOutOfRange;

struct PromptOptions {
  bool Required = false;     // an empty answer is refused
  bool HideInput = false;    // the answer is read without echo
  bool HideDefault = false;  // the destination's current value is not shown
  bool NoLoop = false;       // a wrong answer is returned as the error, not asked again
  std::function<errors::Err(const std::string&)> ValidateFunc;
};

// Where an answer is stored: a variable of a supported type, or a slot
// (std::any) holding a value of one, whose type the answer is parsed as.
class Destination {
 public:
  using Target = std::variant<std::nullptr_t, std::string*, bool*, std::int8_t*, std::int16_t*,
                              std::int32_t*, std::int64_t*, std::uint8_t*, std::uint16_t*,
                              std::uint32_t*, std::uint64_t*, float*, double*, std::any*>;

  template <class T>
  Destination(T* target) : target_(target) {}
  Destination(std::nullptr_t) : target_(nullptr) {}

  const Target& target() const { return target_; }

 private:
  Target target_;
};

class Prompt {
 public:
  // reader and writer must outlive the prompt.
  Prompt(std::string message, std::vector<std::string> choices, PromptOptions options,
         Reader& reader, std::ostream& writer);

  // Asks until an acceptable answer arrives (once with NoLoop) and stores it.
  errors::Err Resolve(Destination dest);

 private:
  errors::Err ResolveValue(const Destination& dest);
  errors::Err ResolveChoice(const Destination& dest);
  errors::Result<std::string> ReadAnswer();
  void WriteLine(const std::string& text);

  std::string message_;
  std::vector<std::string> choices_;
  PromptOptions options_;
  Reader& reader_;
  std::ostream& writer_;
};

// A single-value prompt and a choices prompt on standard input and output.
Prompt NewPrompt(std::string message, const PromptOptions* options);
Prompt NewChoicesPrompt(std::string message, std::vector<std::string> choices,
                        const PromptOptions* options);

// One line from reader, without its line feed and without white space at
// either end; a read error (end of input included) drops the partial line.
errors::Result<std::string> ReadLine(Reader& reader);

}  // namespace sdk::terminal

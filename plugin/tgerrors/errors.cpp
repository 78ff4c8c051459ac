/*
 * Builds the usage errors that commands return for missing or unreadable input. Each builder
 * translates its sentence with the flag or input names filled in, and Usage wraps the finished
 * text in an InvalidUsageError. The "Incorrect Usage" prefix is added by Text when the error is
 * read, so a builder's message must not carry it already.
 */
#include "plugin/tgerrors/errors.h"

#include "plugin/tgi18n/i18n.h"
#include "sdk/common/fmt/fmt.h"

namespace plugin::tgerrors {

using tgi18n::T;

namespace {

sdk::errors::Err Usage(std::string message) {
  return sdk::errors::Make<InvalidUsageError>(std::move(message));
}

}  // namespace

std::string InvalidUsageError::Text() const {
  if (Message.empty()) return T("Incorrect Usage.");
  return T("Incorrect Usage: {{.Error}}", {{"Error", Message}});
}

// The separator closes one quote and opens the next, and the return adds the outer pair: {a, b} is
// joined as a', '--b and returned as '--a', '--b'. Names come without dashes; an empty list gives
// '--'.
std::string FlagListText(const std::vector<std::string>& flags) {
  std::string joined;
  for (std::size_t i = 0; i < flags.size(); ++i) {
    if (i > 0) joined += "', '--";
    joined += flags[i];
  }
  return "'--" + joined + "'";
}

sdk::errors::Err NewMissingInputError(const std::string& input_name) {
  return Usage(T("{{.Input}} is required.", {{"Input", input_name}}));
}

sdk::errors::Err NewMissingInputsError(const std::string& input_names) {
  return Usage(T("{{.Input}} are required.", {{"Input", input_names}}));
}

sdk::errors::Err NewMissingFlagError(const std::string& flag) {
  return Usage(T("Flag {{.Flags}} is required.", {{"Flags", FlagListText({flag})}}));
}

sdk::errors::Err NewMissingFlagsError(const std::string& flag1, const std::string& flag2) {
  return NewMissingMultipleFlagsError({flag1, flag2});
}

sdk::errors::Err NewMissingMultipleFlagsError(const std::vector<std::string>& flags) {
  return Usage(T("Options {{.Flags}} are missing.", {{"Flags", FlagListText(flags)}}));
}

// The first two flags are separate parameters, so the sentence has at least two to list; those in
// more follow in their order.
sdk::errors::Err NewAtLeastOneFlagsError(const std::string& flag1, const std::string& flag2,
                                         const std::vector<std::string>& more) {
  std::vector<std::string> flags{flag1, flag2};
  flags.insert(flags.end(), more.begin(), more.end());
  return Usage(T("One of these flags is required: {{.Flags}}", {{"Flags", FlagListText(flags)}}));
}

sdk::errors::Err NewInvalidFlagValueError(const std::string& flag, const std::string& value) {
  // Not in the catalogue, where an unknown id would come back unfilled: the
  // values go in printf-style after the translation.
  return Usage(sdk::fmt::Sprintf(T("Invalid value '%s' for flag '--%s': expected true or false."),
                                 value, flag));
}

}  // namespace plugin::tgerrors

// The usage errors of the commands. The dispatch answers one with FAILED, the
// text, the command's help and exit status 2.
#pragma once

#include <string>
#include <vector>

#include "sdk/common/errors/error.h"

namespace plugin::tgerrors {

class InvalidUsageError : public sdk::errors::Error {
 public:
  explicit InvalidUsageError(std::string message) : Message(std::move(message)) {}
  // "Incorrect Usage: <message>", or "Incorrect Usage." without a message.
  std::string Text() const override;

  std::string Message;  // already translated; may be empty
};

// "'--a', '--b'": each flag with two dashes and quotes, joined by ", ".
std::string FlagListText(const std::vector<std::string>& flags);

sdk::errors::Err NewMissingInputError(const std::string& input_name);
sdk::errors::Err NewMissingInputsError(const std::string& input_names);
sdk::errors::Err NewMissingFlagError(const std::string& flag);
sdk::errors::Err NewMissingFlagsError(const std::string& flag1, const std::string& flag2);
sdk::errors::Err NewMissingMultipleFlagsError(const std::vector<std::string>& flags);
sdk::errors::Err NewAtLeastOneFlagsError(const std::string& flag1, const std::string& flag2,
                                         const std::vector<std::string>& more = {});
// A flag whose value cannot be read, such as --global maybe.
sdk::errors::Err NewInvalidFlagValueError(const std::string& flag, const std::string& value);

}  // namespace plugin::tgerrors

/*
 * Builds the text of path errors and classifies them by system error number; the free predicates
 * search the chain of wrapped errors, so wrapping does not hide a PathError, and they are false
 * for a null error.
 */
#include "sdk/common/file_helpers/file_helpers.h"

#include <cctype>
#include <cerrno>
#include <cstring>

namespace sdk::file_helpers {

PathError::PathError(std::string op, std::string path, int code)
    : op_(std::move(op)), path_(std::move(path)), code_(code) {}

PathError::PathError(std::string op, std::string path, int code, std::string reason)
    : op_(std::move(op)), path_(std::move(path)), code_(code), reason_(std::move(reason)) {}

std::string PathError::Text() const {
  // A given reason replaces only the system's text; code_ still decides IsPermission and
  // IsNotExist.
  if (!reason_.empty()) return op_ + " " + path_ + ": " + reason_;
  // The system's texts start with a capital ("Permission denied"); in the
  // middle of a message they read better in lower case.
  std::string reason = std::strerror(code_);
  if (!reason.empty()) {
    // The cast matters: tolower is undefined for a negative char.
    reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  }
  return op_ + " " + path_ + ": " + reason;
}

bool PathError::IsPermission() const {
  // EPERM also makes the refusal from CheckOwner count as a permission failure.
  return code_ == EACCES || code_ == EPERM;
}

bool PathError::IsNotExist() const {
  return code_ == ENOENT;
}

bool IsPermission(const errors::Err& err) {
  const auto* path_error = errors::As<PathError>(err);
  return path_error != nullptr && path_error->IsPermission();
}

bool IsNotExist(const errors::Err& err) {
  const auto* path_error = errors::As<PathError>(err);
  return path_error != nullptr && path_error->IsNotExist();
}

}  // namespace sdk::file_helpers

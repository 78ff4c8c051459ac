// Small file-system services for the configuration files: existence, reading,
// directory creation and the replacement of a file as one step.
#pragma once

#include <string>
#include <string_view>

#include "sdk/common/errors/error.h"

namespace sdk::file_helpers {

// A failed file-system operation: "open /home/kim/.nimbo/config.json:
// permission denied".
class PathError : public errors::Error {
 public:
  PathError(std::string op, std::string path, int code);
  // A failure that has no system error number of its own: reason is the
  // text after the path.
  PathError(std::string op, std::string path, int code, std::string reason);
  std::string Text() const override;

  const std::string& Op() const { return op_; }
  const std::string& Path() const { return path_; }
  int Code() const { return code_; }  // the system's error number
  bool IsPermission() const;
  bool IsNotExist() const;

 private:
  std::string op_;
  std::string path_;
  int code_;
  std::string reason_;
};

// Whether err is (or wraps) a PathError for lack of permission.
bool IsPermission(const errors::Err& err);
// Whether err is (or wraps) a PathError for a missing file or directory.
bool IsNotExist(const errors::Err& err);

// True exactly when the path's status can be read (a file or a directory).
bool FileExists(const std::string& path);

// The whole content of the file. Anything but a regular file (a pipe, a
// device, a directory) is refused without blocking: "read PATH: not a
// regular file".
errors::Result<std::string> ReadFile(const std::string& path);

// Creates the directory and every missing ancestor with the given mode;
// success when it already is a directory.
errors::Err MkdirAll(const std::string& path, unsigned mode);

// Refuses a path that another user owns (anyone but this process's user
// and the system's administrator): a configuration home or file that another
// local user made first would let them read, or swap, what is written there,
// tokens included. A directory is looked at through links (a home reached
// through a link of the user's own is the user's), a file as it stands (a
// link is its owner's, wherever it points). A path that does not exist
// passes. The refusal: "open PATH: owned by another user (uid N)". Nothing
// is refused on Windows, where the configuration lives in the user's
// profile, whose access list keeps other users out.
errors::Err CheckOwnDirectory(const std::string& path);
errors::Err CheckOwnFile(const std::string& path);

// Replaces the content of the file at path with bytes so that a failure at
// any point leaves the old content in place: the bytes go to a new file in the
// same directory, are flushed to disk and the new file is then renamed over
// the old one. A symbolic link is replaced, not followed: the file written
// never takes the place, or the mode, of whatever the link points to. A loop
// of links is an error and stays as it is, as does anything but a regular
// file. A file keeps the mode of the existing one; a new file, and one in
// place of a link, gets new_mode. A file that this process may not write is
// not replaced. The directory must
// exist. The new content is written into a file without a name where the
// system offers one; temporary files that an earlier save left behind when
// it was killed (".NAME.tmp-XXXXXX" of the same target, ours, not written
// for a minute) are removed.
errors::Err WriteFileAtomic(const std::string& path, std::string_view bytes, unsigned new_mode);

// Opens the file for appending, creating it with new_mode when missing; the
// descriptor is not passed on to child processes. Anything but a regular
// file or the null device (a pipe, another device, a directory) is refused:
// "not a regular file".
errors::Result<int> OpenForAppend(const std::string& path, unsigned new_mode);

}  // namespace sdk::file_helpers

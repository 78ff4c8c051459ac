#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "sdk/common/file_helpers/file_helpers.h"

namespace sdk::file_helpers {

namespace {

errors::Err Fail(const char* op, const std::string& path, int code) {
  return errors::Make<PathError>(op, path, code);
}

std::string DirOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a chain of symbolic links ends at (the path itself when it is no
// link or does not exist yet); a chain that does not end is ELOOP.
errors::Result<std::string> ResolveLinks(const std::string& path) {
  constexpr int kMaxHops = 40;  // as the kernel counts
  std::string current = path;
  for (int hops = 0; hops <= kMaxHops; ++hops) {
    struct stat st;
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {current, nullptr};
    std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    ssize_t n = ::readlink(current.c_str(), buffer.data(), buffer.size());
    if (n < 0 || static_cast<std::size_t>(n) >= buffer.size()) return {current, nullptr};
    std::string target(buffer.data(), static_cast<std::size_t>(n));
    current = (!target.empty() && target[0] == '/') ? target : DirOf(current) + "/" + target;
  }
  return {"", Fail("open", path, ELOOP)};
}

errors::Err NotRegular(const char* op, const std::string& path) {
  return errors::Make<PathError>(op, path, EINVAL, "not a regular file");
}

// The temporary files of target's saves are ".NAME.tmp-" and six characters,
// beside it.
std::string TemporaryPrefix(const std::string& target) {
  return "." + BaseOf(target) + ".tmp-";
}
constexpr std::size_t kTemporarySuffix = 6;

// A save still running writes its temporary file at least this often, so an
// older one was left by a save that was killed.
constexpr time_t kStaleTemporarySeconds = 60;

// Removes the temporary files of target that killed saves left behind: they
// hold full copies of the file, tokens included, that nothing else removes.
void SweepStaleTemporaries(const std::string& target) {
  const std::string dir = DirOf(target);
  const std::string prefix = TemporaryPrefix(target);
  DIR* listing = ::opendir(dir.c_str());
  if (listing == nullptr) return;
  const time_t now = ::time(nullptr);
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name.size() != prefix.size() + kTemporarySuffix || !name.starts_with(prefix)) continue;
    struct stat st;
    if (::fstatat(::dirfd(listing), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (now - st.st_mtime < kStaleTemporarySeconds) continue;
    ::unlinkat(::dirfd(listing), entry->d_name, 0);
  }
  ::closedir(listing);
}

// A file in dir that has no name until it is linked, or -1 where the file
// system offers none.
int OpenUnnamed(const std::string& dir, mode_t mode) {
#ifdef O_TMPFILE
  return ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
#else
  (void)dir;
  (void)mode;
  return -1;
#endif
}

// Gives the unnamed file fd a fresh temporary name of target; empty when it
// cannot be linked.
std::string LinkUnnamed(int fd, const std::string& target) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const std::string fd_path = "/proc/self/fd/" + std::to_string(fd);
  const std::string stem = DirOf(target) + "/" + TemporaryPrefix(target);
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = stem;
    for (std::size_t i = 0; i < kTemporarySuffix; ++i) {
      name += kLetters[random() % (sizeof kLetters - 1)];
    }
    if (::linkat(AT_FDCWD, fd_path.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return name;
    }
    if (errno != EEXIST) break;
  }
  return "";
}

// Writes all of bytes to fd and flushes them to disk; the failed step's
// name and error number, or a null op.
struct WriteFailure {
  const char* op = nullptr;
  int code = 0;
};
WriteFailure WriteAndSync(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return {"write", errno};
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return {"sync", errno};
  return {};
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

errors::Result<std::string> ReadFile(const std::string& path) {
  // Opened without waiting, so that a pipe with no writer cannot block.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return {"", Fail("open", path, errno)};
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    int code = errno;
    ::close(fd);
    return {"", Fail("read", path, code)};
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    if (S_ISDIR(st.st_mode)) return {"", Fail("read", path, EISDIR)};
    return {"", NotRegular("read", path)};
  }
  std::string content;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      int code = errno;
      ::close(fd);
      return {"", Fail("read", path, code)};
    }
    if (n == 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return {std::move(content), nullptr};
}

// The null device takes every write at once: a target that throws away.
bool IsNullDevice(const struct stat& st) {
  struct stat null_device;
  return S_ISCHR(st.st_mode) && ::stat("/dev/null", &null_device) == 0 &&
         S_ISCHR(null_device.st_mode) && null_device.st_rdev == st.st_rdev;
}

errors::Result<int> OpenForAppend(const std::string& path, unsigned new_mode) {
  // Opened without waiting, and only a regular file (or the null device) is
  // kept: a pipe that nobody reads would block every write once its buffer
  // is full.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY,
                  static_cast<mode_t>(new_mode));
  if (fd < 0) return {-1, Fail("open", path, errno)};
  struct stat st;
  if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || IsNullDevice(st))) {
    ::close(fd);
    return {-1, NotRegular("open", path)};
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return {fd, nullptr};
}

errors::Err MkdirAll(const std::string& path, unsigned mode) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return nullptr;
    return Fail("mkdir", path, ENOTDIR);
  }
  // Create the parent first, unless this is the top of a relative or an
  // absolute path.
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  auto slash = trimmed.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    if (auto err = MkdirAll(trimmed.substr(0, slash), mode)) return err;
  }
  if (::mkdir(trimmed.c_str(), static_cast<mode_t>(mode)) != 0) {
    int code = errno;
    // Someone else may have made it meanwhile.
    if (::lstat(trimmed.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return nullptr;
    return Fail("mkdir", path, code);
  }
  return nullptr;
}

namespace {

// The refusal of a path that st says another user owns, or null.
errors::Err CheckOwner(const std::string& path, const struct stat& st) {
  if (st.st_uid == ::geteuid() || st.st_uid == 0) return nullptr;
  return errors::Make<PathError>("open", path, EPERM,
                                 "owned by another user (uid " + std::to_string(st.st_uid) + ")");
}

}  // namespace

errors::Err CheckOwnDirectory(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return nullptr;
  return CheckOwner(path, st);
}

errors::Err CheckOwnFile(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return nullptr;
  return CheckOwner(path, st);
}

errors::Err WriteFileAtomic(const std::string& path, std::string_view bytes, unsigned new_mode) {
  // A link that ends somewhere is replaced as it stands; one that never
  // ends is left as it is.
  if (auto resolved = ResolveLinks(path); !resolved.ok()) return resolved.err;
  const std::string& target = path;

  mode_t mode = static_cast<mode_t>(new_mode);
  struct stat existing;
  bool exists = ::lstat(target.c_str(), &existing) == 0 && !S_ISLNK(existing.st_mode);
  if (exists) {
    if (S_ISDIR(existing.st_mode)) return Fail("open", path, EISDIR);
    if (!S_ISREG(existing.st_mode)) return NotRegular("open", path);
    // Replacing through a rename needs only the directory's permission; a
    // file we may not write stays as it is, as an in-place write would.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      return Fail("open", path, errno);
    }
    mode = existing.st_mode & 07777;
  }

  SweepStaleTemporaries(target);

  // The new content goes into a file without a name where the system offers
  // one, so that a save killed before its rename leaves nothing behind; it
  // is named only just before the rename.
  std::string temp;
  int fd = OpenUnnamed(DirOf(target), mode);
  const bool unnamed = fd >= 0;
  if (!unnamed) {
    temp = DirOf(target) + "/" + TemporaryPrefix(target) + "XXXXXX";
    fd = ::mkstemp(temp.data());
    if (fd < 0) return Fail("open", path, errno);
  }

  auto abandon = [&](const char* op, int code) {
    ::close(fd);
    if (!temp.empty()) ::unlink(temp.c_str());
    return Fail(op, path, code);
  };

  if (::fchmod(fd, mode) != 0) return abandon("chmod", errno);
  if (exists && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())) {
    // Keep the owner when we may (an administrator writing a user's file);
    // failing that the file is still ours to write.
    if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
    }
  }
  if (WriteFailure failure = WriteAndSync(fd, bytes); failure.op != nullptr) {
    return abandon(failure.op, failure.code);
  }
  if (unnamed) {
    temp = LinkUnnamed(fd, target);
    if (temp.empty()) {
      // No way to name it (no /proc): write a named temporary file instead.
      ::close(fd);
      temp = DirOf(target) + "/" + TemporaryPrefix(target) + "XXXXXX";
      fd = ::mkstemp(temp.data());
      if (fd < 0) return Fail("open", path, errno);
      if (::fchmod(fd, mode) != 0) return abandon("chmod", errno);
      if (WriteFailure failure = WriteAndSync(fd, bytes); failure.op != nullptr) {
        return abandon(failure.op, failure.code);
      }
    }
  }
  if (::close(fd) != 0) {
    int code = errno;
    ::unlink(temp.c_str());
    return Fail("close", path, code);
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    int code = errno;
    ::unlink(temp.c_str());
    return Fail("rename", path, code);
  }
  // Make the rename itself durable; the new content is in place either way.
  int dir_fd = ::open(DirOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    if (::fsync(dir_fd) != 0) {
    }
    ::close(dir_fd);
  }
  return nullptr;
}

}  // namespace sdk::file_helpers

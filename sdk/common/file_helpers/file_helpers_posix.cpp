#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
// link or does not exist yet).
std::string ResolveLinks(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    ssize_t n = ::readlink(current.c_str(), buffer.data(), buffer.size());
    if (n < 0 || static_cast<std::size_t>(n) >= buffer.size()) return current;
    std::string target(buffer.data(), static_cast<std::size_t>(n));
    current = (!target.empty() && target[0] == '/') ? target : DirOf(current) + "/" + target;
  }
  return current;
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

errors::Result<std::string> ReadFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {"", Fail("open", path, errno)};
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

errors::Result<int> OpenForAppend(const std::string& path, unsigned new_mode) {
  int fd =
      ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, static_cast<mode_t>(new_mode));
  if (fd < 0) return {-1, Fail("open", path, errno)};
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

errors::Err WriteFileAtomic(const std::string& path, std::string_view bytes, unsigned new_mode) {
  const std::string target = ResolveLinks(path);

  mode_t mode = static_cast<mode_t>(new_mode);
  struct stat existing;
  bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists) {
    if (S_ISDIR(existing.st_mode)) return Fail("open", path, EISDIR);
    // Replacing through a rename needs only the directory's permission; a
    // file we may not write stays as it is, as an in-place write would.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      return Fail("open", path, errno);
    }
    mode = existing.st_mode & 07777;
  }

  std::string temp = DirOf(target) + "/." + BaseOf(target) + ".tmp-XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return Fail("open", path, errno);

  auto abandon = [&](const char* op, int code) {
    ::close(fd);
    ::unlink(temp.c_str());
    return Fail(op, path, code);
  };

  if (::fchmod(fd, mode) != 0) return abandon("chmod", errno);
  if (exists && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())) {
    // Keep the owner when we may (an administrator writing a user's file);
    // failing that the file is still ours to write.
    if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
    }
  }
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return abandon("write", errno);
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return abandon("sync", errno);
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

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "sdk/common/file_helpers/file_helpers.h"
#include "sdk/common/filepath/filepath.h"
#include "sdk/common/strconv/strconv.h"
#include "sdk/common/windows/system.h"

// Windows has no POSIX modes. The configuration directory lives in the
// user's profile, whose access list already keeps other users out, so the
// modes that ask for privacy (0700, 0600) need nothing more; a mode without
// the owner's write bit becomes the read-only attribute. A read-only file is
// one this process may not write: it is not replaced.

namespace sdk::file_helpers {

namespace {

constexpr unsigned kOwnerWrite = 0200;

errors::Err Fail(const char* op, const std::string& path, int code) {
  return errors::Make<PathError>(op, path, code);
}

errors::Err FailLast(const char* op, const std::string& path) {
  return Fail(op, path, windows::ErrnoFromSystemError(::GetLastError()));
}

std::string DirOf(const std::string& path) {
  auto slash = path.find_last_of(filepath::Separators());
  if (slash == std::string::npos) return ".";
  return path.substr(0, slash + (slash == filepath::VolumeNameLength(path) ? 1 : 0));
}

std::string BaseOf(const std::string& path) {
  auto slash = path.find_last_of(filepath::Separators());
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

DWORD Attributes(const std::string& path) {
  return ::GetFileAttributesW(windows::Widen(path).c_str());
}

// Opens a new file beside target under a name no one else uses.
HANDLE CreateTemporary(const std::string& target, std::string& temp) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = DirOf(target) + "\\." + BaseOf(target) + ".tmp-" +
           std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(::GetTickCount64() % 1000000);
    HANDLE file = ::CreateFileW(windows::Widen(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

// Whether a failed replacement may be caused by another program that has the
// target open: an editor, a virus scanner, a second orbiq reading it. Windows
// refuses to replace an open file, even one opened with full sharing.
bool MayBeHeldOpen(DWORD code) {
  return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION ||
         code == ERROR_ACCESS_DENIED;
}

// Moves temp over target in one step (a plain rename fails when the target
// exists), on disk when it returns. Programs hold the file open only briefly,
// so a move refused for that is tried again for about a second before it
// fails; the old content stays whole meanwhile. On failure the system's error
// code is left for the caller.
bool ReplaceWith(const std::wstring& temp, const std::wstring& target) {
  for (DWORD pause = 1;; pause *= 2) {
    if (::MoveFileExW(temp.c_str(), target.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    const DWORD code = ::GetLastError();
    if (pause > 512 || !MayBeHeldOpen(code)) return false;
    ::Sleep(pause);
  }
}

}  // namespace

bool FileExists(const std::string& path) {
  return Attributes(path) != INVALID_FILE_ATTRIBUTES;
}

errors::Result<std::string> ReadFile(const std::string& path) {
  HANDLE file = ::CreateFileW(windows::Widen(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {"", FailLast("open", path)};
  std::string content;
  char buffer[65536];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(file, buffer, sizeof buffer, &n, nullptr)) {
      // A directory opens, but does not read.
      DWORD code = ::GetLastError();
      ::CloseHandle(file);
      return {"", Fail("read", path, windows::ErrnoFromSystemError(code))};
    }
    if (n == 0) break;
    content.append(buffer, n);
  }
  ::CloseHandle(file);
  return {std::move(content), nullptr};
}

errors::Result<int> OpenForAppend(const std::string& path, unsigned new_mode) {
  const int permission = (new_mode & kOwnerWrite) ? (_S_IREAD | _S_IWRITE) : _S_IREAD;
  int fd = ::_wopen(windows::Widen(path).c_str(),
                    _O_RDWR | _O_CREAT | _O_APPEND | _O_BINARY | _O_NOINHERIT, permission);
  if (fd < 0) return {-1, Fail("open", path, errno)};
  // Only a file on a disk (or NUL, which throws away) is kept: a pipe that
  // nobody reads would block every write once its buffer is full.
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  const bool null_device =
      ::GetFileType(handle) == FILE_TYPE_CHAR && strconv::EqualFoldASCII(path, "NUL");
  if (::GetFileType(handle) != FILE_TYPE_DISK && !null_device) {
    ::_close(fd);
    return {-1, errors::Make<PathError>("open", path, EINVAL, "not a regular file")};
  }
  return {fd, nullptr};
}

errors::Err MkdirAll(const std::string& path, unsigned) {
  DWORD attributes = Attributes(path);
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return nullptr;
    return Fail("mkdir", path, ENOTDIR);
  }
  // Create the parent first, unless this is the top of a relative path or
  // a volume's root.
  std::string trimmed = path;
  const std::size_t volume = filepath::VolumeNameLength(path);
  while (trimmed.size() > volume + 1 &&
         filepath::Separators().find(trimmed.back()) != std::string_view::npos) {
    trimmed.pop_back();
  }
  auto slash = trimmed.find_last_of(filepath::Separators());
  if (slash != std::string::npos && slash > volume) {
    if (auto err = MkdirAll(trimmed.substr(0, slash), 0)) return err;
  }
  if (!::CreateDirectoryW(windows::Widen(trimmed).c_str(), nullptr)) {
    errors::Err err = FailLast("mkdir", path);
    // Someone else may have made it meanwhile.
    attributes = Attributes(trimmed);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      return nullptr;
    }
    return err;
  }
  return nullptr;
}

errors::Err CheckOwnDirectory(const std::string&) {
  return nullptr;
}

errors::Err CheckOwnFile(const std::string&) {
  return nullptr;
}

errors::Err WriteFileAtomic(const std::string& path, std::string_view bytes, unsigned new_mode) {
  const DWORD existing = Attributes(path);
  const bool exists = existing != INVALID_FILE_ATTRIBUTES;
  if (exists) {
    if (existing & FILE_ATTRIBUTE_DIRECTORY) return Fail("open", path, EISDIR);
    if (existing & FILE_ATTRIBUTE_READONLY) return Fail("open", path, EACCES);
  }

  std::string temp;
  HANDLE file = CreateTemporary(path, temp);
  if (file == INVALID_HANDLE_VALUE) return FailLast("open", path);

  const std::wstring wide_temp = windows::Widen(temp);
  auto abandon = [&](const char* op) {
    errors::Err err = FailLast(op, path);
    ::CloseHandle(file);
    ::DeleteFileW(wide_temp.c_str());
    return err;
  };

  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!::WriteFile(file, data, chunk, &written, nullptr)) return abandon("write");
    data += written;
    left -= written;
  }
  if (!::FlushFileBuffers(file)) return abandon("sync");
  if (!::CloseHandle(file)) {
    errors::Err err = FailLast("close", path);
    ::DeleteFileW(wide_temp.c_str());
    return err;
  }
  if (!exists && (new_mode & kOwnerWrite) == 0) {
    ::SetFileAttributesW(wide_temp.c_str(), FILE_ATTRIBUTE_READONLY);
  }
  if (!ReplaceWith(wide_temp, windows::Widen(path))) {
    errors::Err err = FailLast("rename", path);
    ::SetFileAttributesW(wide_temp.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(wide_temp.c_str());
    return err;
  }
  return nullptr;
}

}  // namespace sdk::file_helpers

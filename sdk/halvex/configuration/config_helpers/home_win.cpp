#include <userenv.h>
#include <windows.h>

#include "sdk/common/windows/system.h"
#include "sdk/halvex/configuration/config_helpers/home.h"

namespace sdk::config_helpers {

// The profile folder of the user the process runs as.
std::string platformHomeDir() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return "";
  wchar_t buffer[MAX_PATH + 1];
  DWORD size = MAX_PATH + 1;
  const bool found = ::GetUserProfileDirectoryW(token, buffer, &size);
  ::CloseHandle(token);
  return found ? windows::Narrow(buffer) : "";
}

}  // namespace sdk::config_helpers

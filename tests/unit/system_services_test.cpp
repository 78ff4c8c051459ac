#include "sdk/common/system_services/system_services.h"

#include <gtest/gtest.h>

#ifdef __linux__
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The size and the resident part, in kB, of the program's executable mapping
// (the code), as /proc/self/smaps reports them.
struct CodeMapping {
  long size_kb = 0;
  long rss_kb = 0;
};

CodeMapping ProgramCode() {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  std::string program_path;
  {
    char buffer[4096];
    const auto n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (n > 0) program_path.assign(buffer, static_cast<std::size_t>(n));
  }
  CodeMapping code;
  bool in_code = false;
  while (std::getline(smaps, line)) {
    std::istringstream fields(line);
    std::string first, second;
    fields >> first >> second;
    if (first.find('-') != std::string::npos && second.size() == 4) {
      // A mapping's header: address range, permissions, offset, device, inode, path.
      std::string offset, device, inode, path;
      fields >> offset >> device >> inode >> path;
      in_code = second == "r-xp" && path == program_path;
    } else if (in_code && first == "Size:") {
      code.size_kb += std::stol(second);
    } else if (in_code && first == "Rss:") {
      code.rss_kb += std::stol(second);
    }
  }
  return code;
}

bool KernelMapsOnAdvice() {
  utsname name{};
  if (::uname(&name) != 0) return false;
  int major = 0, minor = 0;
  if (std::sscanf(name.release, "%d.%d", &major, &minor) != 2) return false;
  return major > 5 || (major == 5 && minor >= 14);
}

}  // namespace

TEST(MapProgramEagerly, MapsAllOfTheProgramsCode) {
  if (!KernelMapsOnAdvice()) GTEST_SKIP() << "the kernel maps pages only on faults";
  const CodeMapping before = ProgramCode();
  ASSERT_GT(before.size_kb, 0) << "no code mapping of the program found";
  // A test program runs only a small part of its code before this point.
  ASSERT_LT(before.rss_kb, before.size_kb);
  sdk::system_services::MapProgramEagerly();
  const CodeMapping after = ProgramCode();
  EXPECT_EQ(after.rss_kb, after.size_kb);
}

#endif

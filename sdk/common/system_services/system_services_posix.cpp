#ifdef __linux__
#include <elf.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "sdk/common/system_services/system_services.h"

namespace sdk::system_services {

std::string GetEnv(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value != nullptr ? value : "";
}

int SetEnv(const char* name, const std::string& value) {
  return ::setenv(name, value.c_str(), 1) == 0 ? 0 : errno;
}

int UnsetEnv(const char* name) {
  return ::unsetenv(name) == 0 ? 0 : errno;
}

std::optional<LocalTime> ToLocalTime(std::time_t moment) {
  LocalTime local{};
  if (::localtime_r(&moment, &local.fields) == nullptr) return std::nullopt;
  local.offset_seconds = local.fields.tm_gmtoff;
  return local;
}

void MapProgramEagerly() {
#ifdef __linux__
  // Linux 5.14 and later; an older kernel refuses the advice and the pages
  // are mapped one fault at a time as before.
#ifndef MADV_POPULATE_READ
  constexpr int MADV_POPULATE_READ = 22;
#endif
  const auto* headers = reinterpret_cast<const ElfW(Phdr)*>(::getauxval(AT_PHDR));
  const auto count = ::getauxval(AT_PHNUM);
  if (headers == nullptr) return;
  // The distance between the addresses in the headers and where the program
  // was loaded (0 unless it is position-independent).
  std::uintptr_t bias = 0;
  for (unsigned long i = 0; i < count; ++i) {
    if (headers[i].p_type == PT_PHDR) {
      bias = reinterpret_cast<std::uintptr_t>(headers) - headers[i].p_vaddr;
    }
  }
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  for (unsigned long i = 0; i < count; ++i) {
    const auto& segment = headers[i];
    if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W) != 0) continue;
    const std::uintptr_t start = (bias + segment.p_vaddr) & ~(page - 1);
    const std::uintptr_t end = bias + segment.p_vaddr + segment.p_memsz;
    ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_READ);
  }
#endif
}

}  // namespace sdk::system_services

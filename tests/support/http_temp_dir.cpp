#include "tests/support/http_temp_dir.h"

#include <stdlib.h>

#include <stdexcept>
#include <vector>

namespace testing_support {

HttpTempDir::HttpTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orbiq-http-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr)
    throw std::runtime_error("cannot make a temporary directory");
  path_ = buffer.data();
}

HttpTempDir::~HttpTempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace testing_support

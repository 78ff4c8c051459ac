/*
 * Failures to delete are swallowed because a destructor must not let an exception out.
 */
#include "tests/support/http_temp_dir.h"

#include "tests/support/sandbox.h"

namespace testing_support {

HttpTempDir::HttpTempDir() : path_(MakeTempDirectory("orbiq-http-")) {}

HttpTempDir::~HttpTempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace testing_support

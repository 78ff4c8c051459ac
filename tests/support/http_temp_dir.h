// A temporary directory, unique per use, removed with everything in it.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

class HttpTempDir {
 public:
  HttpTempDir();
  ~HttpTempDir();
  HttpTempDir(const HttpTempDir&) = delete;
  HttpTempDir& operator=(const HttpTempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace testing_support

#include "sdk/halvex/configuration/persistor.h"

#include "sdk/common/file_helpers/file_helpers.h"
#include "sdk/common/filepath/filepath.h"

namespace sdk::configuration {

namespace {

constexpr unsigned kDirMode = 0700;
constexpr unsigned kFileMode = 0600;

std::string ParentOf(const std::string& path) {
  auto slash = path.find_last_of(filepath::Separators());
  if (slash == std::string::npos) return "";
  if (slash == 0) return path.substr(0, 1);
  return path.substr(0, slash);
}

}  // namespace

bool DiskPersistor::Exists() const {
  return file_helpers::FileExists(filePath_);
}

errors::Err DiskPersistor::Load(DataInterface& data) {
  std::string dir = ParentOf(filePath_);
  errors::Err err;
  if (!dir.empty()) err = file_helpers::MkdirAll(dir, kDirMode);
  if (!err) {
    auto content = file_helpers::ReadFile(filePath_);
    if (content.ok()) {
      // Content that does not decode stays on disk untouched; the record
      // keeps what the decode gave it.
      (void)data.Unmarshal(content.value);
      return nullptr;
    }
    err = content.err;
  }
  if (file_helpers::IsPermission(err)) return err;
  // A file that is there but cannot be read (a directory, an I/O error) is
  // not replaced by defaults: its content may still be the user's.
  if (!file_helpers::IsNotExist(err) && Exists()) return err;
  // Missing: write the record's defaults; when that fails, the failure is
  // the answer.
  return Save(data);
}

errors::Err DiskPersistor::Save(DataInterface& data) {
  auto bytes = data.Marshal();
  if (!bytes.ok()) return bytes.err;
  return file_helpers::WriteFileAtomic(filePath_, bytes.value, kFileMode);
}

std::unique_ptr<Persistor> NewDiskPersistor(const std::string& filePath) {
  return std::make_unique<DiskPersistor>(filePath);
}

}  // namespace sdk::configuration

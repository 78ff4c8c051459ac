#include "sdk/halvex/configuration/persistor.h"

#include "sdk/common/file_helpers/file_helpers.h"
#include "sdk/common/filepath/filepath.h"
#include "sdk/common/json/depth.h"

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

// A directory or file that another user owns is neither read nor written:
// that user could read the tokens written there, or swap the file for a
// link between a load and a save.
errors::Err CheckOwners(const std::string& dir, const std::string& file) {
  if (auto err = file_helpers::CheckOwnDirectory(dir.empty() ? "." : dir)) return err;
  return file_helpers::CheckOwnFile(file);
}

}  // namespace

bool DiskPersistor::Exists() const {
  return file_helpers::FileExists(filePath_);
}

errors::Err DiskPersistor::Load(DataInterface& data) {
  std::string dir = ParentOf(filePath_);
  // A directory that cannot be made is the cause to report: the file cannot
  // be there either.
  if (!dir.empty()) {
    if (auto err = file_helpers::MkdirAll(dir, kDirMode)) return err;
  }
  if (auto err = CheckOwners(dir, filePath_)) return err;
  auto content = file_helpers::ReadFile(filePath_);
  if (content.ok()) {
    // Content that does not decode stays on disk untouched; the record
    // keeps what the decode gave it. Content nested too deeply to be
    // handled at all is reported, so that no later write replaces it.
    errors::Err err = data.Unmarshal(content.value);
    if (errors::Is<json::DepthError>(err)) return errors::Wrap(filePath_ + ": ", err);
    return nullptr;
  }
  // Only a missing file is created from the record's defaults. Any other
  // failure (no permission, a directory or a pipe in its place, a loop of
  // symbolic links, an I/O error) is reported and the path left as it is:
  // its content may still be the user's.
  if (!file_helpers::IsNotExist(content.err)) return content.err;
  return Save(data);
}

errors::Err DiskPersistor::Save(DataInterface& data) {
  auto bytes = data.Marshal();
  if (!bytes.ok()) return bytes.err;
  if (auto err = CheckOwners(ParentOf(filePath_), filePath_)) return err;
  return file_helpers::WriteFileAtomic(filePath_, bytes.value, kFileMode);
}

std::unique_ptr<Persistor> NewDiskPersistor(const std::string& filePath) {
  return std::make_unique<DiskPersistor>(filePath);
}

}  // namespace sdk::configuration

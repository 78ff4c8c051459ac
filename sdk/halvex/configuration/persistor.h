// How one configuration file is loaded into a record and saved from it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "sdk/common/errors/error.h"

namespace sdk::configuration {

// What the configuration stores do with a failure to load or save their file.
using ErrorHandler = std::function<void(const errors::Err&)>;

// A configuration record that a Persistor loads and saves. The persistor
// never looks inside the bytes.
class DataInterface {
 public:
  virtual ~DataInterface() = default;
  virtual errors::Result<std::string> Marshal() = 0;
  virtual errors::Err Unmarshal(const std::string& bytes) = 0;
};

class Persistor {
 public:
  virtual ~Persistor() = default;
  virtual bool Exists() const = 0;
  virtual errors::Err Load(DataInterface& data) = 0;
  virtual errors::Err Save(DataInterface& data) = 0;
};

// The Persistor over one file on disk.
class DiskPersistor : public Persistor {
 public:
  explicit DiskPersistor(std::string filePath) : filePath_(std::move(filePath)) {}

  bool Exists() const override;

  // Creates the file's directory (0700) when missing (a failure to make it
  // is returned) and decodes the file into data. A directory or file that
  // another user owns is refused before anything is read (see
  // file_helpers::CheckOwnDirectory), by Save too. Only a missing file is
  // created, from data as it stands (the record's defaults); any other
  // failure to read it (no permission, a directory or a pipe in its place, a
  // loop of symbolic links) is returned and the path left as it is. A file
  // whose content does not decode is left byte for byte as it was and the
  // load succeeds with data as the decode left it, unless the content nests
  // deeper than json::kMaxDepth: that is returned as an error.
  errors::Err Load(DataInterface& data) override;

  // Writes data's bytes over the file as one step (see
  // file_helpers::WriteFileAtomic): a failed save leaves the old content.
  // A new file gets mode 0600; an existing one keeps its mode; a symbolic
  // link is replaced by the file (0600), never followed.
  errors::Err Save(DataInterface& data) override;

  const std::string& FilePath() const { return filePath_; }

 private:
  std::string filePath_;
};

std::unique_ptr<Persistor> NewDiskPersistor(const std::string& filePath);

}  // namespace sdk::configuration

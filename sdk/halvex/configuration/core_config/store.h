// What the core and the Cloud Foundry configuration stores share: one record
// loaded from its file once, on first use, and guarded by a reader/writer
// lock; every write rewrites the whole file; failures go to the error
// handler, which runs with the lock held (it must not call back into the
// store).
#pragma once

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <utility>

#include "sdk/halvex/configuration/persistor.h"

namespace sdk::core_config {

template <class Data>
class store {
 public:
  store(Data data, std::unique_ptr<configuration::Persistor> persistor,
        configuration::ErrorHandler onError)
      : data_(std::move(data)), persistor_(std::move(persistor)), onError_(std::move(onError)) {}
  virtual ~store() = default;
  store(const store&) = delete;
  store& operator=(const store&) = delete;

  // Runs f on the record under the shared lock and returns its result.
  template <class F>
  auto read(F f) {
    std::shared_lock guard(lock_);
    init();
    return f(static_cast<const Data&>(data_));
  }

  // A record write: f changes the record, then prepare (stamping, filling
  // raw from the fields) and the whole record is saved.
  template <class F>
  void write(F f) {
    std::unique_lock guard(lock_);
    init();
    f(data_);
    prepareRecordWrite(data_);
    report(persistor_->Save(data_));
  }

  // A token write: the field and the raw key of the same name change, and the
  // whole raw map is saved, so every key of the file survives.
  template <class F>
  void writeToken(const std::string& key, const std::string& token, F setField) {
    std::unique_lock guard(lock_);
    init();
    // A file that did not decode (or was missing) left raw empty: start it
    // from the record, so the file does not lose what the record holds.
    if (data_.raw.Empty()) data_.raw.map = rawOfRecord(data_);
    setField(data_, token);
    data_.raw.SetField(key, token);
    report(persistor_->Save(data_.raw));
  }

 protected:
  // Record writes of the core store stamp the runtime library's version.
  virtual void prepareRecordWrite(Data& data) { data.raw.map = rawOfRecord(data); }
  virtual json::Value rawOfRecord(const Data& data) { return data.ToJSON(); }

 private:
  void init() {
    std::call_once(initOnce_, [this] { report(persistor_->Load(data_)); });
  }
  void report(const errors::Err& err) {
    if (err && onError_) onError_(err);
  }

  Data data_;
  std::unique_ptr<configuration::Persistor> persistor_;
  std::once_flag initOnce_;
  std::shared_mutex lock_;
  configuration::ErrorHandler onError_;
};

}  // namespace sdk::core_config

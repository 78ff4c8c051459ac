// Every plugin's own key/value store, kept as "config.json" in the plugin's
// directory. Values are JSON values, whatever the file holds or a caller sets;
// the typed getters convert them by fixed rules, since other tools read and
// write the same file.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/common/errors/error.h"
#include "sdk/common/json/writer.h"
#include "sdk/common/strconv/strconv.h"
#include "sdk/halvex/configuration/persistor.h"

namespace sdk::plugin_runtime {

// A stored value that the typed getter asked for cannot be converted. Its
// text names the key, the expected type and the kind of the stored value.
class PluginConfigInvalidTypeError : public errors::Error {
 public:
  PluginConfigInvalidTypeError(std::string key, std::string expectedType, json::Value value)
      : Key(std::move(key)), ExpectedType(std::move(expectedType)), Value(std::move(value)) {}
  std::string Text() const override;

  std::string Key;
  std::string ExpectedType;
  json::Value Value;
};

// The kind name of a value in the error text: "float64" for numbers,
// "string", "bool", "[]interface {}" for lists, "map[string]interface {}" for
// objects.
std::string KindName(const json::Value& value);

template <class T>
struct Typed {
  T value{};
  errors::Err err;
};

class PluginConfig {
 public:
  virtual ~PluginConfig() = default;

  // Removes the key (if there) and saves the file.
  virtual errors::Err Erase(const std::string& key) = 0;
  virtual bool Exists(const std::string& key) = 0;
  // None for a key that is absent or null.
  virtual std::optional<json::Value> Get(const std::string& key) = 0;
  virtual Typed<bool> GetBool(const std::string& key) = 0;
  virtual Typed<bool> GetBoolWithDefault(const std::string& key, bool defaultValue) = 0;
  virtual Typed<double> GetFloat(const std::string& key) = 0;
  virtual Typed<std::vector<double>> GetFloatSlice(const std::string& key) = 0;
  virtual Typed<double> GetFloatWithDefault(const std::string& key, double defaultValue) = 0;
  virtual Typed<std::int64_t> GetInt(const std::string& key) = 0;
  virtual Typed<std::vector<std::int64_t>> GetIntSlice(const std::string& key) = 0;
  virtual Typed<std::int64_t> GetIntWithDefault(const std::string& key,
                                                std::int64_t defaultValue) = 0;
  virtual Typed<std::string> GetString(const std::string& key) = 0;
  virtual Typed<std::map<std::string, json::Value>> GetStringMap(const std::string& key) = 0;
  virtual Typed<std::map<std::string, std::string>> GetStringMapString(const std::string& key) = 0;
  virtual Typed<std::vector<std::string>> GetStringSlice(const std::string& key) = 0;
  virtual Typed<std::string> GetStringWithDefault(const std::string& key,
                                                  const std::string& defaultValue) = 0;
  virtual json::Value GetWithDefault(const std::string& key, const json::Value& defaultValue) = 0;
  // Sets the key and saves the file.
  virtual errors::Err Set(const std::string& key, const json::Value& value) = 0;
};

// The store over the file at path, not yet loaded. A failure to load (the
// file may not be read, or a missing file cannot be created) goes to onError;
// without one, its text goes to standard error and the process ends with
// status 1.
std::shared_ptr<PluginConfig> NewPluginConfig(const std::string& path,
                                              configuration::ErrorHandler onError = nullptr);

// The conversions of the typed getters; none when the value does not convert.
namespace convert {
std::optional<std::string> ToString(const json::Value& value);
std::optional<bool> ToBool(const json::Value& value);
// An integer within the range of a signed integer of bit_size bits (the
// platform's integer unless told otherwise).
std::optional<std::int64_t> ToInt(const json::Value& value, int bit_size = strconv::kIntSize);
std::optional<double> ToFloat(const json::Value& value);
}  // namespace convert

}  // namespace sdk::plugin_runtime

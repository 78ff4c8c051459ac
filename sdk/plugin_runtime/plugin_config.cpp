/*
 * Keeps a plugin's settings in memory over a persistor and converts the stored JSON values to the
 * types callers ask for. Nothing is loaded until the first access: Get and write take the lock,
 * then call init, which loads once. The typed getters go through Get and a conversion, and report
 * a value that does not fit as a PluginConfigInvalidTypeError. Set and Erase go through write,
 * which changes the map and saves it under the same lock.
 */
#include "sdk/plugin_runtime/plugin_config.h"

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <shared_mutex>

#include "sdk/common/json/fields.h"
#include "sdk/common/strconv/strconv.h"
#include "sdk/halvex/terminal/streams.h"
#include "sdk/i18n/i18n.h"

namespace sdk::plugin_runtime {

// Integers and floats share one name, so 3 and 3.5 read alike in an error; null and the types not
// listed give "<nil>".
std::string KindName(const json::Value& value) {
  switch (value.type()) {
    case json::Value::value_t::number_integer:
    case json::Value::value_t::number_unsigned:
    case json::Value::value_t::number_float:
      return "float64";
    case json::Value::value_t::string:
      return "string";
    case json::Value::value_t::boolean:
      return "bool";
    case json::Value::value_t::array:
      return "[]interface {}";
    case json::Value::value_t::object:
      return "map[string]interface {}";
    default:
      return "<nil>";
  }
}

// GetInt on key "n" holding a list reads: plugin config: invalid type of value for key 'n',
// expected type int, but got []interface {}.
std::string PluginConfigInvalidTypeError::Text() const {
  return "plugin config: invalid type of value for key '" + Key + "', expected type " +
         ExpectedType + ", but got " + KindName(Value);
}

namespace convert {

// Null gives "" rather than none. This matters for null elements inside a list or map, since Get
// already treats a null value as absent. Lists and objects do not convert.
std::optional<std::string> ToString(const json::Value& value) {
  switch (value.type()) {
    case json::Value::value_t::null:
      return std::string();
    case json::Value::value_t::string:
      return value.get<std::string>();
    case json::Value::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case json::Value::value_t::number_integer:
      return std::to_string(value.get<std::int64_t>());
    case json::Value::value_t::number_unsigned:
      return std::to_string(value.get<std::uint64_t>());
    case json::Value::value_t::number_float:
      return strconv::FormatFloatPlain(value.get<double>());
    default:
      return std::nullopt;
  }
}

// Numbers do not convert, so a stored 1 is an error for GetBool, not true.
std::optional<bool> ToBool(const json::Value& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_string()) return strconv::ParseBool(value.get<std::string>());
  return std::nullopt;
}

// bit_size must be from 1 to 64, or the shifts below are undefined. Each kind of stored number has
// its own range check, made before the cast.
std::optional<std::int64_t> ToInt(const json::Value& value, int bit_size) {
  // Only values the integer can hold: [-2^(bits-1), 2^(bits-1)).
  const double limit = static_cast<double>(std::uint64_t{1} << (bit_size - 1));
  // For 8 bits limit is 128 and max is 127. The float check uses limit because 2^63 is exact as a
  // double, while 2^63 - 1 would be rounded.
  const std::uint64_t max = (std::uint64_t{1} << (bit_size - 1)) - 1;
  auto fits = [&](std::int64_t v) -> std::optional<std::int64_t> {
    // With 8 bits -128 passes and -129 fails. The v > 0 test comes before the cast, since a
    // negative v would turn into a huge unsigned number.
    if (v < -static_cast<std::int64_t>(max) - 1 || (v > 0 && static_cast<std::uint64_t>(v) > max)) {
      return std::nullopt;
    }
    return v;
  };
  // Must come before the is_number_integer test, which is true for unsigned values too; a value
  // above 2^63 - 1 would then wrap to a negative one.
  if (value.is_number_unsigned()) {
    auto v = value.get<std::uint64_t>();
    if (v > max) return std::nullopt;
    return static_cast<std::int64_t>(v);
  }
  if (value.is_number_integer()) return fits(value.get<std::int64_t>());
  if (value.is_number_float()) {
    // The fraction is dropped toward zero before the range check: 3.9 gives 3 and -3.9 gives -3.
    double truncated = std::trunc(value.get<double>());
    // Written as a negation so that NaN, for which both comparisons are false, is refused. The
    // cast below is undefined for values out of range.
    if (!(truncated >= -limit && truncated < limit)) return std::nullopt;
    return static_cast<std::int64_t>(truncated);
  }
  if (value.is_string()) return strconv::ParseInt(value.get<std::string>(), bit_size);
  return std::nullopt;
}

std::optional<double> ToFloat(const json::Value& value) {
  // Integers beyond 2^53 may lose their last digits here.
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) return strconv::ParseFloat(value.get<std::string>());
  return std::nullopt;
}

}  // namespace convert

namespace {

using Data = std::map<std::string, json::Value>;

// Supplies bit_size: a default argument is lost when a function is passed as a callable, and
// scalar and slice call their converter with the value alone.
std::optional<std::int64_t> PlatformInt(const json::Value& value) {
  return convert::ToInt(value);
}

// The map as the file holds it: one object, keys sorted at every level.
class pluginConfigData : public configuration::DataInterface {
 public:
  explicit pluginConfigData(Data* data) : data_(data) {}

  errors::Result<std::string> Marshal() override {
    json::Value object = json::Value::object();
    for (const auto& [key, value] : *data_) object[key] = value;
    return {json::Encode(json::SortKeys(object), 2), nullptr};
  }

  // Merges into the map: keys in the text replace those held, and other keys stay. A null document
  // changes nothing, and a failure returns before the map is touched.
  errors::Err Unmarshal(const std::string& bytes) override {
    auto parsed = json::Parse(bytes);
    if (!parsed.ok()) return parsed.err;
    if (parsed.value.is_null()) return nullptr;
    if (!parsed.value.is_object()) {
      return errors::Make<json::TypeError>(json::KindOf(parsed.value), "plugin config", "object");
    }
    for (auto& [key, value] : parsed.value.items()) (*data_)[key] = value;
    return nullptr;
  }

 private:
  // Borrowed: the map belongs to pluginConfig, which makes this object on the stack for a single
  // Load or Save.
  Data* data_;
};

void exitOnError(const errors::Err& err) {
  terminal::ErrOutput() << errors::TextOf(err) << "\n";
  std::exit(1);
}

// Get takes lock_ shared and write takes it exclusively; the other methods reach data_ only
// through these two.
class pluginConfig : public PluginConfig {
 public:
  pluginConfig(std::unique_ptr<configuration::Persistor> persistor,
               configuration::ErrorHandler onError)
      : persistor_(std::move(persistor)), onError_(std::move(onError)) {}

  errors::Err Erase(const std::string& key) override {
    return write([&] { data_.erase(key); });
  }

  // Setting null stores the key with a null value, yet Get and Exists then treat it as absent;
  // Erase removes the key itself.
  errors::Err Set(const std::string& key, const json::Value& value) override {
    return write([&] { data_[key] = value; });
  }

  std::optional<json::Value> Get(const std::string& key) override {
    std::shared_lock guard(lock_);
    // This may fill data_ under a shared lock; it works because call_once makes other readers wait
    // until the load is done.
    init();
    auto it = data_.find(key);
    if (it == data_.end() || it->second.is_null()) return std::nullopt;
    // Returned as a copy, so callers convert it after the lock is released.
    return it->second;
  }

  bool Exists(const std::string& key) override { return Get(key).has_value(); }

  json::Value GetWithDefault(const std::string& key, const json::Value& defaultValue) override {
    auto value = Get(key);
    return value ? *value : defaultValue;
  }

  // False comes back for a missing key and for a failed conversion alike; err tells them apart.
  Typed<bool> GetBool(const std::string& key) override { return GetBoolWithDefault(key, false); }
  Typed<bool> GetBoolWithDefault(const std::string& key, bool defaultValue) override {
    return scalar<bool>(key, defaultValue, "bool", convert::ToBool);
  }

  Typed<double> GetFloat(const std::string& key) override { return GetFloatWithDefault(key, 0); }
  Typed<double> GetFloatWithDefault(const std::string& key, double defaultValue) override {
    return scalar<double>(key, defaultValue, "float", convert::ToFloat);
  }

  Typed<std::int64_t> GetInt(const std::string& key) override { return GetIntWithDefault(key, 0); }
  Typed<std::int64_t> GetIntWithDefault(const std::string& key,
                                        std::int64_t defaultValue) override {
    return scalar<std::int64_t>(key, defaultValue, "int", PlatformInt);
  }

  Typed<std::string> GetString(const std::string& key) override {
    return GetStringWithDefault(key, "");
  }
  Typed<std::string> GetStringWithDefault(const std::string& key,
                                          const std::string& defaultValue) override {
    return scalar<std::string>(key, defaultValue, "string", convert::ToString);
  }

  Typed<std::vector<double>> GetFloatSlice(const std::string& key) override {
    return slice<double>(key, "[]float64", convert::ToFloat);
  }
  Typed<std::vector<std::int64_t>> GetIntSlice(const std::string& key) override {
    return slice<std::int64_t>(key, "[]int", PlatformInt);
  }
  Typed<std::vector<std::string>> GetStringSlice(const std::string& key) override {
    return slice<std::string>(key, "[]string", convert::ToString);
  }

  // Members keep their JSON values unconverted, null ones included.
  Typed<std::map<std::string, json::Value>> GetStringMap(const std::string& key) override {
    auto value = Get(key);
    if (!value) return {};
    if (!value->is_object()) return {{}, invalid(key, "map[string]interface{}", *value)};
    std::map<std::string, json::Value> out;
    for (const auto& [name, member] : value->items()) out[name] = member;
    return {std::move(out), nullptr};
  }

  // One member that does not convert discards the whole result: {"a":1,"b":[2]} gives an empty map
  // and an error, while {"a":1,"b":null} gives "1" and "".
  Typed<std::map<std::string, std::string>> GetStringMapString(const std::string& key) override {
    auto value = Get(key);
    if (!value) return {};
    std::map<std::string, std::string> out;
    if (value->is_object()) {
      bool ok = true;
      for (const auto& [name, member] : value->items()) {
        auto text = convert::ToString(member);
        if (!text) {
          ok = false;
          break;
        }
        out[name] = *text;
      }
      if (ok) return {std::move(out), nullptr};
    }
    return {{}, invalid(key, "map[string]string", *value)};
  }

 private:
  static errors::Err invalid(const std::string& key, const char* expected,
                             const json::Value& value) {
    return errors::Make<PluginConfigInvalidTypeError>(key, expected, value);
  }

  // A missing key gives the default without an error, a value that does not convert gives the
  // default with one.
  template <class T, class Convert>
  Typed<T> scalar(const std::string& key, T defaultValue, const char* expected,
                  Convert convertValue) {
    auto value = Get(key);
    if (!value) return {std::move(defaultValue), nullptr};
    auto converted = convertValue(*value);
    if (!converted) return {std::move(defaultValue), invalid(key, expected, *value)};
    return {std::move(*converted), nullptr};
  }

  // All or nothing: GetFloatSlice on [1, true] returns no elements and an error that describes the
  // list, not the element. A missing key gives an empty list without an error.
  template <class T, class Convert>
  Typed<std::vector<T>> slice(const std::string& key, const char* expected, Convert convertValue) {
    auto value = Get(key);
    if (!value) return {};
    if (!value->is_array()) return {{}, invalid(key, expected, *value)};
    std::vector<T> out;
    for (const auto& element : *value) {
      auto converted = convertValue(element);
      if (!converted) return {{}, invalid(key, expected, *value)};
      out.push_back(std::move(*converted));
    }
    return {std::move(out), nullptr};
  }

  template <class Change>
  errors::Err write(Change change) {
    std::unique_lock guard(lock_);
    // Load before changing: otherwise the save would write a map without the file's existing keys,
    // and a later load would overwrite the change.
    init();
    change();
    pluginConfigData data(&data_);
    // Saved under the lock, so writers cannot interleave. If saving fails, the change stays in
    // memory and later reads see it.
    if (errors::Err err = persistor_->Save(data)) {
      return errors::Wrap(i18n::T("Unable to save plugin config: "), err);
    }
    return nullptr;
  }

  // Callers hold lock_, so onError_ must not call back into this store. Once the handler returns,
  // the load counts as done: it is not tried again, and the store carries on with what data_
  // holds.
  void init() {
    std::call_once(initOnce_, [this] {
      pluginConfigData data(&data_);
      if (errors::Err err = persistor_->Load(data)) {
        if (onError_) {
          onError_(err);
        } else {
          exitOnError(err);
        }
      }
    });
  }

  std::once_flag initOnce_;
  std::shared_mutex lock_;
  Data data_;
  std::unique_ptr<configuration::Persistor> persistor_;
  configuration::ErrorHandler onError_;
};

}  // namespace

// Each call makes a separate store with its own map and lock, so share the returned pointer where
// callers must see each other's changes.
std::shared_ptr<PluginConfig> NewPluginConfig(const std::string& path,
                                              configuration::ErrorHandler onError) {
  return std::make_shared<pluginConfig>(configuration::NewDiskPersistor(path), std::move(onError));
}

}  // namespace sdk::plugin_runtime

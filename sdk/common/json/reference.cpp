#include "sdk/common/json/reference.h"

#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "sdk/common/json/checker.h"
#include "sdk/common/json/depth.h"
#include "sdk/common/json/go_text.h"
#include "sdk/common/json/tree.h"

namespace sdk::json {

namespace {

using Kind = nlohmann::json::value_t;

// nlohmann's events, all ignored: its parser only says where a text fails.
struct NullSax {
  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(nlohmann::json::number_integer_t) { return true; }
  bool number_unsigned(nlohmann::json::number_unsigned_t) { return true; }
  bool number_float(nlohmann::json::number_float_t, const std::string&) { return true; }
  bool string(std::string&) { return true; }
  bool binary(nlohmann::json::binary_t&) { return true; }
  bool start_object(std::size_t) { return true; }
  bool key(std::string&) { return true; }
  bool end_object() { return true; }
  bool start_array(std::size_t) { return true; }
  bool end_array() { return true; }
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& error) {
    throw error;
  }
};

// nlohmann's document written out again, keeping the kinds its values have:
// a signed integer 0 (from -0) as -0, every other value as nlohmann writes it.
void WriteReference(const nlohmann::json& value, std::string& out) {
  switch (value.type()) {
    case Kind::object: {
      out += '{';
      bool first = true;
      for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) out += ',';
        first = false;
        out += nlohmann::json(it.key()).dump();
        out += ':';
        WriteReference(it.value(), out);
      }
      out += '}';
      return;
    }
    case Kind::array: {
      out += '[';
      bool first = true;
      for (const auto& item : value) {
        if (!first) out += ',';
        first = false;
        WriteReference(item, out);
      }
      out += ']';
      return;
    }
    case Kind::number_integer:
      if (value.get<std::int64_t>() == 0) {
        out += "-0";
        return;
      }
      break;
    default:
      break;
  }
  out += value.dump();
}

errors::Err InvalidJSON(const std::exception& e) {
  return errors::Make<SyntaxError>("invalid JSON: " + ParserMessage(e));
}

// nlohmann's parser takes a NUL byte for the end of the input, so it reads
// a value followed by one and anything after as that value alone; Go's
// decoder, like ours, refuses the text. When the parser took the text, the
// error of its first NUL byte (none inside strings: those the parser
// refuses), else null.
errors::Err NulAfterTheValue(std::string_view data) {
  const std::size_t at = data.find('\0');
  if (at == std::string_view::npos) return nullptr;
  return errors::Make<SyntaxError>("invalid JSON: syntax error at byte " + std::to_string(at) +
                                   " - a NUL byte after the value");
}

}  // namespace

errors::Err ErrorOf(std::string_view data) {
  if (auto err = CheckDepth(data)) return err;
  GoText prepared;
  PrepareGoText(data, prepared);
  try {
    NullSax sax;
    nlohmann::json::sax_parse(prepared.text.begin(), prepared.text.end(), &sax);
  } catch (const std::exception& e) {
    return InvalidJSON(e);
  }
  if (auto err = NulAfterTheValue(data)) return err;
  return errors::Make<SyntaxError>("invalid JSON");  // the two disagree: never
}

std::string ParserMessage(const std::exception& e) {
  std::string what = e.what();
  if (!what.empty() && what[0] == '[') {
    const auto end = what.find("] ");
    if (end != std::string::npos) what.erase(0, end + 2);
  }
  return what;
}

errors::Err ParseTreeByReference(std::string_view data, Tree& out) {
  out.Clear();
  if (auto err = CheckDepth(data)) return err;
  GoText prepared;
  PrepareGoText(data, prepared);
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(prepared.text);
  } catch (const std::exception& e) {
    return InvalidJSON(e);
  }
  if (auto err = NulAfterTheValue(data)) return err;
  WriteReference(document, out.owned_);
  out.text_ = out.owned_;
  out.root_ = CheckDocument(out.text_, Strictness::kLikeGo).root;
  if (out.root_ == nullptr) return errors::Make<SyntaxError>("unreadable reference text");
  return nullptr;
}

}  // namespace sdk::json

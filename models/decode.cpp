#include "models/decode.h"

#include <limits>

#include "sdk/common/json/depth.h"
#include "sdk/common/json/fields.h"
#include "sdk/common/utf8/utf8.h"

namespace models::decode {
namespace {

std::string ReplaceInvalidUTF8(std::string_view data) {
  std::string out;
  out.reserve(data.size() + 16);
  while (!data.empty()) {
    const sdk::utf8::Rune r = sdk::utf8::DecodeRune(data);
    if (r.valid) {
      out.append(data.substr(0, r.size));
    } else {
      sdk::utf8::AppendRune(out, sdk::utf8::kRuneError);
    }
    data.remove_prefix(r.size);
  }
  return out;
}

// The parser's message without its "[json.exception...] " prefix.
std::string ParserMessage(const std::exception& e) {
  std::string what = e.what();
  if (!what.empty() && what[0] == '[') {
    const auto end = what.find("] ");
    if (end != std::string::npos) what.erase(0, end + 2);
  }
  return what;
}

}  // namespace

sdk::errors::Err ParseDocument(std::string_view data, nlohmann::json& out) {
  // The API's records nest a few levels. An answer nested millions of levels
  // deep would cost some forty times its size to build: refused unread.
  if (auto err = sdk::json::CheckDepth(data)) {
    return sdk::errors::Make<DecodeError>(sdk::errors::TextOf(err));
  }
  try {
    if (sdk::utf8::Valid(data)) {
      out = nlohmann::json::parse(data);
    } else {
      out = nlohmann::json::parse(ReplaceInvalidUTF8(data));
    }
  } catch (const std::exception& e) {
    return sdk::errors::Make<DecodeError>("invalid JSON: " + ParserMessage(e));
  }
  return nullptr;
}

sdk::errors::Err TypeError(const Node& node, const Where& where, std::string_view type) {
  return sdk::errors::Make<DecodeError>("json: cannot unmarshal " + sdk::json::KindOf(node) +
                                        " into field " + where.Text() + " of type " +
                                        std::string(type));
}

sdk::errors::Err String(const Node& node, const Where& where, std::string& out) {
  if (node.is_null()) return nullptr;
  if (!node.is_string()) return TypeError(node, where, "string");
  out = node.Text();
  return nullptr;
}

sdk::errors::Err Bool(const Node& node, const Where& where, bool& out) {
  if (node.is_null()) return nullptr;
  if (!node.is_boolean()) return TypeError(node, where, "bool");
  out = node.Boolean();
  return nullptr;
}

sdk::errors::Err Int64(const Node& node, const Where& where, std::int64_t& out) {
  if (node.is_null()) return nullptr;
  if (node.is_number_integer() && !node.is_number_unsigned()) {
    out = node.Int();
    return nullptr;
  }
  if (node.is_number_unsigned() &&
      node.Uint() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    out = static_cast<std::int64_t>(node.Uint());
    return nullptr;
  }
  return TypeError(node, where, "int64");
}

sdk::errors::Err Time(const Node& node, const Where& where, DateTime& out) {
  if (node.is_null()) return nullptr;
  if (!node.is_string()) return TypeError(node, where, "date-time");
  auto parsed = DateTime::Parse(node.Text());
  if (!parsed.ok()) return sdk::errors::Make<DecodeError>(sdk::errors::TextOf(parsed.err));
  out = parsed.value;
  return nullptr;
}

sdk::errors::Err Object(const Node& node, std::string_view where, std::string_view type,
                        std::initializer_list<Member> members) {
  if (node.is_null()) return nullptr;
  if (!node.is_object()) return TypeError(node, where, type);
  for (const auto& m : members) {
    const std::optional<Node> member = node.Member(m.key);
    if (!member) continue;
    if (auto err = m.read(*member)) return err;
  }
  return nullptr;
}

}  // namespace models::decode

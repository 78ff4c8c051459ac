/*
 * Turns parsed JSON nodes into typed fields and reports each failure as a DecodeError. A record is
 * read from a tree that ReadTree fills: Object looks up the wanted members and hands each one
 * found to its reader, which ends in one of the value readers here. Those check the node's kind
 * before they write, so a refused value leaves the field as it was. A null error means success
 * throughout, and the first error ends the reading.
 */
#include "models/decode.h"

#include <algorithm>
#include <array>
#include <exception>
#include <limits>

#include "sdk/common/json/depth.h"
#include "sdk/common/json/fields.h"
#include "sdk/common/json/go_text.h"

namespace models::decode {

namespace {

// The reader's and the parser's errors, as the records' callers know them.
sdk::errors::Err AsDecodeError(const sdk::errors::Err& err) {
  // A null err stays null, so success passes through; otherwise the text is kept and only the
  // error's type changes.
  return err ? sdk::errors::Make<DecodeError>(err->Text()) : nullptr;
}

}  // namespace

sdk::errors::Err ReadTree(std::string_view data, Tree& out, sdk::json::ArrayReader* elements) {
  return AsDecodeError(sdk::json::ParseTree(data, out, sdk::json::Strictness::kLikeGo, elements));
}

sdk::errors::Err ParseDocument(std::string_view data, nlohmann::json& out) {
  // A document nested millions of levels deep would cost some forty times
  // its size to build: refused unread.
  if (auto err = sdk::json::CheckDepth(data)) return AsDecodeError(err);
  try {
    // This parser reports a syntax error by throwing; the catch turns it into a returned error, as
    // callers expect.
    sdk::json::ParseLikeGo(data, out);
  } catch (const std::exception& e) {
    return sdk::errors::Make<DecodeError>("invalid JSON: " + sdk::json::ParserMessage(e));
  }
  return nullptr;
}

// List asks for this before it reserves room for the items: 10000 are still read, 10001 are
// refused.
sdk::errors::Err TooManyItems(const Where& where, std::size_t count) {
  return sdk::errors::Make<DecodeError>("json: the list in field " + where.Text() + " holds " +
                                        std::to_string(count) + " items, more than the " +
                                        std::to_string(kMaxRecordListItems) + " a record may hold");
}

sdk::errors::Err TypeError(const Node& node, const Where& where, std::string_view type) {
  return sdk::errors::Make<DecodeError>("json: cannot unmarshal " + sdk::json::KindOf(node) +
                                        " into field " + where.Text() + " of type " +
                                        std::string(type));
}

sdk::errors::Err String(const Node& node, const Where& where, std::string& out) {
  if (node.is_null()) return nullptr;
  if (!node.is_string()) return TypeError(node, where, "string");
  node.CopyText(out);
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
  // An unsigned value is taken only while it fits the signed range: 9223372036854775807 is stored,
  // 9223372036854775808 falls through to the type error instead of wrapping to a negative number.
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
  // The date parser's own text is passed on, so this error does not name the field.
  if (!parsed.ok()) return sdk::errors::Make<DecodeError>(sdk::errors::TextOf(parsed.err));
  out = parsed.value;
  return nullptr;
}

sdk::errors::Err OptionalInt64(const Node& node, const Where& where,
                               std::optional<std::int64_t>& out) {
  // Int64 accepts null without touching its result, so without this test a null would be stored as
  // 0.
  if (node.is_null()) return nullptr;
  std::int64_t value = 0;
  if (auto err = Int64(node, where, value)) return err;
  out = value;
  return nullptr;
}

sdk::errors::Err OptionalString(const Node& node, const Where& where,
                                std::optional<std::string>& out) {
  if (node.is_null()) {
    // Unlike OptionalInt64, null here clears a text that was set before.
    out.reset();
    return nullptr;
  }
  std::string text;
  if (auto err = String(node, where, text)) return err;
  out = std::move(text);
  return nullptr;
}

sdk::errors::Err Object(const Node& node, std::string_view where, std::string_view type,
                        std::initializer_list<Member> members) {
  if (node.is_null()) return nullptr;
  if (!node.is_object()) return TypeError(node, where, type);
  // Every member found in one pass over the object, then read in the
  // order of members.
  constexpr std::size_t kAtOnce = 16;
  std::array<std::string_view, kAtOnce> names;
  std::array<std::optional<Node>, kAtOnce> found;
  const Member* first = members.begin();
  // Members are looked up in batches of 16, the size of the fixed arrays: a record of 20 takes two
  // passes, of 16 and 4.
  for (std::size_t from = 0; from < members.size(); from += kAtOnce) {
    const std::size_t count = std::min(kAtOnce, members.size() - from);
    for (std::size_t i = 0; i < count; ++i) names[i] = first[from + i].key;
    node.FindMembers(names.data(), count, found.data());
    for (std::size_t i = 0; i < count; ++i) {
      if (!found[i]) continue;
      // Members read before the error stay written. Document and Record therefore read into a
      // fresh record and move it out only on success.
      if (auto err = first[from + i].read(*found[i])) return err;
    }
  }
  return nullptr;
}

}  // namespace models::decode

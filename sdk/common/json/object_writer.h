// One JSON object written member by member, the text Encode gives for the
// same members, without building the document first: for records written
// by the thousand.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "sdk/common/json/writer.h"

namespace sdk::json {

// What sdk::json::AppendEncoded writes before the value of a member named
// key in an object depth levels down: after the opening brace when the member comes
// first, after a comma when not. Made once by a writer of records of one
// shape written by the thousand.
struct MemberLead {
  std::string first;
  std::string next;
};

inline MemberLead MakeLead(std::string_view key, int indent, int depth) {
  std::string rest;
  if (indent > 0) {
    rest += '\n';
    rest.append(static_cast<std::size_t>(indent) * static_cast<std::size_t>(depth + 1), ' ');
  }
  AppendQuoted(rest, key);
  rest += indent > 0 ? ": " : ":";
  return {"{" + rest, "," + rest};
}

// What it writes after the members of such an object.
inline std::string MakeClose(int indent, int depth) {
  std::string close;
  if (indent > 0) {
    close += '\n';
    close.append(static_cast<std::size_t>(indent) * static_cast<std::size_t>(depth), ' ');
  }
  return close + "}";
}

// An object written with leads made once, at a cursor into room made for
// it (the leads' sizes and QuotedRoom of each text): the text an
// AppendEncoded writes for an object of the same members.
class LeadObjectWriter {
 public:
  explicit LeadObjectWriter(char*& at) : at_(at) {}

  void String(const MemberLead& lead, std::string_view value) {
    Lead(lead);
    at_ = PutQuoted(at_, value);
  }
  void String(const MemberLead& lead, const QuotedText& value) {
    Lead(lead);
    at_ = PutQuoted(at_, value);
  }
  void Bool(const MemberLead& lead, bool value) {
    Lead(lead);
    Put(value ? std::string_view("true") : std::string_view("false"));
  }
  void Null(const MemberLead& lead) {
    Lead(lead);
    Put("null");
  }
  // A member that is an object, written by a LeadObjectWriter of its own.
  void Object(const MemberLead& lead) { Lead(lead); }
  // close: MakeClose's text for the object.
  void End(std::string_view close) { Put(empty_ ? std::string_view("{}") : close); }

 private:
  void Lead(const MemberLead& lead) {
    Put(empty_ ? lead.first : lead.next);
    empty_ = false;
  }
  void Put(std::string_view text) {
    std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
  }

  char*& at_;
  bool empty_ = true;
};

}  // namespace sdk::json

// A gateway as JSON text, written straight from the record, or from the
// words of an item read straight: the listing writes thousands of them.
#pragma once

#include <string>

#include "models/gateway.h"
#include "models/straight.h"
#include "sdk/common/json/object_writer.h"

namespace models {

// Appends what sdk::json::AppendEncoded gives for gateway.ToJSON(), its
// member names and indents made once per layout, the record written in
// room of its own and appended in one piece.
class GatewayJSONWriter {
 public:
  void operator()(std::string& out, const Gateway& gateway, int indent, int depth);
  // The same for the gateway that FillStraight would fill from words.
  void operator()(std::string& out, const straight::Words& words, int indent, int depth);

 private:
  // A gateway's values as they are written.
  struct Values {
    std::string_view created_at;  // plain
    sdk::json::QuotedText crn, id, location, name, status;
    bool global = false;
    bool group = false;
    sdk::json::QuotedText group_href, group_id;
  };
  void Write(std::string& out, const Values& values, int indent, int depth);
  void Lay(int indent, int depth);

  int indent_ = -1;
  int depth_ = -1;
  sdk::json::MemberLead created_at_, crn_, global_, id_, location_, name_, group_, status_;
  sdk::json::MemberLead group_href_, group_id_;
  std::string close_, group_close_;
  // The room of everything but the texts of the values.
  std::size_t fixed_room_ = 0;
  // Where a record is written before it is appended, as large as the
  // largest record so far.
  std::string scratch_;
  // Where strings of words that need decoding are decoded.
  std::string decoded_[7];
};

// The same, for one record.
void AppendGatewayJSON(std::string& out, const Gateway& gateway, int indent, int depth);

}  // namespace models

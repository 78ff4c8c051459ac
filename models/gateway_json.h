// A gateway as JSON text, written straight from the record: the listing
// writes thousands of them.
#pragma once

#include <string>

#include "models/gateway.h"
#include "sdk/common/json/object_writer.h"

namespace models {

// Appends what sdk::json::AppendEncoded gives for gateway.ToJSON(), its
// member names and indents made once per layout, the record written in
// room of its own and appended in one piece.
class GatewayJSONWriter {
 public:
  void operator()(std::string& out, const Gateway& gateway, int indent, int depth);

 private:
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
};

// The same, for one record.
void AppendGatewayJSON(std::string& out, const Gateway& gateway, int indent, int depth);

}  // namespace models

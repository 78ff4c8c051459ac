// A small text-template engine in the syntax of the host's message texts and
// help templates: {{.Name}}, {{.}}, dotted fields {{.A.B}}, {{$}}, string
// literals ({{ "\t" }}), {{if}}/{{else}}/{{else if}}, {{with}}, {{range}}
// (each with an optional {{else}}), {{end}}, comments and the {{- -}} trim
// marks. Data is a JSON value; a missing member prints "<no value>".
// Parse and execution failures are returned as errors.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sdk/common/errors/error.h"

namespace sdk::text_template {

struct Node;

// A parsed template; cheap to copy, immutable.
class Template {
 public:
  errors::Result<std::string> Execute(const nlohmann::json& data) const;

 private:
  friend errors::Result<Template> Parse(std::string_view text);
  std::shared_ptr<const Node> root_;
};

errors::Result<Template> Parse(std::string_view text);

// Parse and Execute in one step.
errors::Result<std::string> Render(std::string_view text, const nlohmann::json& data);

// How a value prints inside a template: a text as it is, numbers and bools
// in their ordinary form, null as <nil>, lists as [a b], objects as
// map[k:v] with sorted keys.
std::string ValueText(const nlohmann::json& value);

}  // namespace sdk::text_template

/*
 * Checks page links and the paging members that list bodies share, gathering every failure in the
 * caller's Failures instead of stopping at the first. A link names its failures relative to
 * itself, and UnderName then puts the list's path in front. JSON reading and writing go through
 * the member table in the header.
 */
#include "models/page.h"

namespace models {

sdk::errors::Err PageLink::Validate(const Formats&) const {
  Failures failures;
  if (auto err = validate::Required("href", "body", Href.has_value())) {
    // The URL check dereferences Href, so an absent one gets only this failure.
    failures.Add(err);
  } else {
    failures.Add(validate::Link("href", "body", *Href));
  }
  return failures.Result();
}

sdk::json::Value PageLink::ToJSON() const {
  return members::ToJSON(*this);
}

std::string PageLink::MarshalBinary() const {
  return sdk::json::Encode(ToJSON());
}

sdk::errors::Err PageLink::UnmarshalBinary(std::string_view data) {
  return decode::Document(data, "PageLink", *this);
}

sdk::errors::Err PageLink::Read(const decode::Node& node, std::string_view where) {
  return members::Read(*this, node, where);
}

// Builds new errors and leaves err untouched. With prefix "list.first", a failure named "href"
// becomes "list.first.href", and one without a name takes the prefix alone.
sdk::errors::Err UnderName(const std::string& prefix, const sdk::errors::Err& err) {
  if (!err) return err;
  if (auto* v = dynamic_cast<const ValidationError*>(err.get())) {
    const std::string name = v->Name().empty() ? prefix : prefix + "." + v->Name();
    std::string text = v->Text();
    // A text that opens with the old name has it replaced, so the name is not shown twice.
    if (!v->Name().empty() && text.rfind(v->Name(), 0) == 0) {
      text = name + text.substr(v->Name().size());
    } else {
      text = name + " " + text;
    }
    return sdk::errors::Make<ValidationError>(name, v->In(), std::move(text));
  }
  if (auto* c = dynamic_cast<const CompositeError*>(err.get())) {
    std::vector<sdk::errors::Err> renamed;
    // Recursion reaches composites nested in composites.
    for (const auto& f : c->Failures()) renamed.push_back(UnderName(prefix, f));
    return sdk::errors::Make<CompositeError>(c->Message(), std::move(renamed));
  }
  return err;
}

namespace page {

void ValidateLink(Failures& failures, const std::string& body, std::string_view member,
                  const std::optional<PageLink>& link, const Formats& formats) {
  if (!link) return;
  failures.Add(UnderName(body + "." + std::string(member), link->Validate(formats)));
}

void ValidateLimit(Failures& failures, const std::string& body, std::int64_t limit) {
  // Zero stands for an absent limit, so an explicit 0 passes too.
  if (limit == 0) return;
  const std::string name = body + ".limit";
  if (auto err = validate::MinimumInt(name, "body", limit, 1)) {
    failures.Add(err);
    return;
  }
  failures.Add(validate::MaximumInt(name, "body", limit, 100));
}

void ValidateTotalCount(Failures& failures, const std::string& body,
                        const std::optional<std::int64_t>& total) {
  if (!total) return;
  failures.Add(validate::MinimumInt(body + ".total_count", "body", *total, 0));
}

}  // namespace page
}  // namespace models

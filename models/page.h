// Pieces shared by the list bodies of the service: the links to the first
// and the next page, and the checks every list body makes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "models/decode.h"
#include "models/members.h"
#include "models/validation.h"
#include "sdk/common/errors/error.h"
#include "sdk/common/json/writer.h"

namespace models {

// A link to a page: the page's full URL, whose query carries its "start" token.
struct PageLink {
  std::optional<std::string> Href;

  // href is required and must be a URL; failures are named "href".
  sdk::errors::Err Validate(const Formats& formats) const;
  sdk::json::Value ToJSON() const;
  std::string MarshalBinary() const;
  sdk::errors::Err UnmarshalBinary(std::string_view data);
  sdk::errors::Err Read(const decode::Node& node, std::string_view where);
};

template <>
struct members::Described<PageLink> {
  static constexpr auto kTable = Describe("PageLink", Of("href", &PageLink::Href));
};

// err with every failure's name put under prefix ("prefix.name"), composites
// included; null stays null.
sdk::errors::Err UnderName(const std::string& prefix, const sdk::errors::Err& err);

namespace page {

// The checks of the members every list body has, added to failures in
// member order; body is the name the failures start with.
void ValidateLink(Failures& failures, const std::string& body, std::string_view member,
                  const std::optional<PageLink>& link, const Formats& formats);
void ValidateLimit(Failures& failures, const std::string& body, std::int64_t limit);
void ValidateTotalCount(Failures& failures, const std::string& body,
                        const std::optional<std::int64_t>& total);

// Checks the present items in order; the first failing one ends the check,
// its failures named body.member.<index>.
template <class List>
void ValidateItems(Failures& failures, const std::string& body, std::string_view member,
                   const List& items, const Formats& formats) {
  if (!items) return;
  for (std::size_t i = 0; i < items->size(); ++i) {
    const auto& item = (*items)[i];
    if (!item) continue;
    if (auto err = item->Validate(formats)) {
      failures.Add(UnderName(body + "." + std::string(member) + "." + std::to_string(i), err));
      return;
    }
  }
}

}  // namespace page
}  // namespace models

// A page of a list as the listings read it: its items, once all read
// without error, stay in the answer's text and are read again one at a time
// as they are shown (models::decode::DocumentLeaving), so that a listing
// costs the bytes of its answers and not records too.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "models/item_words.h"
#include "models/listing.h"
#include "sdk/common/errors/error.h"

namespace client {

// Body is the page's record; it names its type (kType), the member of its
// list (kListMember) and the type of the list's items (ListItem).
template <class BodyType>
struct ListedPage {
  // The page; its list is empty when the items were left in Text.
  BodyType Body;
  // The answer, when items were left in it, and where.
  std::string Text;
  models::decode::LeftItems Left;
  // The size of the answer.
  std::size_t Bytes = 0;

  sdk::errors::Err UnmarshalBinary(std::string_view data) {
    Bytes = data.size();
    return models::decode::DocumentLeaving<BodyType, typename BodyType::ListItem>(
        data, BodyType::kType, BodyType::kListMember, Body, Left);
  }
};

}  // namespace client

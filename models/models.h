// Every record of the transit gateway service.
#pragma once

#include <optional>
#include <string>

#include "models/connection.h"
#include "models/date_time.h"
#include "models/gateway.h"
#include "models/location.h"
#include "models/tgerror.h"
#include "models/validation.h"

namespace models {

// The JSON form of a record that may be absent: no bytes for an absent one.
template <class T>
std::string MarshalBinary(const std::optional<T>& record) {
  return record ? record->MarshalBinary() : std::string();
}

}  // namespace models

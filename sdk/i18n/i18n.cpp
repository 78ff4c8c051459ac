#include "sdk/i18n/i18n.h"

namespace i18n {

// Until the catalogues are embedded every id stands for itself.
std::string T(std::string_view id, const TemplateData&) {
  return std::string(id);
}

}  // namespace i18n

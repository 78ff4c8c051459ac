/*
 * Turns message ids into display text through one function pointer that T calls and Init sets. The
 * pointer starts at Identity, so T also works before Init.
 */
#include "plugin/i18n/i18n.h"

namespace tgi18n {

namespace {

using TranslateFunc = std::string (*)(std::string_view, const TemplateData&);

// Until a catalogue is chosen every id stands for itself, with its
// {{.Name}} actions filled from the data.
std::string Identity(std::string_view id, const TemplateData& data) {
  // Without data the id comes back whole, its actions unfilled.
  if (data.is_null()) return std::string(id);
  std::string out;
  std::size_t pos = 0;
  while (true) {
    std::size_t open = id.find("{{.", pos);
    std::size_t close = open == std::string_view::npos ? open : id.find("}}", open);
    // An action that is never closed ends the loop and is copied as plain text.
    if (close == std::string_view::npos) break;
    out.append(id.substr(pos, open - pos));
    std::string name(id.substr(open + 3, close - open - 3));
    auto member = data.find(name);
    if (member == data.end()) {
      out += "<no value>";
    } else if (member->is_string()) {
      out += member->get<std::string>();
    } else {
      // Other JSON values appear as JSON text: 5 gives "5", true gives "true".
      out += member->dump();
    }
    pos = close + 2;
  }
  out.append(id.substr(pos));
  return out;
}

TranslateFunc translate = Identity;

}  // namespace

void Init() {
  translate = Identity;
}

std::string T(std::string_view id, const TemplateData& data) {
  return translate(id, data);
}

}  // namespace tgi18n

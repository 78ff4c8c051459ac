#include "fuzz/targets.h"
#include "sdk/halvex/terminal/printable.h"
#include "sdk/halvex/trace/trace.h"

namespace fuzz {

// Text from a service on its way to the trace (credentials masked) and to
// the terminal (control characters escaped).
int Terminal(std::string_view data) {
  (void)sdk::trace::Sanitize(data);
  (void)sdk::terminal::Printable(data);
  (void)sdk::terminal::PrintableKeepingColors(data);
  return 0;
}

}  // namespace fuzz

#include <sstream>
#include <string>
#include <vector>

#include "fuzz/targets.h"
#include "plugin/cli/app.h"

namespace fuzz {

// An argument list (the arguments separated by NUL) given to a parser with
// commands, aliases, string and boolean options, as the host passes it.
int Arguments(std::string_view data) {
  std::vector<std::string> args = {"tg"};
  std::size_t start = 0;
  while (start <= data.size()) {
    const auto end = data.find('\0', start);
    args.emplace_back(data.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  std::ostringstream out;
  std::ostringstream err;
  plugin::cli::App app;
  app.Name = "tg";
  app.Version = "1.0.0";
  app.Writer = &out;
  app.ErrWriter = &err;
  auto action = [](plugin::cli::Context&) -> sdk::errors::Err { return nullptr; };
  app.Commands = {
      {.Name = "gateways",
       .Aliases = {"gws"},
       .Usage = "${COMMAND_NAME} tg gateways [--output json]",
       .Flags = {plugin::cli::StringFlag("output", "format")},
       .Action = action},
      {.Name = "gateway-delete",
       .Aliases = {"gwd"},
       .Usage = "${COMMAND_NAME} tg gateway-delete GATEWAY_ID [-f]",
       .Flags = {plugin::cli::BoolFlag("f", "force"), plugin::cli::StringFlag("name, n", "name")},
       .Action = action},
  };
  (void)app.Run(args);
  return 0;
}

}  // namespace fuzz

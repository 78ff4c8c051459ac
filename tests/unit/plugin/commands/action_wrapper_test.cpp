// What the wrapper of every command makes of what an action throws.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "plugin/cli/app.h"
#include "plugin/commands/commands.h"
#include "sdk/common/errors/internal.h"
#include "sdk/halvex/terminal/ui.h"
#include "tests/support/test_context.h"

namespace {

// A logged-in user of the public cloud runs a command whose action throws.
TEST(ActionWrapper, AThrownFaultFailsTheCommand) {
  struct Case {
    const char* name;
    std::function<void()> fault;
    int status;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      // A broken invariant (a listing whose items cannot be read again) is
      // a failure the user sees as one, never a result cut short.
      {"broken invariant", [] { sdk::errors::Broken("an item read before fails now"); }, 1,
       "FAILED\ninternal error: an item read before fails now\n\n", ""},
      {"any other fault", [] { throw std::runtime_error("out of order"); }, 1, "",
       "out of order\n"},
  };
  for (const auto& c : cases) {
    testing_support::TestContext test(
        nlohmann::json{{"IAMToken", "Bearer t"}, {"CloudType", "public"}});
    sdk::terminal::StringReader in("");
    std::ostringstream out, err;
    auto ui = sdk::terminal::NewUI(in, out, err);
    plugin::cli::App app;
    app.Writer = &out;
    app.ErrWriter = &err;
    plugin::cli::Command command;
    command.Name = "gateways";
    command.Action = plugin::commands::ActionWrapper(
        [&](plugin::cli::Context&) -> sdk::errors::Err {
          out << "partial output\n";
          c.fault();
          return nullptr;
        },
        test.context(), *ui);
    app.Commands = {command};
    EXPECT_EQ(app.Run({"tg", "gateways"}), c.status) << c.name;
    EXPECT_EQ(out.str(), "partial output\n" + c.out) << c.name;
    EXPECT_EQ(err.str(), c.err) << c.name;
  }
}

}  // namespace

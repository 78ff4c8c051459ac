#include "plugin/commands/commands.h"

#include <exception>

#include "plugin/commands/connections/connections.h"
#include "plugin/commands/gateways/gateways.h"
#include "plugin/commands/locations/locations.h"
#include "plugin/metadata/metadata.h"
#include "plugin/tgerrors/errors.h"
#include "plugin/tgi18n/i18n.h"
#include "plugin/utils/utils.h"
#include "sdk/common/errors/internal.h"
#include "sdk/common/strconv/strconv.h"
#include "sdk/halvex/env.h"
#include "sdk/halvex/terminal/color.h"
#include "sdk/halvex/terminal/printable.h"
#include "sdk/halvex/trace/trace.h"

namespace plugin::commands {

using tgi18n::T;

void append(actionMap& to, const actionMap& from) {
  // A name already present is overwritten, so on a duplicate the map appended last wins.
  for (const auto& [name, action] : from) to[name] = action;
}

void InitLabels() {
  gateways::InitLabels();
  connections::InitLabels();
  locations::InitLabels();
}

void initTrace(sdk::plugin_runtime::PluginContext& context) {
  std::string value = sdk::halvex::EnvTrace.Get();
  // A non-empty trace variable takes precedence over the plugin context's setting.
  sdk::trace::Logger = sdk::trace::NewLogger(value.empty() ? context.Trace() : value);
}

void initHelpTemplates() {
  cli::CommandHelpTemplate = metadata::HelpTemplate;
  cli::AppHelpTemplate = metadata::SubcommandHelpTemplate;
}

void initCustomizedHelp(sdk::plugin_runtime::PluginContext& context) {
  initHelpTemplates();
  cli::HelpFilter = [cli_name = context.CLIName()](std::string text) {
    return sdk::strconv::ReplaceAll(std::move(text), "${COMMAND_NAME}", cli_name);
  };
}

sdk::errors::Err PreCheckRequirement(sdk::plugin_runtime::PluginContext& context,
                                     sdk::terminal::UI& ui, cli::Context&) {
  // Login is tested before the cloud type, so a user who is not logged in gets the login hint on
  // whichever cloud is targeted.
  if (!context.IsLoggedIn()) {
    std::string message =
        T("Not logged in. Use '{{.Command}}' to log in.",
          {{"Command",
            sdk::terminal::CommandColor(sdk::terminal::Printable(context.CLIName() + " login"))}});
    return utils::FailWithError(message, ui);
  }
  if (context.CloudType() != "public") {
    return utils::FailWithError(T("The operation is only supported in Quarrix public cloud."), ui);
  }
  return nullptr;
}

cli::ActionFunc ActionWrapper(cli::ActionFunc action, sdk::plugin_runtime::PluginContext& context,
                              sdk::terminal::UI& ui) {
  return [action = std::move(action), &context, &ui](cli::Context& c) -> sdk::errors::Err {
    if (auto err = PreCheckRequirement(context, ui, c)) return err;
    sdk::errors::Err err;
    try {
      err = action(c);
    } catch (const sdk::errors::InternalError& fault) {
      // Something the code holds cannot happen did: the command fails,
      // whatever it wrote before, rather than end as if it had succeeded.
      return utils::FailWithError(fault.what(), ui);
    } catch (const std::exception& fault) {
      return cli::NewExitError(fault.what(), 1);
    } catch (...) {
      return cli::NewExitError("unexpected fault", 1);
    }
    if (sdk::errors::Is<tgerrors::InvalidUsageError>(err)) {
      ui.Failed("%v", {sdk::terminal::Printable(sdk::errors::TextOf(err))});
      c.app().ShowCommandHelp(c.command().Name);
      return cli::NewExitError("", 2);
    }
    return err;
  };
}

std::vector<cli::Command> createActionCommands(const std::vector<cli::Command>& commands,
                                               const actionMap& actions,
                                               sdk::plugin_runtime::PluginContext& context,
                                               sdk::terminal::UI& ui) {
  std::vector<cli::Command> created;
  for (const auto& command : commands) {
    // A command with subcommands is replaced by them, at any depth: a group of two leaf commands
    // gives two entries in the flat list and none for the group.
    if (!command.Subcommands.empty()) {
      auto sub = createActionCommands(command.Subcommands, actions, context, ui);
      created.insert(created.end(), sub.begin(), sub.end());
      continue;
    }
    auto action = actions.find(command.Name);
    created.push_back(
        {.Name = command.Name,
         .Aliases = command.Aliases,
         .Category = command.Category,
         .Description = command.Description,
         .Usage = command.Usage,
         .Flags = command.Flags,
         .Action = ActionWrapper(action == actions.end() ? cli::ActionFunc() : action->second,
                                 context, ui)});
  }
  return created;
}

actionMap GetActions(sdk::plugin_runtime::PluginContext& context, sdk::terminal::UI& ui) {
  actionMap actions{
      {"help", [&ui, &context](cli::Context& c) { return HelpCommand(ui, context).Run(c); }}};
  append(actions, connections::getConnectionMap(context, ui));
  append(actions, gateways::getGatewayMap(context, ui));
  append(actions, locations::getLocationsMap(context, ui));
  return actions;
}

cli::App GetCliApp(sdk::plugin_runtime::PluginContext& context, sdk::terminal::UI& ui) {
  cli::App app;
  // The placeholder stays in the name until HelpFilter puts the host CLI's name in its place.
  app.Name = "${COMMAND_NAME} tg";
  app.Usage = T("Manage Transit Gateway Service");
  app.Writer = &sdk::terminal::Output();
  app.ErrWriter = &sdk::terminal::ErrOutput();

  app.Commands =
      createActionCommands(metadata::GetCLICommands(), GetActions(context, ui), context, ui);
  return app;
}

sdk::errors::Err HelpCommand::Run(cli::Context& c) {
  const auto& args = c.Args();
  if (args.empty()) {
    c.app().ShowAppHelp();
    return nullptr;
  }
  if (args.size() == 1 && c.app().FindCommand(args[0]) != nullptr) {
    return c.app().ShowCommandHelp(args[0]);
  }
  return cli::NewExitError(
      T("'{{.Command}}' is not a registered command. See '{{.App}} help'.",
        {{"Command", sdk::strconv::Join(args, " ")}, {"App", Context.CLIName()}}),
      1);
}

}  // namespace plugin::commands

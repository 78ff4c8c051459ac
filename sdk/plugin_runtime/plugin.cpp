#include "sdk/plugin_runtime/plugin.h"

#include "sdk/common/system_services/system_services.h"
#include "sdk/halvex/version.h"
#include "sdk/i18n/i18n.h"

namespace sdk::plugin_runtime {

bool IsMetadataRequest(const std::vector<std::string>& args) {
  return args.size() == 1 && args[0] == "SendMetadata";
}

// One write of the whole document; a failed or short write is the host's
// problem, not ours, so it is not reported.
void WriteMetadata(std::string_view document) {
  system_services::WriteFd(system_services::kStandardOutput, document);
}

std::string EncodeMetadata(PluginMetadata metadata) {
  metadata.SDKVersion = {halvex::Version.Major, halvex::Version.Minor, halvex::Version.Build};
  return Encode(metadata);
}

int StartWithArgs(Plugin& plugin, const std::vector<std::string>& args,
                  std::shared_ptr<core_config::ReadWriter> core) {
  if (IsMetadataRequest(args)) {
    WriteMetadata(EncodeMetadata(plugin.GetMetadata()));
    return 0;
  }
  auto context = InitPluginContext(plugin.Name(), core ? std::move(core) : NewContextCoreConfig());
  i18n::SetT(i18n::Tfunc({context->Locale()}));
  return plugin.Run(*context, args);
}

}  // namespace sdk::plugin_runtime

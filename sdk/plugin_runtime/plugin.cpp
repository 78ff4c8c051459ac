#include "sdk/plugin_runtime/plugin.h"

#include <unistd.h>

#include "sdk/halvex/version.h"
#include "sdk/i18n/i18n.h"

namespace sdk::plugin_runtime {

bool IsMetadataRequest(const std::vector<std::string>& args) {
  return args.size() == 1 && args[0] == "SendMetadata";
}

// One write of the whole document; a failed or short write is the host's
// problem, not ours, so it is not reported.
void WriteMetadata(std::string_view document) {
  const char* data = document.data();
  std::size_t left = document.size();
  while (left > 0) {
    ssize_t written = ::write(STDOUT_FILENO, data, left);
    if (written <= 0) return;
    data += written;
    left -= static_cast<std::size_t>(written);
  }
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

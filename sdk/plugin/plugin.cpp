#include "sdk/plugin/plugin.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "sdk/halvex/version.h"

namespace plugin {

namespace {

bool IsMetadataRequest(const std::vector<std::string>& args) {
  return args.size() == 1 && args[0] == "SendMetadata";
}

// One write of the whole document; a failed or short write is the host's
// problem, not ours, so it is not reported.
void WriteAll(int fd, const std::string& bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t written = ::write(fd, data, left);
    if (written <= 0) return;
    data += written;
    left -= static_cast<std::size_t>(written);
  }
}

}  // namespace

std::string EncodeMetadata(PluginMetadata metadata) {
  metadata.SDKVersion = {halvex::Version.Major, halvex::Version.Minor, halvex::Version.Build};
  return json::Encode(ToJSON(metadata));
}

void StartWithArgs(Plugin& plugin, const std::vector<std::string>& args) {
  if (IsMetadataRequest(args)) {
    WriteAll(STDOUT_FILENO, EncodeMetadata(plugin.GetMetadata()));
    return;
  }
  // The command path (context, runtime catalogue, dispatch) is not part of
  // this build yet.
  std::fprintf(stderr, "%s: commands are not available in this build yet\n",
               plugin.GetMetadata().Name.c_str());
  std::exit(1);
}

}  // namespace plugin

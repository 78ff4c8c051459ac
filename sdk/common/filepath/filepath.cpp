/*
 * Works on the text of a path alone and asks the file system nothing, so links are not followed.
 * Clean does the main work: VolumeNameLength tells it how much drive or share to set aside, the
 * rest is split into elements, and the path is rebuilt from those that remain. Join only
 * concatenates and leaves doubled separators and dots to Clean.
 */
#include "sdk/common/filepath/filepath.h"

#include <vector>

namespace sdk::filepath {

namespace {

// With the POSIX style a backslash is an ordinary character of a name.
bool IsSeparator(char c, Style style) {
  return c == '/' || (style == Style::kWindows && c == '\\');
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string ToNative(std::string_view path, Style style) {
  std::string out(path);
  if (style == Style::kWindows) {
    for (char& c : out) {
      if (c == '/') c = '\\';
    }
  }
  return out;
}

}  // namespace

char Separator(Style style) {
  return style == Style::kWindows ? '\\' : '/';
}

std::string_view Separators(Style style) {
  return style == Style::kWindows ? "\\/" : "/";
}

// For \\srv\share\x this gives 11, the length of \\srv\share. A dot after the two leading
// separators gives 0, so \\.\pipe\x is not taken for a share.
std::size_t VolumeNameLength(std::string_view path, Style style) {
  if (style != Style::kWindows) return 0;
  if (path.size() >= 2 && path[1] == ':' && IsLetter(path[0])) return 2;
  // \\server\share: two separators, a server name, a separator, a share name.
  if (path.size() < 5 || !IsSeparator(path[0], style) || !IsSeparator(path[1], style) ||
      IsSeparator(path[2], style) || path[2] == '.') {
    return 0;
  }
  std::size_t server_end = 2;
  while (server_end < path.size() && !IsSeparator(path[server_end], style)) ++server_end;
  std::size_t share_start = server_end + 1;
  // Without a share name there is no volume. The first test also covers a path that ends with the
  // server name, where share_start is already past the end.
  if (share_start >= path.size() || IsSeparator(path[share_start], style)) return 0;
  std::size_t share_end = share_start;
  while (share_end < path.size() && !IsSeparator(path[share_end], style)) ++share_end;
  return share_end;
}

std::string Clean(std::string_view path, Style style) {
  const std::size_t volume_length = VolumeNameLength(path, style);
  const std::string volume = ToNative(path.substr(0, volume_length), style);
  path.remove_prefix(volume_length);
  if (path.empty()) {
    // A share name alone is complete; a drive name alone means its current
    // directory.
    if (volume_length > 2) return volume;
    return volume + ".";
  }
  const bool rooted = IsSeparator(path[0], style);
  std::vector<std::string_view> parts;
  std::size_t pos = 0;
  // A trailing separator gives one last empty part, which is skipped like the ones between doubled
  // separators.
  while (pos <= path.size()) {
    std::size_t next = pos;
    while (next < path.size() && !IsSeparator(path[next], style)) ++next;
    std::string_view part = path.substr(pos, next - pos);
    pos = next + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A name is cancelled by the ".." after it, but a kept ".." is not: a/../../b becomes ../b.
      // Under a root nothing is above, so /../a becomes /a.
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!rooted) {
        parts.push_back(part);  // a relative path may climb above its start
      }
      continue;
    }
    parts.push_back(part);
  }
  const char separator = Separator(style);
  std::string out = volume;
  if (rooted) out += separator;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  // Nothing was left of a relative path, as with a/.., and an empty result would name no file.
  if (out.size() == volume.size()) out += '.';
  return out;
}

std::string Join(std::initializer_list<std::string_view> elements, Style style) {
  std::string joined;
  for (std::string_view element : elements) {
    if (element.empty()) continue;
    const bool drive_alone = joined.size() == 2 && VolumeNameLength(joined, style) == 2;
    if (!joined.empty() && !drive_alone) joined += Separator(style);
    joined += element;
  }
  return joined.empty() ? "" : Clean(joined, style);
}

}  // namespace sdk::filepath

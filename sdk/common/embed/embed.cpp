#include "sdk/common/embed/embed.h"

#include <zlib.h>

#include <algorithm>

#include "sdk/common/fmt/fmt.h"

namespace embed {

errors::Result<std::string> Gunzip(const unsigned char* data, std::size_t size) {
  z_stream stream{};
  // 16 + MAX_WBITS: a gzip header and trailer around the deflate data.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
    return {{}, errors::New("gzip: cannot start decompression")};
  }
  stream.next_in = const_cast<Bytef*>(data);
  stream.avail_in = static_cast<uInt>(size);
  std::string out;
  char buffer[16384];
  int status = Z_OK;
  while (status == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    status = inflate(&stream, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - stream.avail_out);
    if (status == Z_BUF_ERROR && stream.avail_in == 0) break;
  }
  std::string message = stream.msg != nullptr ? stream.msg : "";
  inflateEnd(&stream);
  if (status == Z_STREAM_END) return {out, nullptr};
  if (status == Z_OK || status == Z_BUF_ERROR) return {{}, errors::New("unexpected EOF")};
  return {{}, errors::New("gzip: " + (message.empty() ? std::string("invalid data") : message))};
}

errors::Result<std::string> Asset(const File* files, std::size_t count, std::string_view name) {
  std::string wanted(name);
  std::replace(wanted.begin(), wanted.end(), '\\', '/');
  for (std::size_t i = 0; i < count; ++i) {
    if (wanted != files[i].name) continue;
    auto content = Gunzip(files[i].data, files[i].size);
    if (!content.ok()) {
      return {{}, errors::New(fmt::Sprintf("Read %q: %v", files[i].name, content.err->Text()))};
    }
    return content;
  }
  return {{}, errors::New(fmt::Sprintf("Asset %s not found", std::string(name)))};
}

std::vector<std::string> Names(const File* files, std::size_t count) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < count; ++i) names.emplace_back(files[i].name);
  return names;
}

}  // namespace embed

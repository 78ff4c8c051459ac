#include "sdk/common/embed/embed.h"

#include <zlib.h>

#include <algorithm>

#include "sdk/common/fmt/fmt.h"

namespace sdk::embed {

errors::Result<std::string> Gunzip(const unsigned char* data, std::size_t size,
                                   std::size_t size_hint) {
  z_stream stream{};
  // 16 + MAX_WBITS: a gzip header and trailer around the deflate data.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
    return {{}, errors::New("gzip: cannot start decompression")};
  }
  stream.next_in = const_cast<Bytef*>(data);
  stream.avail_in = static_cast<uInt>(size);
  // With room for the whole content (and one byte more, to see the end),
  // zlib inflates in one call and needs no window of its own.
  std::string out(size_hint + 1, '\0');
  std::size_t produced = 0;
  int status = Z_OK;
  while (status == Z_OK) {
    if (produced == out.size()) out.resize(out.size() * 2);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    stream.avail_out = static_cast<uInt>(out.size() - produced);
    status = inflate(&stream, Z_FINISH);
    produced = out.size() - stream.avail_out;
    if (status == Z_BUF_ERROR && stream.avail_out != 0) break;  // input ended early
    if (status == Z_BUF_ERROR) status = Z_OK;                   // output full: grow
  }
  std::string message = stream.msg != nullptr ? stream.msg : "";
  inflateEnd(&stream);
  if (status == Z_STREAM_END) {
    out.resize(produced);
    return {out, nullptr};
  }
  if (status == Z_BUF_ERROR) return {{}, errors::New("unexpected EOF")};
  return {{}, errors::New("gzip: " + (message.empty() ? std::string("invalid data") : message))};
}

errors::Result<std::string> Asset(const File* files, std::size_t count, std::string_view name) {
  std::string wanted(name);
  std::replace(wanted.begin(), wanted.end(), '\\', '/');
  for (std::size_t i = 0; i < count; ++i) {
    if (wanted != files[i].name) continue;
    auto content = Gunzip(files[i].data, files[i].size, files[i].unpacked_size);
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

}  // namespace sdk::embed

#include "sdk/halvex/trace/trace_transport.h"

#include <cstdio>

#include "sdk/common/constants/constants.h"
#include "sdk/halvex/http/curl_transport.h"
#include "sdk/halvex/terminal/color.h"
#include "sdk/halvex/trace/dump.h"
#include "sdk/halvex/trace/trace.h"
#include "sdk/i18n/i18n.h"

namespace sdk::trace {

namespace {

void DumpRequestRecord(const http::Request& request, std::chrono::system_clock::time_point start) {
  const bool hide_body =
      http::HeaderGet(request.header, constants::kHeaderContentType).find("multipart/form-data") !=
      std::string::npos;
  auto dump = DumpRequest(request, !hide_body);
  if (!dump.ok()) {
    Logger->Print(i18n::T("An error occurred while dumping request:\n{{.Error}}\n",
                          {{"Error", dump.err->Text()}}));
    return;
  }
  // "\n%s [%s]\n%s\n", put together here so that a body holding a NUL byte
  // is written whole.
  Logger->PrintDump(
      "\n" + terminal::HeaderColor(i18n::T("REQUEST:")) + " [" + FormatRFC3339Local(start) + "]\n",
      Sanitize(dump.value) + "\n");
  if (hide_body) Logger->Println("[MULTIPART/FORM-DATA CONTENT HIDDEN]");
}

void DumpResponseRecord(const http::Response& response, std::chrono::system_clock::time_point start,
                        std::chrono::system_clock::time_point end) {
  auto dump = DumpResponse(response);
  if (!dump.ok()) {
    Logger->Print(i18n::T("An error occurred while dumping response:\n{{.Error}}\n",
                          {{"Error", dump.err->Text()}}));
    return;
  }
  const double elapsed_ms = std::chrono::duration<double>(end - start).count() * 1000;
  char elapsed[64];
  std::snprintf(elapsed, sizeof elapsed, "%.0fms", elapsed_ms);
  // "\n%s [%s] %s %.0fms\n%s\n"
  Logger->PrintDump("\n" + terminal::HeaderColor(i18n::T("RESPONSE:")) + " [" +
                        FormatRFC3339Local(end) + "] " +
                        terminal::HeaderColor(i18n::T("Elapsed:")) + " " + elapsed + "\n",
                    Sanitize(dump.value) + "\n");
}

// What the TLS library said of a certificate it refused, on a line of its
// own: the error names the fault in this program's terms only.
void TraceLibraryWords(const errors::Err& err) {
  const auto* refused = errors::As<http::CertificateError>(err);
  if (refused == nullptr || refused->LibraryWords().empty()) return;
  Logger->Print("\n" + refused->LibraryWords() + "\n");
}

// Whether the process-wide logger writes anywhere. A dump copies the whole
// body and scans it for credentials, so it is skipped when nobody reads it.
bool Tracing() {
  return Logger != nullptr && dynamic_cast<const NullLogger*>(Logger.get()) == nullptr;
}

}  // namespace

TraceLoggingTransport::TraceLoggingTransport(std::shared_ptr<http::RoundTripper> inner, Clock now)
    : rt(std::move(inner)), now_(now ? std::move(now) : Clock(&std::chrono::system_clock::now)) {}

errors::Result<http::Response> TraceLoggingTransport::RoundTrip(const http::Request& request) {
  if (!Tracing()) return rt->RoundTrip(request);
  const auto start = now_();
  DumpRequestRecord(request, start);
  auto result = rt->RoundTrip(request);
  if (result.ok()) {
    DumpResponseRecord(result.value, start, now_());
  } else {
    TraceLibraryWords(result.err);
  }
  return result;
}

std::shared_ptr<http::RoundTripper> NewTraceLoggingTransport(
    std::shared_ptr<http::RoundTripper> rt) {
  return std::make_shared<TraceLoggingTransport>(std::move(rt));
}

}  // namespace sdk::trace

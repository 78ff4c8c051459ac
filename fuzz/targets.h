// The fuzz targets: one function per parser of outside input. Each takes any
// bytes and must neither crash, nor hang, nor trip a sanitizer; the return
// value is libFuzzer's (always 0). kTargets is the one list of them: the
// build (fuzz/CMakeLists.txt reads it) makes each entry a libFuzzer
// executable fuzz_NAME of fuzz/entry.cpp and NAME.cpp, scripts/fuzz.sh runs
// each, and the unit tests replay the seed corpora and the inputs that once
// found a fault through the same functions.
#pragma once

#include <string_view>

namespace fuzz {

int HostConfig(std::string_view data);  // core, Cloud Foundry and plugin config files
int Token(std::string_view data);       // access tokens from the host's files
int Records(std::string_view data);     // API records, list pages and error bodies
int Templates(std::string_view data);   // message templates and printf formats
int URLs(std::string_view data);        // URLs, queries and proxy rules
int Arguments(std::string_view data);   // the command-line parser
int Terminal(std::string_view data);    // trace masking and terminal escapes
int Identity(std::string_view data);    // identity services' answers: tokens and errors
int RESTErrors(std::string_view data);  // failure bodies as the REST layer reads them
int Listing(std::string_view data);     // a listing's pages, collected and written

struct Target {
  const char* name;  // the folder of its corpus
  int (*run)(std::string_view);
};

inline constexpr Target kTargets[] = {
    {"host_config", HostConfig}, {"token", Token},       {"records", Records},
    {"templates", Templates},    {"urls", URLs},         {"arguments", Arguments},
    {"terminal", Terminal},      {"identity", Identity}, {"rest_errors", RESTErrors},
    {"listing", Listing},
};

}  // namespace fuzz

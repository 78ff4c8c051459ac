# The tests of a Windows build (scripts/windows.sh). GoogleTest is built from
# Debian's sources. The unit tests that need no POSIX driver (child processes,
# pseudo-terminals, OpenSSL servers) form orbiq_unit_tests; in an x64 build
# CTest runs them under wine64 (the toolchain's emulator). The end-to-end
# tests stay Linux programs that start orbiq.exe through tests/emulated-orbiq.
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

set(portable_support raw_tcp_server.cpp sandbox.cpp test_context.cpp token.cpp)
list(TRANSFORM portable_support PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/support/)
add_library(orbiq_test_support STATIC ${portable_support})
target_link_libraries(orbiq_test_support PUBLIC orbiq_plugin gtest gmock)
target_compile_definitions(orbiq_test_support PUBLIC
  ORBIQ_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  ORBIQ_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")

# The unit tests that build for Windows, by their place under unit/.
set(windows_unit_tests
  sdk/common/base64/base64 plugin/tgi18n/catalogue plugin/cli/cli_app
  plugin/utils/command_helpers plugin/metadata/command_table
  sdk/halvex/configuration/config_helpers/config_locations
  sdk/halvex/terminal/console_attributes sdk/halvex/terminal/console_writer
  sdk/halvex/http/curl_transport sdk/common/file_helpers/file_helpers
  sdk/common/filepath/filepath sdk/common/fmt/fmt sdk/common/json/go_text
  sdk/halvex/http/http_client sdk/i18n/i18n sdk/common/json/json_reader
  sdk/common/json/json_writer client/list_body models/listing_json models/members
  models/item_words plugin/commands/action_wrapper
  plugin/tgi18n/detection/locale_detection models/models sdk/common/strconv/platform_int
  sdk/halvex/terminal/printable client/request_bodies sdk/common/strconv/strconv
  sdk/halvex/terminal/table sdk/common/text_template/template
  sdk/halvex/configuration/core_config/token_info sdk/halvex/trace/trace
  sdk/halvex/http/transport_errors sdk/halvex/terminal/ui sdk/common/utf8/utf8)
list(TRANSFORM windows_unit_tests REPLACE "(.+)" "${CMAKE_CURRENT_SOURCE_DIR}/unit/\\1_test.cpp")
add_executable(orbiq_unit_tests ${windows_unit_tests}
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/simulator_transport_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/unicode_test.cpp)
target_link_libraries(orbiq_unit_tests PRIVATE orbiq_test_support gtest_main)
# One process for all cases: each start under Wine costs a fraction of a second.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  add_test(NAME orbiq_unit_tests COMMAND orbiq_unit_tests --gtest_filter=-Console.*)
  # Wine gives a program a console only when it runs on a terminal: the
  # Console tests run under a pseudo-terminal of script (util-linux).
  add_test(NAME orbiq_console_tests COMMAND script -qec
    "${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:orbiq_unit_tests> '--gtest_filter=Console.*'"
    /dev/null)
endif()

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

set(windows_unit_tests
  base64 catalogue cli_app command_helpers command_table config_locations console_attributes
  console_writer curl_transport file_helpers filepath fmt go_text http_client i18n json_reader
  json_writer list_body listing_json locale_detection models platform_int printable
  request_bodies strconv table template token_info trace transport_errors ui utf8)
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

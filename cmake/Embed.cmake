# orbiq_embed(TARGET <library> NAMESPACE <ns> PREFIX <name prefix> FILES <file>...)
#
# Compresses every file with gzip (no file name, modification time 0) at build
# time and compiles the results into TARGET as byte arrays:
#   namespace <ns> { extern const sdk::embed::File kEmbeddedFiles[];
#                    extern const std::size_t kEmbeddedFileCount; }
# Each entry is named PREFIX followed by the file's own name.
find_program(ORBIQ_GZIP gzip REQUIRED)

function(orbiq_embed)
  cmake_parse_arguments(ARG "" "TARGET;NAMESPACE;PREFIX" "FILES" ${ARGN})
  string(REPLACE "::" "_" file_stem ${ARG_NAMESPACE})
  set(output ${CMAKE_BINARY_DIR}/embedded/${file_stem}_embedded.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND}
      -DOUTPUT=${output}
      -DNAMESPACE=${ARG_NAMESPACE}
      -DPREFIX=${ARG_PREFIX}
      -DGZIP=${ORBIQ_GZIP}
      "-DFILES=${ARG_FILES}"
      -P ${PROJECT_SOURCE_DIR}/cmake/EmbedGenerate.cmake
    DEPENDS ${ARG_FILES} ${PROJECT_SOURCE_DIR}/cmake/EmbedGenerate.cmake
    COMMENT "Embedding ${ARG_NAMESPACE} catalogues"
    VERBATIM)
  target_sources(${ARG_TARGET} PRIVATE ${output})
endfunction()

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

# orbiq_compile_catalogues(TARGET <library> NAMESPACE <ns> FILES <locale>.all.json...)
#
# Compiles the messages of each catalogue file into TARGET as literal texts,
# so that a start neither inflates nor parses them:
#   namespace <ns> { extern const sdk::i18n::CompiledCatalogue kCompiledCatalogues[];
#                    extern const std::size_t kCompiledCatalogueCount; }
# CMake itself reads the files, so this works alike when cross-compiling.
function(orbiq_compile_catalogues)
  cmake_parse_arguments(ARG "" "TARGET;NAMESPACE" "FILES" ${ARGN})
  string(REPLACE "::" "_" file_stem ${ARG_NAMESPACE})
  set(output ${CMAKE_BINARY_DIR}/embedded/${file_stem}_catalogues.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND}
      -DOUTPUT=${output}
      -DNAMESPACE=${ARG_NAMESPACE}
      "-DFILES=${ARG_FILES}"
      -P ${PROJECT_SOURCE_DIR}/cmake/CatalogueGenerate.cmake
    DEPENDS ${ARG_FILES} ${PROJECT_SOURCE_DIR}/cmake/CatalogueGenerate.cmake
    COMMENT "Compiling ${ARG_NAMESPACE} catalogues"
    VERBATIM)
  target_sources(${ARG_TARGET} PRIVATE ${output})
endfunction()

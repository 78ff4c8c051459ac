# The libraries that the set-up scripts build (scripts/curl-deps.sh,
# windows-deps.sh, i686-deps.sh) live outside the clone, in folders named
# after the installed versions of their sources. With ORBIQ_FIND_DEPS (set by
# every preset of CMakePresets.json) a configure asks the script that builds
# such a folder where it is for the versions installed now, so a preset names
# no folder and never links an older build of a library; a folder not built
# yet fails the configure with the command that builds it. Included by the
# toolchain files too, before the project reads anything else.
set(ORBIQ_SCRIPTS_DIR ${CMAKE_CURRENT_LIST_DIR}/../scripts)

# orbiq_built_deps(VAR SCRIPT CACHE_VARIABLE DEFAULT_CACHE BUILT_BY ARGS...):
# sets the cache variable VAR to what `scripts/SCRIPT CACHE ARGS...` prints,
# CACHE being the environment's CACHE_VARIABLE or DEFAULT_CACHE; BUILT_BY is
# the command that builds it, for the error.
function(orbiq_built_deps var script cache_variable default_cache built_by)
  set(cache_root "$ENV{${cache_variable}}")
  if(NOT cache_root)
    set(cache_root ${default_cache})
  endif()
  execute_process(COMMAND bash ${ORBIQ_SCRIPTS_DIR}/${script} ${cache_root} ${ARGN}
    OUTPUT_VARIABLE folder ERROR_VARIABLE error RESULT_VARIABLE status
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0 OR NOT folder)
    message(FATAL_ERROR "${var}: scripts/${script} names no folder: ${error}\n"
      "Run `${built_by}` first: it installs what is missing and builds the libraries.")
  endif()
  if(NOT EXISTS ${folder}/.complete)
    message(FATAL_ERROR "${var}: ${folder} is not built yet (the libraries for the installed "
      "package versions).\nRun `${built_by}` first: it builds them, once.")
  endif()
  set(${var} ${folder} CACHE PATH "Found by ORBIQ_FIND_DEPS" FORCE)
endfunction()

# What a release holds beside the executable. scripts/release.sh builds the
# target orbiq_release_files and makes the Debian package (CPack, from the
# install rules below) and the archives from them.
set(release_dir ${PROJECT_BINARY_DIR}/release)
set(notices ${release_dir}/THIRD-PARTY-NOTICES)
set(notices_script ${PROJECT_SOURCE_DIR}/scripts/notices.sh)

if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(notices_platform windows-x64)
    set(ORBIQ_MANIFEST_ARCHITECTURE amd64)
  else()
    set(notices_platform windows-x86)
    set(ORBIQ_MANIFEST_ARCHITECTURE x86)
  endif()
  # Explorer's properties and installers read the version resource; the
  # manifest tells Windows how to run the program.
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/orbiq.manifest.in
    ${PROJECT_BINARY_DIR}/orbiq.manifest @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/orbiq.rc.in
    ${PROJECT_BINARY_DIR}/orbiq.rc @ONLY)
  target_sources(orbiq PRIVATE ${PROJECT_BINARY_DIR}/orbiq.rc)
  set_source_files_properties(${PROJECT_BINARY_DIR}/orbiq.rc PROPERTIES
    OBJECT_DEPENDS ${PROJECT_BINARY_DIR}/orbiq.manifest)
  add_custom_command(OUTPUT ${notices}
    COMMAND bash ${notices_script} ${notices_platform} ${notices}
    DEPENDS orbiq ${notices_script}
    COMMENT "Writing the licence notices"
    VERBATIM)
  add_custom_target(orbiq_release_files DEPENDS ${notices})
  return()
endif()

# Linux: the notices, the manual page and the changelog, compressed as a
# Debian package holds them (gzip -n: no name or time inside).
add_custom_command(OUTPUT ${notices} ${notices}.gz
  COMMAND bash ${notices_script} linux "${ORBIQ_CURL_PREFIX}" ${notices}
  COMMAND gzip -9n -c ${notices} > ${notices}.gz
  DEPENDS orbiq ${notices_script}
  COMMENT "Writing the licence notices"
  VERBATIM)
foreach(page orbiq.1 debian/changelog)
  get_filename_component(name ${page} NAME)
  add_custom_command(OUTPUT ${release_dir}/${name}.gz
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/${page} > ${release_dir}/${name}.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${page}
    VERBATIM)
  list(APPEND compressed ${release_dir}/${name}.gz)
endforeach()
add_custom_target(orbiq_release_files DEPENDS ${notices}.gz ${compressed})
file(MAKE_DIRECTORY ${release_dir})

# Installing builds only what it installs (scripts/release.sh builds it).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(doc share/doc/orbiq)
install(TARGETS orbiq RUNTIME DESTINATION bin)
# Installed stripped as Debian strips (dh_strip): the symbols and the
# compiler's notes go; the debugging information stays in the build's
# orbiq.debug.
install(CODE "execute_process(COMMAND ${CMAKE_STRIP} --remove-section=.comment
  --remove-section=.note --strip-unneeded \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/orbiq\"
  COMMAND_ERROR_IS_FATAL ANY)")
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${notices}.gz
  ${release_dir}/changelog.gz DESTINATION ${doc})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/README.linux DESTINATION ${doc} RENAME README)
install(FILES ${release_dir}/orbiq.1.gz DESTINATION share/man/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/lintian-overrides
  DESTINATION share/lintian/overrides RENAME orbiq)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orbiq)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "orbiq developers <orbiq-dev@quarrix.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "transit gateway plugin of the nimbo cloud CLI
orbiq adds the tg commands to nimbo, the command-line interface of the
Quarrix public cloud: list, show, create, update and delete transit
gateways, connect them to VPC and classic networks, and list the locations
that can hold them. nimbo starts orbiq for every tg command; the output is
tables, or JSON for scripts.")
include(CPack)

# SPDX-License-Identifier: MIT
# The manual pages with the project's version filled in, compressed as
# Debian installs them, the package's changelog, copyright file, README.Debian
# and examples where Debian keeps them, and the Debian package that
# `cpack -G DEB` makes from the install rules (run-time dependencies from
# dpkg-shlibdeps on the built binaries).

# Who the package names as its maintainer, in the control file, the
# changelog and the copyright file. The default is a placeholder that
# Debian's checks accept; a sysop who builds the package for others sets
# their own: cmake -DTVV_MAINTAINER="Name <address>".
set(TVV_MAINTAINER "Tv-Vantor developers <tvvantor@example.org>" CACHE STRING
    "The package's maintainer, as \"Name <address>\"")

# gzip -n keeps the name and time out of the file, so a rebuild gives the
# same bytes.
function(gzipped source out)
  get_filename_component(name ${source} NAME)
  set(compressed ${CMAKE_BINARY_DIR}/${out}/${name}.gz)
  set(copy ${CMAKE_BINARY_DIR}/${out}/${name})
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND gzip -9 -n -f ${copy}
    DEPENDS ${source}
    VERBATIM)
  set(gzipped_file ${compressed} PARENT_SCOPE)
endfunction()

set(compressed_man_pages)
foreach(page tvvantor.1 tvvantor-ra-setup.1 tvvantor-doorhost.1)
  configure_file(man/${page} ${CMAKE_BINARY_DIR}/man/${page} @ONLY)
  gzipped(${CMAKE_BINARY_DIR}/man/${page} man-gz)
  list(APPEND compressed_man_pages ${gzipped_file})
endforeach()
install(FILES ${compressed_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Each program's --help against its manual page, so neither names an option
# the other lacks.
foreach(pair "tvvantor;tvvantor.1" "ra-setup;tvvantor-ra-setup.1" "doorhost;tvvantor-doorhost.1")
  list(GET pair 0 program)
  list(GET pair 1 page)
  add_test(NAME manual_page_lists_help_options_${program}
           COMMAND ${CMAKE_SOURCE_DIR}/tests/man/help_matches_manual.sh $<TARGET_FILE:${program}> ${CMAKE_SOURCE_DIR}/man/${page})
endforeach()

# Debian compresses documentation over 4 kB. ra-setup's README goes in under
# a name of its own.
configure_file(tools/ra-setup/README.md ${CMAKE_BINARY_DIR}/doc/ra-setup.md COPYONLY)
set(compressed_docs)
foreach(doc ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/sysop-guide.md ${CMAKE_BINARY_DIR}/doc/ra-setup.md)
  gzipped(${doc} doc-gz)
  list(APPEND compressed_docs ${gzipped_file})
endforeach()

# A package of its own making (no Debian revision): changelog.gz, not
# changelog.Debian.gz.
configure_file(debian/changelog ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
configure_file(debian/copyright ${CMAKE_BINARY_DIR}/debian/copyright @ONLY)
gzipped(${CMAKE_BINARY_DIR}/debian/changelog debian-gz)
list(APPEND compressed_docs ${gzipped_file})
add_custom_target(compressed_docs ALL DEPENDS ${compressed_man_pages} ${compressed_docs})
install(FILES ${compressed_docs} ${CMAKE_BINARY_DIR}/debian/copyright debian/README.Debian
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Sample start-up entries for BBS packages: every file of the folder.
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_PACKAGE_NAME tvvantor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "TV-listings door for bulletin-board systems")
set(CPACK_PACKAGE_CONTACT "${TVV_MAINTAINER}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A BBS door started by a bulletin-board system for one caller on one node:
callers read and add to a small shared listing of television programmes.
It reads the BBS's configuration and drop files, talks to the caller over
a serial line, a telnet socket or standard input and output, and writes
the caller's record back. The package also holds the sample-installation
writer tvvantor-ra-setup and the telnet front end tvvantor-doorhost.")
# Reproducible file dates: every file of the package dated at the last
# commit, unless SOURCE_DATE_EPOCH says otherwise. Read when cpack runs, so
# a commit after configuring counts.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/cpack_source_date.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE}
"if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C \"${CMAKE_SOURCE_DIR}\" log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed AND epoch)
    set(ENV{SOURCE_DATE_EPOCH} \"\${epoch}\")
  endif()
endif()
")
include(CPack)

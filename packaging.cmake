# The manual pages with the project's version filled in, compressed as
# Debian installs them, the package's changelog and copyright file where
# Debian keeps them, and the Debian package that `cpack -G DEB` makes from
# the install rules (run-time dependencies from dpkg-shlibdeps on the built
# binaries).
set(compressed_man_pages)
foreach(page tvvantor.1 tvvantor-ra-setup.1 tvvantor-doorhost.1)
  configure_file(man/${page} ${CMAKE_BINARY_DIR}/man/${page} @ONLY)
  set(compressed ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND gzip -9 -n -f -k ${CMAKE_BINARY_DIR}/man/${page}
    DEPENDS ${CMAKE_BINARY_DIR}/man/${page}
    VERBATIM)
  list(APPEND compressed_man_pages ${compressed})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${compressed_man_pages})

# Each program's --help against its manual page, so neither names an option
# the other lacks.
foreach(pair "tvvantor;tvvantor.1" "ra-setup;tvvantor-ra-setup.1" "doorhost;tvvantor-doorhost.1")
  list(GET pair 0 program)
  list(GET pair 1 page)
  add_test(NAME manual_page_lists_help_options_${program}
           COMMAND ${CMAKE_SOURCE_DIR}/tests/man/help_matches_manual.sh $<TARGET_FILE:${program}> ${CMAKE_SOURCE_DIR}/man/${page})
endforeach()
install(FILES ${compressed_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# A package of its own making (no Debian revision): changelog.gz, not
# changelog.Debian.gz. -n keeps the time out of the file, so a rebuild
# gives the same bytes.
configure_file(debian/changelog ${CMAKE_BINARY_DIR}/debian/changelog COPYONLY)
set(compressed_changelog ${CMAKE_BINARY_DIR}/debian/changelog.gz)
add_custom_command(OUTPUT ${compressed_changelog}
  COMMAND gzip -9 -n -f -k ${CMAKE_BINARY_DIR}/debian/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${compressed_changelog})
install(FILES ${compressed_changelog} debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME tvvantor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "TV-listings door for bulletin-board systems")
set(CPACK_PACKAGE_CONTACT "Tv-Vantor maintainers <tvvantor@localhost>")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A BBS door started by a bulletin-board system for one caller on one node:
callers read and add to a small shared listing of television programmes.
It reads the BBS's configuration and drop files, talks to the caller over
a serial line, a telnet socket or standard input and output, and writes
the caller's record back. The package also holds the sample-installation
writer tvvantor-ra-setup and the telnet front end tvvantor-doorhost.")
include(CPack)

# Installation and packages. The POSIX build installs in the usual tree
# (bin, the manual page, documentation with the default kova.ini as an
# example); the Windows build puts everything in one folder, where the
# program also keeps its own kova.ini.
#
# The example is the text the program writes on its first run, which the
# end-to-end suite keeps as its golden file; one copy serves both.
set(KOVA_DEFAULT_INI ${PROJECT_SOURCE_DIR}/tests/e2e/golden/default_kova.ini)

if(KOVA_PLATFORM STREQUAL "win32")
  # Beside kova.exe a file called kova.ini would be read as the settings and
  # the program would never write its own: the example keeps another name,
  # with the line ends Notepad expects.
  configure_file(${KOVA_DEFAULT_INI} ${PROJECT_BINARY_DIR}/kova.ini.example @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/README.md ${PROJECT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
  install(TARGETS kova RUNTIME DESTINATION .)
  install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/kova.ini.example DESTINATION .)
else()
  include(GNUInstallDirs)
  install(TARGETS kova RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/docs/kova.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${KOVA_DEFAULT_INI} DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME kova.ini)
endif()

set(CPACK_PACKAGE_NAME kova)
set(CPACK_PACKAGE_VENDOR "The KOVA developers")
set(CPACK_PACKAGE_CONTACT "KOVA developers <kova@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "colourful directory lister for the console")
set(CPACK_PACKAGE_DESCRIPTION
    "KOVA lists files in one-, two-, four- and six-column formats, coloured by\n"
    "extension and attributes, between a header with the directory and the\n"
    "volume and a footer with counts, sizes and free space. It sorts by name,\n"
    "extension, size or date, groups names by extension, excludes extensions,\n"
    "and writes bare batch listings for scripts. Settings come from kova.ini,\n"
    "the kova environment variable and the command line.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")

if(KOVA_PLATFORM STREQUAL "win32")
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME kova-${PROJECT_VERSION}-win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/kova")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  # Debian wants the manual page and the changelog compressed; this runs on
  # the staged tree after the install and before the archive is made.
  set(CPACK_KOVA_CHANGELOG ${PROJECT_SOURCE_DIR}/packaging/changelog)
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/debian_tree.cmake)
endif()

include(CPack)

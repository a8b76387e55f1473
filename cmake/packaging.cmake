# Installation and packages. The POSIX build installs in the usual tree
# (bin, the manual page, documentation with the default kova.ini as an
# example, the shell completions); the Windows build puts everything in one
# folder, where the program also keeps its own kova.ini.
#
# The example is the text the program writes on its first run, which the
# end-to-end suite keeps as its golden file; one copy serves both.
set(KOVA_DEFAULT_INI ${PROJECT_SOURCE_DIR}/tests/e2e/golden/default_kova.ini)

# Every installed file and folder gets its mode from here, never from the
# checkout: a tree checked out under umask 002 (as many archives give) would
# otherwise put group-writable files into the packages.
set(KOVA_FILE_MODE OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(KOVA_PROGRAM_MODE OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${KOVA_PROGRAM_MODE})

# The manual page carries the version of project(); the build's copy is the
# one installed and packed.
set(KOVA_MAN_PAGE ${PROJECT_BINARY_DIR}/kova.1)
configure_file(${PROJECT_SOURCE_DIR}/docs/kova.1 ${KOVA_MAN_PAGE} @ONLY NO_SOURCE_PERMISSIONS)

if(KOVA_PLATFORM STREQUAL "win32")
  # Beside kova.exe a file called kova.ini would be read as the settings and
  # the program would never write its own: the example keeps another name,
  # with the line ends Notepad expects. The README and the manual's text are
  # for Windows users too, with the same line ends.
  configure_file(${KOVA_DEFAULT_INI} ${PROJECT_BINARY_DIR}/kova.ini.example @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt ${PROJECT_BINARY_DIR}/README.txt
                 @ONLY NEWLINE_STYLE CRLF)
  find_program(KOVA_GROFF groff)
  if(NOT KOVA_GROFF)
    message(FATAL_ERROR "groff (Debian: groff-base) renders the manual page as MANUAL.txt for the Windows archive")
  endif()
  # Plain text: no overstriking for bold or underline, nothing but ASCII.
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/MANUAL.txt
    COMMAND ${KOVA_GROFF} -man -Tascii -P-c -P-b -P-o -P-u ${KOVA_MAN_PAGE} > ${PROJECT_BINARY_DIR}/MANUAL.lf
    COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_BINARY_DIR}/MANUAL.lf -DOUT=${PROJECT_BINARY_DIR}/MANUAL.txt
            -P ${PROJECT_SOURCE_DIR}/packaging/crlf.cmake
    DEPENDS ${KOVA_MAN_PAGE} ${PROJECT_SOURCE_DIR}/packaging/crlf.cmake
    COMMENT "Manual page as text for the Windows archive" VERBATIM)
  add_custom_target(kova_manual_text DEPENDS ${PROJECT_BINARY_DIR}/MANUAL.txt)
  # Built with the program, so that packing kova alone finds it.
  add_dependencies(kova kova_manual_text)
  install(TARGETS kova RUNTIME DESTINATION . PERMISSIONS ${KOVA_PROGRAM_MODE})
  install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/MANUAL.txt
                ${PROJECT_BINARY_DIR}/kova.ini.example
          DESTINATION . PERMISSIONS ${KOVA_FILE_MODE})
else()
  include(GNUInstallDirs)
  # The shell completions are written from the help screen's lines by a
  # small program of the build, with the program, so that installing or
  # packing kova alone finds them.
  add_executable(kova_completions ${PROJECT_SOURCE_DIR}/packaging/completions.cpp)
  target_link_libraries(kova_completions PRIVATE kova_backend)
  kova_warnings(kova_completions)
  set(KOVA_COMPLETIONS ${PROJECT_BINARY_DIR}/completions)
  add_custom_command(OUTPUT ${KOVA_COMPLETIONS}/kova ${KOVA_COMPLETIONS}/_kova ${KOVA_COMPLETIONS}/kova.fish
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KOVA_COMPLETIONS}
    COMMAND kova_completions ${KOVA_COMPLETIONS}
    DEPENDS kova_completions
    COMMENT "Shell completions from the help screen" VERBATIM)
  add_custom_target(kova_completion_scripts
    DEPENDS ${KOVA_COMPLETIONS}/kova ${KOVA_COMPLETIONS}/_kova ${KOVA_COMPLETIONS}/kova.fish)
  add_dependencies(kova kova_completion_scripts)
  install(FILES ${KOVA_COMPLETIONS}/kova DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
          PERMISSIONS ${KOVA_FILE_MODE})
  install(FILES ${KOVA_COMPLETIONS}/_kova DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions
          PERMISSIONS ${KOVA_FILE_MODE})
  install(FILES ${KOVA_COMPLETIONS}/kova.fish DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d
          PERMISSIONS ${KOVA_FILE_MODE})
  install(TARGETS kova RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} PERMISSIONS ${KOVA_PROGRAM_MODE})
  install(FILES ${KOVA_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 PERMISSIONS ${KOVA_FILE_MODE})
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright
          DESTINATION ${CMAKE_INSTALL_DOCDIR} PERMISSIONS ${KOVA_FILE_MODE})
  install(FILES ${KOVA_DEFAULT_INI} DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME kova.ini
          PERMISSIONS ${KOVA_FILE_MODE})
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
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  # Debian wants the manual page and the changelog compressed; this runs on
  # the staged tree after the install and before the archive is made. The
  # changelog's first entry names the package's version.
  set(CPACK_KOVA_CHANGELOG ${PROJECT_BINARY_DIR}/changelog.Debian)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog ${CPACK_KOVA_CHANGELOG} @ONLY NO_SOURCE_PERMISSIONS)
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/debian_tree.cmake)
endif()

include(CPack)

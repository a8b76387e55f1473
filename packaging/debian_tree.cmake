# Run by CPack on the staged tree of the Debian package, after the install
# and before the archive: Debian keeps manual pages and changelogs
# compressed, without a time stamp in the gzip header.
file(GLOB_RECURSE kova_pages ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/*.1)
foreach(page ${kova_pages})
  execute_process(COMMAND gzip -9nf ${page} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip ${page} failed")
  endif()
endforeach()
file(GLOB_RECURSE kova_copyrights ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/kova/copyright)
foreach(copyright ${kova_copyrights})
  get_filename_component(docdir ${copyright} DIRECTORY)
  file(COPY_FILE ${CPACK_KOVA_CHANGELOG} ${docdir}/changelog.Debian)
  execute_process(COMMAND gzip -9nf ${docdir}/changelog.Debian RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip changelog failed")
  endif()
endforeach()

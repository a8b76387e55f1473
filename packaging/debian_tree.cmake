# Run by CPack on the staged tree of the Debian package, after the install
# and before the archive: Debian keeps manual pages and changelogs
# compressed, without a time stamp in the gzip header. Each file made here
# gets its mode set, whatever the umask of the build.
set(kova_file_mode OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
function(kova_gzip file)
  execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
  file(CHMOD ${file}.gz PERMISSIONS ${kova_file_mode})
endfunction()

file(GLOB_RECURSE kova_pages ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/*.1)
foreach(page ${kova_pages})
  kova_gzip(${page})
endforeach()
file(GLOB_RECURSE kova_copyrights ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/kova/copyright)
foreach(copyright ${kova_copyrights})
  get_filename_component(docdir ${copyright} DIRECTORY)
  file(COPY_FILE ${CPACK_KOVA_CHANGELOG} ${docdir}/changelog.Debian)
  kova_gzip(${docdir}/changelog.Debian)
endforeach()

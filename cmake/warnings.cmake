# Every build warns; KOVA_WERROR (on in every preset and in scripts/test)
# makes the warnings errors. -Wrestrict is off: gcc 12 reports false
# overlaps inside std::string's operator+ (a known compiler fault).
option(KOVA_WERROR "Treat compiler warnings as errors" OFF)

function(kova_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(KOVA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Warnings are errors in every build. -Wrestrict is off: gcc 12 reports
# false overlaps inside std::string's operator+ (a known compiler fault).
function(kova_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Werror -Wno-restrict)
endfunction()

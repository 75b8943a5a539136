# Warnings, floating-point reproducibility and sanitizers for every target.

add_compile_options(-Wall -Wextra)
if(PELORIN_WERROR)
  add_compile_options(-Werror)
endif()

# The engine's geometry uses atan/tan and products in double precision; contracting
# them into fused multiply-adds would let results differ between compilers and CPUs.
add_compile_options(-ffp-contract=off)

# A unity unit shares the parsing of headers and the instantiation of templates among
# its sources, so precompiled headers would cost more to build than they save there.
# Sources with file-local names that another source of their target also uses are
# marked SKIP_UNITY_BUILD_INCLUSION where they are listed.
if(PELORIN_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
  set(CMAKE_DISABLE_PRECOMPILE_HEADERS ON)
endif()

if(PELORIN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(PELORIN_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "PELORIN_BUILD_FUZZERS needs clang (configure with CXX=clang++ CC=clang)")
  endif()
  # Every library is instrumented for coverage; only the fuzz targets link libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Programs that no test runs (the generator's program, the viewer's, tools that write
# fixtures). The sanitizer build exists to run the tests, so it leaves them out of
# its default target; they stay buildable by name.
function(pelorin_program_outside_tests target)
  if(PELORIN_SANITIZE)
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()

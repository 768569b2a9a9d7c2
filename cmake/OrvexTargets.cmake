# orvex_library(name SOURCES ... [DEPS public deps...] [PRIVATE_DEPS ...])
#   One static library per area. DEPS are the lower layers whose headers this library's headers use.
function(orvex_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC orvex_build_options ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# orvex_test(name SOURCES ... DEPS ... [TSAN] [OWN_MAIN] [WHOLE])
#   One test binary per library, tests discovered when ctest runs. TSAN marks binaries that also run
#   under ThreadSanitizer; OWN_MAIN leaves out the shared main that starts the core runtime; WHOLE runs the
#   binary as one test, for binaries whose tests share an expensive fixture (a GL context and device).
function(orvex_test name)
  cmake_parse_arguments(ARG "TSAN;OWN_MAIN;WHOLE" "" "SOURCES;DEPS" ${ARGN})
  if(ORVEX_TSAN_TESTS_ONLY AND NOT ARG_TSAN)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  if(NOT ARG_OWN_MAIN)
    target_link_libraries(${name} PRIVATE orvex_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} orvex_test_support GTest::gtest GTest::gmock)
  if(ARG_WHOLE)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300 LABELS "${name}")
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 300 LABELS "${name}")
  endif()
  if(ARG_TSAN)
    add_dependencies(orvex_tsan_tests ${name})
  endif()
endfunction()

# orvex_benchmark(name SOURCES ... DEPS ... [OWN_MAIN]): Google Benchmark binaries, built with the tests, run
#   by hand. OWN_MAIN leaves out the shared main that starts the core runtime.
function(orvex_benchmark name)
  cmake_parse_arguments(ARG "OWN_MAIN" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(NOT ARG_OWN_MAIN)
    target_link_libraries(${name} PRIVATE orvex_benchmark_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()

# orvex_fuzzer(name SOURCES ... DEPS ...): a libFuzzer target (clang), with AddressSanitizer and UBSan.
function(orvex_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

# Compiler settings shared by every target of the project.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# ccache keyed on paths relative to the source tree, so a clone in another folder reuses the cache; the
# sloppiness lets it cache compilations that use the tests' precompiled header.
find_program(ORVEX_CCACHE ccache)
if(ORVEX_CCACHE)
  set(launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
               CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${ORVEX_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

add_library(orvex_build_options INTERFACE)
target_include_directories(orvex_build_options INTERFACE ${CMAKE_SOURCE_DIR})
# Results must not depend on whether the compiler fuses multiply-adds.
target_compile_options(orvex_build_options INTERFACE -Wall -Wextra -ffp-contract=off)
# Every target of ours links these options and nothing from outside the tree does (system libraries come in
# through system include folders, whose warnings compilers keep quiet), so this holds our own code at zero
# warnings and nobody else's.
if(ORVEX_WARNINGS_AS_ERRORS)
  target_compile_options(orvex_build_options INTERFACE -Werror)
endif()
target_compile_definitions(orvex_build_options INTERFACE ORVEX_VERSION_STRING="${ORVEX_VERSION_STRING}")
if(ORVEX_SYSTEM_ALLOCATOR)
  target_compile_definitions(orvex_build_options INTERFACE ORVEX_SYSTEM_ALLOCATOR=1)
endif()
if(ORVEX_SANITIZE)
  target_compile_options(orvex_build_options INTERFACE -fsanitize=${ORVEX_SANITIZE} -fno-omit-frame-pointer
                                                        -fno-sanitize-recover=all)
  target_link_options(orvex_build_options INTERFACE -fsanitize=${ORVEX_SANITIZE})
  # GCC and clang name the sanitizer in use differently; code that must know asks these.
  if(ORVEX_SANITIZE MATCHES "address")
    target_compile_definitions(orvex_build_options INTERFACE ORVEX_SANITIZE_ADDRESS=1)
  endif()
  if(ORVEX_SANITIZE MATCHES "thread")
    target_compile_definitions(orvex_build_options INTERFACE ORVEX_SANITIZE_THREAD=1)
  endif()
endif()
find_package(Threads REQUIRED)
target_link_libraries(orvex_build_options INTERFACE Threads::Threads)
if(ORVEX_BUILD_FUZZERS)
  # Coverage instrumentation for every library a fuzz target drives; the targets add the fuzzer main.
  target_compile_options(orvex_build_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                        -fno-omit-frame-pointer)
  target_link_options(orvex_build_options INTERFACE -fsanitize=address,undefined)
endif()

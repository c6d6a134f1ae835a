# Helpers every area uses to declare its library, tests, benchmarks and fuzzers.

set(ZB_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-sign-compare -Wno-missing-field-initializers)

# zb_library(<name> SOURCES ... [DEPS ...] [PUBLIC_DEPS ...])
# A static library whose headers are found from the repository root
# ("runtime/core/var_type.h").
function(zb_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_compile_options(${name} PRIVATE ${ZB_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
endfunction()

# Every test runs through cmake/test_env.sh, which pins the zone, locale and
# hash seed, software OpenGL with few rasteriser threads, OpenAL's null output
# and Qt's offscreen platform; discovery runs through it too.
set(ZB_TEST_WRAPPER ${CMAKE_SOURCE_DIR}/cmake/test_env.sh)

# zb_test(<name> [GL] SOURCES ... [DEPS ...])
# One GoogleTest executable; its cases are registered with CTest one by one.
# Cases of an executable that makes a GL context (one built with the shared
# fixture tests/graphics/gl_test_context.cpp, or marked GL because it starts
# the shell) carry the label "gl": the test command gives only those a second
# try, for a context that could not be made under load.
function(zb_test name)
  cmake_parse_arguments(ARG "GL" "" "SOURCES;DEPS" ${ARGN})
  set(properties TIMEOUT 300)
  if(ARG_GL OR ARG_SOURCES MATCHES "(^|;|/)gl_test_context\\.cpp(;|$)")
    list(APPEND properties LABELS gl)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_compile_options(${name} PRIVATE ${ZB_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${ZB_TEST_WRAPPER})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
endfunction()

# zb_bench(<name> SOURCES ... [DEPS ...]): built by the test command, never run by it.
function(zb_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
endfunction()

# zb_fuzz(<name> SOURCES ... [DEPS ...]): a libFuzzer target, built only in the
# clang fuzz build (ZB_FUZZ), run for a fixed short time by the test command.
function(zb_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/cmake/fuzz_qt_leak_suppressions.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY ZB_FUZZ_TARGETS ${name})
endfunction()

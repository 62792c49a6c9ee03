# Build conventions shared by every module folder.
#
# GCC builds everything: libraries, programs, tests and benchmarks. Its
# -fexec-charset turns the Japanese literals of the sources into Shift-JIS
# (code page 932), which is what the programs handle at run time.
#
# Clang cannot change the execution character set, so a clang build makes only
# the libFuzzer targets (into <build>/fuzz/), each registered with CTest to run
# for a bounded number of inputs on its seed corpus.

set(TAV_STAGE_DIR ${CMAKE_BINARY_DIR}/stage)
set(TAV_FUZZ_DIR ${CMAKE_BINARY_DIR}/fuzz)
file(MAKE_DIRECTORY ${TAV_STAGE_DIR})

if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(TAV_FUZZ_ONLY ON)
else()
  set(TAV_FUZZ_ONLY OFF)
endif()

set(TAV_FUZZ_RUNS 20000 CACHE STRING "Inputs each fuzz target runs under ctest")

set(TAV_COMMON_FLAGS -Wall -Wextra)
if(TAV_FUZZ_ONLY)
  list(APPEND TAV_COMMON_FLAGS -fsanitize=fuzzer-no-link,address,undefined
       -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
else()
  list(APPEND TAV_COMMON_FLAGS -finput-charset=UTF-8 -fexec-charset=CP932)
  if(TAV_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
  endif()
endif()

if(NOT TAV_FUZZ_ONLY)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# tav_library(<target> SOURCES ... [DEPS ...] [SHARED|MODULE])
# One module folder is one library; includes are written from the repository
# root ("platform/core/sjis.h").
function(tav_library target)
  cmake_parse_arguments(ARG "SHARED;MODULE" "" "SOURCES;DEPS" ${ARGN})
  set(kind STATIC)
  if(ARG_SHARED)
    set(kind SHARED)
  elseif(ARG_MODULE)
    set(kind MODULE)
  endif()
  add_library(${target} ${kind} ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${TAV_COMMON_FLAGS})
  if(ARG_DEPS)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  endif()
  if(NOT kind STREQUAL "STATIC")
    set_target_properties(${target} PROPERTIES
      LIBRARY_OUTPUT_DIRECTORY ${TAV_STAGE_DIR}
      RUNTIME_OUTPUT_DIRECTORY ${TAV_STAGE_DIR}
      PREFIX "")
  endif()
endfunction()

# tav_program(<target> SOURCES ... [DEPS ...]): a program of the suite, staged
# into <build>/stage/ beside its data files.
function(tav_program target)
  if(TAV_FUZZ_ONLY)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${TAV_COMMON_FLAGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TAV_STAGE_DIR})
endfunction()

# tav_tests(<target> SOURCES ... [DEPS ...]): a GoogleTest program, each test
# registered with CTest. Each test process runs in fresh XDG_DATA_HOME and
# TMPDIR folders of its own under the build tree (platform/testkit/test_main.cpp),
# and finds the staged data in TAV_STAGE_DIR.
function(tav_tests target)
  if(TAV_FUZZ_ONLY)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${TAV_COMMON_FLAGS})
  target_compile_definitions(${target} PRIVATE
    TAV_STAGE_DIR="${TAV_STAGE_DIR}"
    TAV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} tav_test_main GTest::gtest GTest::gmock)
  set(home ${CMAKE_BINARY_DIR}/testhome/${target})
  file(MAKE_DIRECTORY ${home}/data ${home}/tmp)
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300
               ENVIRONMENT "XDG_DATA_HOME=${home}/data;TMPDIR=${home}/tmp;TAV_STAGE_DIR=${TAV_STAGE_DIR}")
endfunction()

# tav_fuzz(<name> SOURCES ... [DEPS ...] [CORPUS dir] [RUNS n]): a libFuzzer
# target, built only with clang, into <build>/fuzz/, run by ctest on a copy of
# its seed corpus for TAV_FUZZ_RUNS inputs, or n when fewer.
function(tav_fuzz name)
  if(NOT TAV_FUZZ_ONLY)
    return()
  endif()
  cmake_parse_arguments(ARG "" "CORPUS;RUNS" "SOURCES;DEPS" ${ARGN})
  set(runs ${TAV_FUZZ_RUNS})
  if(ARG_RUNS AND ARG_RUNS LESS runs)
    set(runs ${ARG_RUNS})
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TAV_COMMON_FLAGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TAV_FUZZ_DIR})
  set(work ${TAV_FUZZ_DIR}/${name}.corpus)
  file(MAKE_DIRECTORY ${work})
  if(ARG_CORPUS)
    file(GLOB seeds ${ARG_CORPUS}/*)
    if(seeds)
      file(COPY ${seeds} DESTINATION ${work})
    endif()
  endif()
  add_test(NAME ${name}
           COMMAND ${name} -runs=${runs} -max_total_time=120 -timeout=10
                   -rss_limit_mb=2048 ${work})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300
    ENVIRONMENT "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/testhome/${name};TMPDIR=/tmp")
endfunction()

# tav_bench(<target> SOURCES ... [DEPS ...]): a Google Benchmark program.
# Built by every GCC build; never run by the tests.
function(tav_bench target)
  if(TAV_FUZZ_ONLY OR NOT TAV_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${TAV_COMMON_FLAGS})
  target_compile_definitions(${target} PRIVATE TAV_STAGE_DIR="${TAV_STAGE_DIR}")
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

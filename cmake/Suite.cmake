# Build conventions shared by every module folder.
#
# GCC builds everything: libraries, programs, tests and benchmarks. Its
# -fexec-charset turns the Japanese literals of the sources into Shift-JIS
# (code page 932), which is what the programs handle at run time.
#
# A clang build makes only the libFuzzer targets (into <build>/fuzz/), each
# registered with CTest to run for a bounded number of inputs on its seed
# corpus. Clang has no execution character set but UTF-8, so it compiles
# copies of the sources (<build>/sjis/, made by cmake/sjis_literals.cpp at
# build time) in which every non-ASCII character of an ordinary literal is
# written as the octal escapes of its Shift-JIS bytes: the fuzz targets hold
# the same bytes as the GCC build. The test sjis_literals_match checks it.

set(TAV_STAGE_DIR ${CMAKE_BINARY_DIR}/stage)
set(TAV_FUZZ_DIR ${CMAKE_BINARY_DIR}/fuzz)
file(MAKE_DIRECTORY ${TAV_STAGE_DIR})

if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(TAV_FUZZ_ONLY ON)
else()
  set(TAV_FUZZ_ONLY OFF)
endif()

set(TAV_FUZZ_RUNS 20000 CACHE STRING "Inputs each fuzz target runs under ctest")

if(TAV_FUZZ_ONLY)
  set(TAV_SJIS_DIR ${CMAKE_BINARY_DIR}/sjis)
  add_executable(tav_sjis_literals ${PROJECT_SOURCE_DIR}/cmake/sjis_literals.cpp)
  # Every source and header of the tree, build folders left out.
  file(GLOB tav_tops LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/*)
  set(tav_sjis_inputs)
  foreach(top IN LISTS tav_tops)
    get_filename_component(top_name ${top} NAME)
    if(IS_DIRECTORY ${top} AND NOT top_name MATCHES "^(build|\\.)")
      file(GLOB_RECURSE found CONFIGURE_DEPENDS
           ${top}/*.cpp ${top}/*.cc ${top}/*.h ${top}/*.inc)
      list(APPEND tav_sjis_inputs ${found})
    endif()
  endforeach()
  set(tav_sjis_outputs)
  foreach(f IN LISTS tav_sjis_inputs)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${f})
    list(APPEND tav_sjis_outputs ${TAV_SJIS_DIR}/${rel})
  endforeach()
  list(JOIN tav_sjis_inputs "\n" tav_sjis_list)
  file(CONFIGURE OUTPUT ${TAV_SJIS_DIR}/inputs.txt CONTENT "${tav_sjis_list}\n" @ONLY)
  add_custom_command(
    OUTPUT ${TAV_SJIS_DIR}/sjis.stamp
    BYPRODUCTS ${tav_sjis_outputs}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:tav_sjis_literals> ${PROJECT_SOURCE_DIR} ${TAV_SJIS_DIR}
            ${TAV_SJIS_DIR}/inputs.txt
    COMMAND ${CMAKE_COMMAND} -E touch ${TAV_SJIS_DIR}/sjis.stamp
    DEPENDS tav_sjis_literals ${tav_sjis_inputs} ${TAV_SJIS_DIR}/inputs.txt
    COMMENT "Writing the sources' Japanese literals as Shift-JIS bytes for clang"
    VERBATIM)
  add_custom_target(tav_sjis_sources DEPENDS ${TAV_SJIS_DIR}/sjis.stamp)
endif()

# tav_sjis_copies(<out-var> <sources>...): in the clang build, the Shift-JIS
# copies of the sources that lie in the tree; elsewhere the sources themselves.
function(tav_sjis_copies out)
  set(result)
  foreach(src IN LISTS ARGN)
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs})
    if(TAV_FUZZ_ONLY AND NOT rel MATCHES "^\\.\\." AND abs IN_LIST tav_sjis_inputs)
      set_source_files_properties(${TAV_SJIS_DIR}/${rel} PROPERTIES GENERATED TRUE)
      list(APPEND result ${TAV_SJIS_DIR}/${rel})
    else()
      list(APPEND result ${src})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# tav_use_sjis_copies(<target>): the clang build's target reads the copies of
# the sources and headers first.
function(tav_use_sjis_copies target)
  if(TAV_FUZZ_ONLY)
    target_include_directories(${target} BEFORE PUBLIC ${TAV_SJIS_DIR})
    add_dependencies(${target} tav_sjis_sources)
  endif()
endfunction()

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

# A faster linker where one is installed: the test programs are many and large.
if(NOT TAV_FUZZ_ONLY)
  include(CheckLinkerFlag)
  foreach(linker mold lld)
    check_linker_flag(CXX -fuse-ld=${linker} TAV_HAS_LD_${linker})
    if(TAV_HAS_LD_${linker})
      add_link_options(-fuse-ld=${linker})
      break()
    endif()
  endforeach()
endif()

# Test code is compiled for a quick build rather than for speed or a debugger:
# what runs long in a test is the code under test, which keeps the build
# type's flags. In the sanitizer build the code under test keeps both
# sanitizers and the test code keeps AddressSanitizer, which sees what the
# tests do to that code's memory; the undefined-behaviour checks of the
# test code itself would cost a third of its build. Line tables stay, so that
# the reports name the test's lines.
if(TAV_SANITIZE)
  set(TAV_TEST_CODE_FLAGS -O0 -g1 -fno-sanitize=undefined)
else()
  set(TAV_TEST_CODE_FLAGS -O0 -g0)
endif()
# A test fixture in an unnamed namespace is a type of that file alone, also
# when its file is compiled as part of a batch (see tav_tests).
list(APPEND TAV_TEST_CODE_FLAGS $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)

# One precompiled GoogleTest and GoogleMock header serves every test program:
# parsing them is most of what a small test source costs. It is made by a
# program of its own so that it is built with exactly the test programs' flags.
if(NOT TAV_FUZZ_ONLY)
  set(tav_pch_main ${CMAKE_BINARY_DIR}/tav_test_pch.cpp)
  file(CONFIGURE OUTPUT ${tav_pch_main} CONTENT "int main() { return 0; }\n")
  add_executable(tav_test_pch ${tav_pch_main})
  target_compile_options(tav_test_pch PRIVATE ${TAV_COMMON_FLAGS} ${TAV_TEST_CODE_FLAGS} -Winvalid-pch)
  target_link_libraries(tav_test_pch PRIVATE GTest::gtest GTest::gmock)
  # SDL's flags define _REENTRANT for most test programs; a macro the header
  # reads must be the same where it is made and where it is used.
  target_compile_definitions(tav_test_pch PUBLIC _REENTRANT)
  target_precompile_headers(tav_test_pch PRIVATE
    <gtest/gtest.h> <gmock/gmock.h>
    <algorithm> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem> <fstream>
    <functional> <map> <memory> <set> <sstream> <string> <vector>)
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
  tav_sjis_copies(sources ${ARG_SOURCES})
  add_library(${target} ${kind} ${sources})
  if(TAV_FUZZ_ONLY)
    # The clang build makes the fuzz targets only: a library is built when a
    # fuzz target links it.
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL TRUE)
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  tav_use_sjis_copies(${target})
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
  target_compile_options(${target} PRIVATE ${TAV_COMMON_FLAGS} ${TAV_TEST_CODE_FLAGS} -Winvalid-pch)
  target_precompile_headers(${target} REUSE_FROM tav_test_pch)
  target_compile_definitions(${target} PRIVATE _REENTRANT
    TAV_STAGE_DIR="${TAV_STAGE_DIR}"
    TAV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} tav_test_main GTest::gtest GTest::gmock)
  # Each test runs as a process of its own: a program placed at a fixed
  # address starts without relocating itself, a sixth of a short test's time.
  target_link_options(${target} PRIVATE -no-pie)
  # Test sources share most of their headers: compiled a few to a unit, each
  # header is read once for the batch instead of once a file. Names a test
  # file keeps to itself (in an unnamed namespace) must therefore differ
  # between the files of one test program.
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${TAV_UNITY_TESTS} UNITY_BUILD_BATCH_SIZE 6)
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
  tav_sjis_copies(sources ${ARG_SOURCES})
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${TAV_COMMON_FLAGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  tav_use_sjis_copies(${name})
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

# The clang build's copies hold the bytes GCC makes: a small program of
# literals, built by both, must print the same.
if(TAV_FUZZ_ONLY)
  find_program(TAV_GXX NAMES g++-12 g++ REQUIRED)
  tav_sjis_copies(probe_sources ${PROJECT_SOURCE_DIR}/cmake/sjis_probe.cpp)
  add_executable(sjis_probe_clang ${probe_sources})
  add_dependencies(sjis_probe_clang tav_sjis_sources)
  set_target_properties(sjis_probe_clang PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TAV_FUZZ_DIR})
  set(probe_gcc ${TAV_FUZZ_DIR}/sjis_probe_gcc)
  add_custom_command(
    OUTPUT ${probe_gcc}
    COMMAND ${TAV_GXX} -std=c++20 -finput-charset=UTF-8 -fexec-charset=CP932
            ${PROJECT_SOURCE_DIR}/cmake/sjis_probe.cpp -o ${probe_gcc}
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/sjis_probe.cpp
    COMMENT "Building the literal probe with GCC"
    VERBATIM)
  add_custom_target(sjis_probe_gcc ALL DEPENDS ${probe_gcc})
  enable_testing()
  add_test(NAME sjis_literals_match
           COMMAND ${CMAKE_COMMAND} -DCLANG=$<TARGET_FILE:sjis_probe_clang> -DGCC=${probe_gcc}
                   -P ${PROJECT_SOURCE_DIR}/cmake/CompareOutputs.cmake)
endif()

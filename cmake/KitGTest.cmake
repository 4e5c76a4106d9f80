# Native builds use the system GoogleTest; the cross build compiles the
# sources Debian ships so the test programs link for Windows.
include(GoogleTest)
if(WIN32)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/_googletest EXCLUDE_FROM_ALL SYSTEM)
  # The cross build is optimised for what ships. GoogleTest and the test
  # programs' own files only have to run; unoptimised they compile in about
  # half the time.
  set(KIT_TEST_COMPILE_OPTIONS -O0)
  foreach(lib gtest gtest_main gmock gmock_main)
    if(TARGET ${lib})
      target_compile_options(${lib} PRIVATE ${KIT_TEST_COMPILE_OPTIONS})
    endif()
  endforeach()
else()
  find_package(GTest REQUIRED)
  # Test files are mostly GoogleTest's macros, whose full debug information
  # costs up to a third of their compile time; line tables are all that a
  # sanitizer report or a backtrace needs.
  set(KIT_TEST_COMPILE_OPTIONS $<$<CONFIG:Debug>:-g1>)
  if(KIT_SANITIZE)
    # UBSan's checks of the test files' own arithmetic nearly doubled their
    # compile time; the library and the drawn checks keep every check, and
    # the test files keep AddressSanitizer, so the buffers they hand the
    # library still carry redzones.
    list(APPEND KIT_TEST_COMPILE_OPTIONS -fno-sanitize=undefined)
  endif()
endif()

# Parsing GoogleTest's header is most of a small test file's compile time,
# and precompiling it under the sanitizers takes about ten CPU seconds, as
# long as a small batch of test files: natively the header is precompiled
# once, by a program of nothing else, and every test program reuses it (a
# precompiled header holds declarations, not code, so one made with the test
# programs' flags serves them all; GCC checks that it fits each use). Every
# test file includes the header anyway, so no file sees more than it did. A
# compiler cache cannot store what is compiled against a precompiled header:
# with a launcher set the cache does the saving instead. In the cross build
# each test program of several files precompiles it for itself.
if(NOT CMAKE_CXX_COMPILER_LAUNCHER AND NOT CMAKE_CROSSCOMPILING)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/kit_gtest_pch.cpp CONTENT "// The shared precompiled GoogleTest header's program.\n")
  add_executable(kit_gtest_pch EXCLUDE_FROM_ALL ${CMAKE_BINARY_DIR}/kit_gtest_pch.cpp)
  target_link_libraries(kit_gtest_pch PRIVATE GTest::gtest GTest::gtest_main OpenMP::OpenMP_CXX)
  target_compile_options(kit_gtest_pch PRIVATE ${KIT_TEST_COMPILE_OPTIONS})
  target_precompile_headers(kit_gtest_pch PRIVATE $<$<COMPILE_LANGUAGE:CXX>:<gtest/gtest.h$<ANGLE-R>>)
endif()
# GCC takes the header only where the macros the command line defines are
# the same, and OpenMP's switch defines some: a test program that does not
# compile with OpenMP (the caller's view of the shared library) parses the
# header itself.
function(_kit_links_openmp target out)
  set(pending ${target})
  set(seen)
  while(pending)
    list(POP_FRONT pending t)
    if(t STREQUAL "OpenMP::OpenMP_CXX")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    set(properties INTERFACE_LINK_LIBRARIES)
    if(t STREQUAL target)
      set(properties LINK_LIBRARIES)
    endif()
    foreach(property ${properties})
      get_target_property(values ${t} ${property})
      if(values)
        list(APPEND pending ${values})
      endif()
    endforeach()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# Under Wine every test runs in the build tree's own prefix, made by the
# first test and its server ended by the last (cmake/KitWinePrefix.cmake).
if(CMAKE_CROSSCOMPILING)
  set(KIT_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
  set(KIT_WINE_PREFIX_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/KitWinePrefix.cmake)
  add_test(NAME kit_wine_prefix_start
           COMMAND ${CMAKE_COMMAND} -DPREFIX=${KIT_WINE_PREFIX} -DACTION=start -P ${KIT_WINE_PREFIX_SCRIPT})
  add_test(NAME kit_wine_prefix_end
           COMMAND ${CMAKE_COMMAND} -DPREFIX=${KIT_WINE_PREFIX} -DACTION=end -P ${KIT_WINE_PREFIX_SCRIPT})
  set_tests_properties(kit_wine_prefix_start PROPERTIES FIXTURES_SETUP kit_wine_prefix TIMEOUT 300
                       ENVIRONMENT_MODIFICATION DISPLAY=unset:)
  set_tests_properties(kit_wine_prefix_end PROPERTIES FIXTURES_CLEANUP kit_wine_prefix TIMEOUT 60)
endif()

# One test executable per folder. Each start of a program costs: about half a
# second natively under the sanitizers, seconds under Wine. Natively a
# program runs as a few GoogleTest shards, so ctest still spreads the large
# ones over the cores at a few starts per program instead of one per test
# case; under Wine the whole program is one test. A single case runs with
# the program's --gtest_filter.
set(KIT_TEST_SHARDS 4)
#
# DISPLAY: the program opens windows, so under Wine it runs on a virtual X
# display of its own, and alone: the other Wine programs share its Wine
# server, and a dialog waiting for its first page starves under their load.
# The others run with no display at all, whatever the caller's session has.
function(kit_add_test name)
  cmake_parse_arguments(KT "DISPLAY" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${KT_SOURCES})
  target_link_libraries(${name} PRIVATE ${KT_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${KIT_TEST_COMPILE_OPTIONS})
  # GoogleTest's header precompiled (see kit_gtest_pch above). For a program
  # of one file of its own the header would be parsed once either way, and
  # writing it out costs more.
  list(LENGTH KT_SOURCES files)
  if(TARGET kit_gtest_pch)
    _kit_links_openmp(${name} openmp)
  endif()
  if(TARGET kit_gtest_pch AND openmp)
    target_precompile_headers(${name} REUSE_FROM kit_gtest_pch)
  elseif(NOT CMAKE_CXX_COMPILER_LAUNCHER AND files GREATER 1)
    target_precompile_headers(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:<gtest/gtest.h$<ANGLE-R>>)
  endif()
  # A program's files are compiled in batches when asked: the headers they
  # share are then parsed once a batch.
  if(KIT_UNITY_BATCH GREATER 1)
    kit_unity_batches(${name} SIZE ${KIT_UNITY_BATCH})
  endif()
  if(CMAKE_CROSSCOMPILING AND KT_DISPLAY)
    add_test(NAME ${name}
             COMMAND xvfb-run -a ${CMAKE_COMMAND} -DPREFIX=${KIT_WINE_PREFIX} -DACTION=display
                     -P ${KIT_WINE_PREFIX_SCRIPT} -- ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES TIMEOUT 900 RUN_SERIAL TRUE)
  elseif(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 900 ENVIRONMENT_MODIFICATION DISPLAY=unset:)
  endif()
  if(CMAKE_CROSSCOMPILING)
    # Wine answers an unhandled exception by starting its debugger, which
    # prints a backtrace and ends the program with exit code 0: a test
    # program that crashes would count as passed. A program passes only when
    # GoogleTest got to its summary and named no failed test.
    set_tests_properties(${name} PROPERTIES ENVIRONMENT WINEPREFIX=${KIT_WINE_PREFIX}
                         FIXTURES_REQUIRED kit_wine_prefix
                         PASS_REGULAR_EXPRESSION "\\[  PASSED  \\]"
                         FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]|Unhandled exception|Unhandled page fault")
  else()
    foreach(shard RANGE 1 ${KIT_TEST_SHARDS})
      math(EXPR index "${shard} - 1")
      add_test(NAME ${name}.${shard} COMMAND ${name})
      # The development table checks run minutes a shard under the
      # sanitizers on two cores; the bound only has to catch a hang.
      # OpenMP threads that wait for the next parallel region sleep instead
      # of spinning: the tests' images are small, so a thread would spin far
      # longer than it computes, on a core another shard needs. Which threads
      # compute what stays the same.
      set_tests_properties(${name}.${shard} PROPERTIES TIMEOUT 1500
                           ENVIRONMENT "GTEST_TOTAL_SHARDS=${KIT_TEST_SHARDS};GTEST_SHARD_INDEX=${index};OMP_WAIT_POLICY=PASSIVE")
    endforeach()
  endif()
endfunction()

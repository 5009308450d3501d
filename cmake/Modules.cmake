# Every folder named here must exist: a misspelt name stops the configure step instead of
# quietly building nothing.
function(tarvo_require_dir DIR WHAT)
  if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${DIR})
    message(FATAL_ERROR "${WHAT}: no folder ${DIR}")
  endif()
endfunction()

# The .cpp files below DIR: the whole subtree, or with FLAT only those directly in it.
function(tarvo_sources OUT DIR)
  cmake_parse_arguments(ARG "FLAT" "" "" ${ARGN})
  if(ARG_FLAT)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${DIR}/*.cpp)
  else()
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${DIR}/*.cpp)
  endif()
  set(${OUT} ${found} PARENT_SCOPE)
endfunction()

# A static library of every .cpp below DIR (an interface library while it has only headers).
function(tarvo_module NAME DIR)
  tarvo_require_dir(${DIR} "module ${NAME}")
  tarvo_sources(sources ${DIR})
  if(sources)
    add_library(${NAME} STATIC ${sources})
    # Compiled a batch of files at a time, as the tests are: the shared headers are read once per
    # batch. A name two files of a module both define at file level must live in one of them.
    set_target_properties(${NAME} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # In a batch every .cpp is an included file, so GCC takes a class that holds a file-local type
    # for one a header would spread across files; each such class still lives in its one .cpp.
    target_compile_options(${NAME} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    set(scope PUBLIC)
  else()
    add_library(${NAME} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${NAME} ${scope} ${CMAKE_SOURCE_DIR})
  target_link_libraries(${NAME} ${scope} ${ARGN})
  target_compile_definitions(${NAME} ${scope} TARVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                              TARVO_RESOURCE_DIR="${CMAKE_BINARY_DIR}/resources")
endfunction()

# A program made of every .cpp below DIR.
function(tarvo_program NAME DIR)
  tarvo_require_dir(${DIR} "program ${NAME}")
  tarvo_sources(sources ${DIR})
  if(NOT sources)
    message(FATAL_ERROR "program ${NAME}: no sources in ${DIR}")
  endif()
  add_executable(${NAME} ${sources})
  target_link_libraries(${NAME} PRIVATE ${ARGN})
  add_dependencies(${NAME} tarvo_resources)
endfunction()

# One test program for the tests below tests/DIR (FLAT: only those directly in it), named
# test_<folder with _>, registered test by test.
#   tarvo_tests(DIR [FLAT] LIBRARIES...)
function(tarvo_tests DIR)
  set(libraries ${ARGN})
  set(flat)
  if(libraries AND "${ARGV1}" STREQUAL "FLAT")
    list(REMOVE_AT libraries 0)
    set(flat FLAT)
  endif()
  tarvo_require_dir(tests/${DIR} "tests of ${DIR}")
  tarvo_sources(sources tests/${DIR} ${flat})
  if(NOT sources)
    message(FATAL_ERROR "tests of ${DIR}: no test sources in tests/${DIR}")
  endif()
  string(REPLACE "/" "_" name "test_${DIR}")
  add_executable(${name} ${sources})
  # A test file is small beside the test framework's headers: compiled a batch at a time, those
  # are read and instantiated once per batch instead of once per file.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  target_link_libraries(${name} PRIVATE ${libraries} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE TARVO_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
                                             TARVO_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(${name} tarvo_resources)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "TARVO_RESOURCE_DIR=${CMAKE_BINARY_DIR}/resources")
endfunction()

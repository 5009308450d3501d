# A static library of every .cpp directly in DIR (an interface library while DIR has none).
function(tarvo_module NAME DIR)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${DIR}/*.cpp)
  if(sources)
    add_library(${NAME} STATIC ${sources})
    target_include_directories(${NAME} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${NAME} PUBLIC ${ARGN})
    target_compile_definitions(${NAME} PUBLIC TARVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                              TARVO_RESOURCE_DIR="${CMAKE_BINARY_DIR}/resources")
  else()
    add_library(${NAME} INTERFACE)
    target_include_directories(${NAME} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${NAME} INTERFACE ${ARGN})
    target_compile_definitions(${NAME} INTERFACE TARVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                                 TARVO_RESOURCE_DIR="${CMAKE_BINARY_DIR}/resources")
  endif()
endfunction()

# A program made of every .cpp directly in DIR.
function(tarvo_program NAME DIR)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${DIR}/*.cpp)
  if(sources)
    add_executable(${NAME} ${sources})
    target_link_libraries(${NAME} PRIVATE ${ARGN})
    add_dependencies(${NAME} tarvo_resources)
  endif()
endfunction()

# One test program per folder below tests/: test_<folder with _>, registered test by test.
function(tarvo_tests DIR)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name "test_${DIR}")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE TARVO_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
                                             TARVO_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(${name} tarvo_resources)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "TARVO_RESOURCE_DIR=${CMAKE_BINARY_DIR}/resources")
endfunction()

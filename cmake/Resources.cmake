# Resources are copied (and compiled where they need it) into <build>/resources, which the
# programs find beside themselves.
file(GLOB_RECURSE TARVO_RESOURCE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*)
set(TARVO_RESOURCE_STAMP ${CMAKE_BINARY_DIR}/resources/.stamp)
add_custom_command(
  OUTPUT ${TARVO_RESOURCE_STAMP}
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/resources -DDST=${CMAKE_BINARY_DIR}/resources
          -P ${CMAKE_SOURCE_DIR}/cmake/BuildResources.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${TARVO_RESOURCE_STAMP}
  DEPENDS ${TARVO_RESOURCE_FILES} ${CMAKE_SOURCE_DIR}/cmake/BuildResources.cmake
  COMMENT "Building resources")
add_custom_target(tarvo_resources ALL DEPENDS ${TARVO_RESOURCE_STAMP})

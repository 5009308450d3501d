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
# Our own artwork: pictures and sounds drawn by a small generator into <build>/resources.
# The drawing is a library of its own, which the tests of the pictures link.
add_library(tarvo_artwork_drawing STATIC ${CMAKE_SOURCE_DIR}/tools/artwork/canvas.cpp
                                         ${CMAKE_SOURCE_DIR}/tools/artwork/pictures.cpp
                                         ${CMAKE_SOURCE_DIR}/tools/artwork/sounds.cpp)
target_include_directories(tarvo_artwork_drawing PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(tarvo_artwork_drawing PUBLIC PkgConfig::MEDIA)
add_executable(tarvo_artwork ${CMAKE_SOURCE_DIR}/tools/artwork/main.cpp)
target_link_libraries(tarvo_artwork PRIVATE tarvo_artwork_drawing)
set(TARVO_ARTWORK_STAMP ${CMAKE_BINARY_DIR}/resources/.artwork-stamp)
add_custom_command(
  OUTPUT ${TARVO_ARTWORK_STAMP}
  # Pango, fontconfig and GLib are not built for ThreadSanitizer: their font-loading thread looks
  # raced unless the generator gets the suppressions, whatever the caller's environment holds.
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          TSAN_OPTIONS=halt_on_error=1:suppressions=${CMAKE_SOURCE_DIR}/scripts/tsan.supp
          $<TARGET_FILE:tarvo_artwork> ${CMAKE_BINARY_DIR}/resources
  COMMAND ${CMAKE_COMMAND} -E touch ${TARVO_ARTWORK_STAMP}
  DEPENDS tarvo_artwork
  COMMENT "Drawing pictures and sounds")
add_custom_target(tarvo_resources ALL DEPENDS ${TARVO_RESOURCE_STAMP} ${TARVO_ARTWORK_STAMP})

# cmake --install: the three programs, the built resources (pictures, sounds, string tables,
# profiles), the icons, and a desktop entry for each program; the application's registers the
# "tarvocamerahd" URL scheme and the quick actions. The default prefix is the user's ~/.local.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX "$ENV{HOME}/.local" CACHE PATH "Install prefix" FORCE)
endif()

# Before anything is written: the folders already there, which the install did not make.
install(CODE "include(\"${CMAKE_SOURCE_DIR}/cmake/InstalledFiles.cmake\")
tarvo_existing_folders(TARVO_FOLDERS_BEFORE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")")
install(TARGETS TarvoCameraHD TarvoCamHDW LockglanceExtension RUNTIME DESTINATION bin)
# The programs find these through <prefix>/share/TarvoCameraHD-resources: with the default prefix,
# share/TarvoCameraHD is the application's data folder, which an uninstall must leave alone.
install(DIRECTORY ${CMAKE_BINARY_DIR}/resources/ DESTINATION share/TarvoCameraHD-resources
        PATTERN ".*stamp" EXCLUDE PATTERN "icons" EXCLUDE)
install(DIRECTORY ${CMAKE_BINARY_DIR}/resources/icons/ DESTINATION share/icons)
# Written at install time: the entries name the programs by their installed path.
install(CODE "set(TARVO_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")
set(TARVO_BINARY_DIR \"${CMAKE_BINARY_DIR}\")
include(\"${CMAKE_SOURCE_DIR}/cmake/InstallDesktop.cmake\")")

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DPREFIX=${CMAKE_INSTALL_PREFIX} -P ${CMAKE_SOURCE_DIR}/cmake/Uninstall.cmake
  COMMENT "Removing what the install put below ${CMAKE_INSTALL_PREFIX}")

# cmake -DPREFIX=DIR -P Uninstall.cmake: removes the files cmake --install put below DIR (listed in
# DIR/share/TarvoCameraHD-resources/installed-files.txt) and nothing else, the folders and the
# mimeapps.list and config folder it made (listed in made-by-install.txt beside it) once nothing
# else is in them, and the URL-scheme default it set while that default still leads to this
# prefix's entry. It names each file it removed and the user's data it kept.
if(NOT PREFIX)
  message(FATAL_ERROR "usage: cmake -DPREFIX=DIR -P Uninstall.cmake")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/InstalledFiles.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/DesktopSearchPath.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/UserData.cmake")

tarvo_installed_lists(lists "${PREFIX}")
tarvo_made_earlier(made "${PREFIX}")
set(files)
foreach(list IN LISTS lists)
  if(EXISTS "${list}")
    file(STRINGS "${list}" listed)
    list(APPEND files ${listed} "${list}")
  endif()
endforeach()
if(NOT files)
  list(GET lists 0 list)
  message(FATAL_ERROR "nothing installed below ${PREFIX} (no ${list})")
endif()

# Whose entry the scheme's default names is decided before the entry goes: several prefixes
# install the same desktop-file ID, and another's may be the one the desktop finds.
tarvo_desktop_entry_for(found TarvoCameraHD.desktop)
set(ours "${PREFIX}/share/applications/TarvoCameraHD.desktop")
if(EXISTS "${ours}")
  file(REAL_PATH "${ours}" ours)
endif()
set(drop_default FALSE)
if(found STREQUAL "" OR found STREQUAL ours)
  set(drop_default TRUE)
endif()

tarvo_remove_installed("${PREFIX}" ${files})
foreach(file IN LISTS tarvo_removed)
  message(STATUS "Removed: ${file}")
endforeach()
tarvo_remove_empty_folders("${PREFIX}" ${made})

# A cache the install made went with the listed files; one that was there before is refreshed.
find_program(TARVO_UPDATE_DESKTOP_DATABASE update-desktop-database)
if(TARVO_UPDATE_DESKTOP_DATABASE AND EXISTS "${PREFIX}/share/applications/mimeinfo.cache")
  execute_process(COMMAND "${TARVO_UPDATE_DESKTOP_DATABASE}" -q "${PREFIX}/share/applications")
endif()

# The scheme default the install set, in the user's mimeapps.list.
tarvo_xdg_folder(config XDG_CONFIG_HOME .config)
set(scheme_default "(^|\n)x-scheme-handler/tarvocamerahd=TarvoCameraHD\\.desktop;?(\n|$)")
if(EXISTS "${config}/mimeapps.list")
  file(READ "${config}/mimeapps.list" text)
  if(text MATCHES "${scheme_default}")
    if(drop_default)
      string(REGEX REPLACE "${scheme_default}" "\\1" text "${text}")
      file(WRITE "${config}/mimeapps.list" "${text}")
      message(STATUS "Removed: the handler of tarvocamerahd: addresses from ${config}/mimeapps.list")
      # One the install made goes once it holds nothing but section headers.
      string(REGEX REPLACE "(^|\n)\\[[^\n]*\\]" "" rest "${text}")
      string(STRIP "${rest}" rest)
      list(FIND made "${config}/mimeapps.list" made_it)
      if(NOT made_it EQUAL -1 AND rest STREQUAL "")
        file(REMOVE "${config}/mimeapps.list")
        message(STATUS "Removed: ${config}/mimeapps.list")
      endif()
    else()
      message(STATUS "Kept: the handler of tarvocamerahd: addresses, which leads to ${found}")
    endif()
  endif()
endif()
# The config folder goes too when the install made it and nothing else came to live there.
cmake_path(GET config PARENT_PATH config_parent)
list(FIND made "${config}" made_config)
if(NOT made_config EQUAL -1)
  tarvo_remove_empty_folders("${config_parent}" "${config}")
endif()
tarvo_report_kept_data()

# Runs inside cmake --install (after the programs and resources): writes the desktop entries for
# this prefix, registers the URL scheme with the desktop database where its tools exist, keeps the
# lists of the files and the folders it made for the uninstall, and says whether the desktop will
# find the entries.

# A path as a desktop-entry Exec argument: quoted when it holds a character the format reserves.
function(tarvo_exec_argument OUT PATH)
  if(PATH MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`=%]")
    string(REPLACE "\\" "\\\\\\\\" quoted "${PATH}")
    string(REPLACE "\"" "\\\\\"" quoted "${quoted}")
    string(REPLACE "`" "\\\\`" quoted "${quoted}")
    string(REPLACE "$" "\\\\$" quoted "${quoted}")
    string(REPLACE "%" "%%" quoted "${quoted}")
    set(${OUT} "\"${quoted}\"" PARENT_SCOPE)
  else()
    set(${OUT} "${PATH}" PARENT_SCOPE)
  endif()
endfunction()

# The msgstr of a key in a gettext catalogue (single-line entries, as ours are).
function(tarvo_po_text OUT PO KEY)
  file(STRINGS "${PO}" lines ENCODING UTF-8)
  set(found FALSE)
  foreach(line IN LISTS lines)
    if(found AND line MATCHES "^msgstr \"(.*)\"$")
      set(${OUT} "${CMAKE_MATCH_1}" PARENT_SCOPE)
      return()
    endif()
    set(found FALSE)
    if(line STREQUAL "msgid \"${KEY}\"")
      set(found TRUE)
    endif()
  endforeach()
  message(FATAL_ERROR "${PO}: no entry for ${KEY}")
endfunction()

foreach(key 3DMenu_Photo 3DMenu_Video 3DMenu_Selfie SystemSettings_Permissions)
  foreach(lang en ja)
    tarvo_po_text(TITLE_${key}_${lang} "${TARVO_SOURCE_DIR}/resources/strings/${lang}.po" ${key})
  endforeach()
endforeach()
# One entry for each program, each naming its program by the installed path. One folder per
# destination: installs of one build into two prefixes at once must not write each other's entry.
string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
foreach(name TarvoCameraHD TarvoCamHDW LockglanceExtension)
  set(TARVO_EXEC_PATH "${CMAKE_INSTALL_PREFIX}/bin/${name}")
  tarvo_exec_argument(TARVO_EXEC "${TARVO_EXEC_PATH}")
  set(entry "${TARVO_BINARY_DIR}/desktop/${destination}/${name}.desktop")
  configure_file("${TARVO_SOURCE_DIR}/desktop/${name}.desktop.in" "${entry}" @ONLY)
  file(INSTALL "${entry}" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications")
endforeach()

set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(applications "${prefix}/share/applications")
include("${TARVO_SOURCE_DIR}/cmake/InstalledFiles.cmake")
tarvo_installed_lists(lists "${prefix}")
list(GET lists 0 list)
tarvo_made_list(made_list "${prefix}")
tarvo_made_earlier(made_earlier "${prefix}")
# The desktop database's cache is this install's when the folder had none before it (or an
# earlier install here listed it): the uninstall then takes it away instead of leaving an empty one.
set(cache "${applications}/mimeinfo.cache")
set(cache_is_ours TRUE)
if(EXISTS "${cache}")
  set(cache_is_ours FALSE)
  if(EXISTS "${list}")
    file(STRINGS "${list}" listed)
    list(FIND listed "${cache}" at)
    if(NOT at EQUAL -1)
      set(cache_is_ours TRUE)
    endif()
  endif()
endif()
find_program(TARVO_UPDATE_DESKTOP_DATABASE update-desktop-database)
if(TARVO_UPDATE_DESKTOP_DATABASE)
  execute_process(COMMAND "${TARVO_UPDATE_DESKTOP_DATABASE}" -q "${applications}")
endif()
if(cache_is_ours AND EXISTS "${cache}")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${cache}")
endif()
# A staged install (DESTDIR) is not this desktop's to register. The user's mimeapps.list is this
# install's when there was none before it (or an earlier install here made it): the uninstall then
# takes it away once nothing else is in it.
include("${TARVO_SOURCE_DIR}/cmake/UserData.cmake")
tarvo_xdg_folder(config XDG_CONFIG_HOME .config)
set(mimeapps "${config}/mimeapps.list")
set(mimeapps_is_ours FALSE)
find_program(TARVO_XDG_MIME xdg-mime)
if(TARVO_XDG_MIME AND "$ENV{DESTDIR}" STREQUAL "")
  list(FIND made_earlier "${mimeapps}" at)
  if(NOT EXISTS "${mimeapps}" OR NOT at EQUAL -1)
    set(mimeapps_is_ours TRUE)
  endif()
  execute_process(COMMAND "${TARVO_XDG_MIME}" default TarvoCameraHD.desktop x-scheme-handler/tarvocamerahd
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(STATUS "xdg-mime could not make TarvoCameraHD the tarvocamerahd: handler")
  endif()
endif()

list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${list}" "${made_list}")
list(REMOVE_DUPLICATES CMAKE_INSTALL_MANIFEST_FILES)
# An earlier install kept its resources and list among the user's data: what it listed and this
# install did not write again goes, and the folders that held it once they are empty, nothing else.
list(GET lists 1 earlier)
if(EXISTS "${earlier}")
  file(STRINGS "${earlier}" stale)
  list(APPEND stale "${earlier}")
  list(REMOVE_ITEM stale ${CMAKE_INSTALL_MANIFEST_FILES})
  tarvo_remove_installed("${prefix}" ${stale})
  tarvo_folders_holding(stale_folders "${prefix}" ${stale})
  tarvo_remove_empty_folders("${prefix}" ${stale_folders})
endif()
# The folders this install made: those holding its files that were not there before it (as the
# first step of the install found), or that an earlier install here made. Like the files, they are
# named where the install puts them for good (a staged install's lie below DESTDIR until then).
tarvo_folders_holding(holding "${CMAKE_INSTALL_PREFIX}" ${CMAKE_INSTALL_MANIFEST_FILES})
set(made)
foreach(dir IN LISTS holding)
  cmake_path(SET staged NORMALIZE "$ENV{DESTDIR}${dir}")
  list(FIND TARVO_FOLDERS_BEFORE "${staged}" there)
  list(FIND made_earlier "${dir}" earlier_made)
  if(there EQUAL -1 OR NOT earlier_made EQUAL -1)
    list(APPEND made "${dir}")
  endif()
endforeach()
if(mimeapps_is_ours AND EXISTS "${mimeapps}")
  list(APPEND made "${mimeapps}")
endif()
list(JOIN CMAKE_INSTALL_MANIFEST_FILES "\n" text)
file(WRITE "${list}" "${text}\n")
list(TRANSFORM made APPEND "\n")
file(WRITE "${made_list}" ${made})

# The desktop finds the entries, and so the URL handler, only below the folders it searches.
include("${TARVO_SOURCE_DIR}/cmake/DesktopSearchPath.cmake")
cmake_path(SET share NORMALIZE "${CMAKE_INSTALL_PREFIX}/share")
tarvo_desktop_data_dirs(searched)
list(FIND searched "${share}" at)
if(NOT "$ENV{DESTDIR}" STREQUAL "" OR NOT at EQUAL -1)
  message(NOTICE "Installed below ${CMAKE_INSTALL_PREFIX}; start TarvoCameraHD from the desktop's menu or open tarvocamerahd://")
else()
  message(NOTICE "Installed below ${CMAKE_INSTALL_PREFIX}, but the desktop does not search ${share}: its menu will not "
                 "show TarvoCameraHD or its launchers, and tarvocamerahd:// opens nothing. Add this line to ~/.profile "
                 "and log in again:\n"
                 "  export XDG_DATA_DIRS=\"${share}:\${XDG_DATA_DIRS:-/usr/local/share:/usr/share}\"")
endif()

# The application's own data of the current user, found as the application finds it (the XDG
# folders, the Pictures folder of user-dirs.dirs): never part of an install, so an uninstall keeps it
# and says where it stays.

# An XDG variable counts only when it holds an absolute path.
function(tarvo_xdg_folder OUT NAME BELOW_HOME)
  if(IS_ABSOLUTE "$ENV{${NAME}}")
    set(${OUT} "$ENV{${NAME}}" PARENT_SCOPE)
  else()
    set(${OUT} "$ENV{HOME}/${BELOW_HOME}" PARENT_SCOPE)
  endif()
endfunction()

# XDG_PICTURES_DIR from the environment or from user-dirs.dirs ("$HOME/Pictures" form), else ~/Pictures.
function(tarvo_pictures_folder OUT CONFIG)
  set(pictures "$ENV{HOME}/Pictures")
  if(IS_ABSOLUTE "$ENV{XDG_PICTURES_DIR}")
    set(pictures "$ENV{XDG_PICTURES_DIR}")
  elseif(EXISTS "${CONFIG}/user-dirs.dirs")
    file(STRINGS "${CONFIG}/user-dirs.dirs" lines REGEX "^XDG_PICTURES_DIR=\".+\"$")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^XDG_PICTURES_DIR=\"(.*)\"$" "\\1" value "${line}")
      if(value MATCHES "^\\$HOME(.*)$")
        set(pictures "$ENV{HOME}${CMAKE_MATCH_1}")
        break()
      elseif(IS_ABSOLUTE "${value}")
        set(pictures "${value}")
        break()
      endif()
    endforeach()
  endif()
  set(${OUT} "${pictures}" PARENT_SCOPE)
endfunction()

# Says which of the user's data is there, and so kept: "-- Kept: WHAT: PATH" lines.
function(tarvo_report_kept_data)
  tarvo_xdg_folder(data XDG_DATA_HOME .local/share)
  tarvo_xdg_folder(config XDG_CONFIG_HOME .config)
  tarvo_pictures_folder(pictures "${config}")
  set(data "${data}/TarvoCameraHD")
  foreach(item IN ITEMS
          "photos and movies|${pictures}/TarvoCameraHD"
          "the photo library|${data}/Library/Photos"
          "usage events|${data}/Library/Analytics"
          "settings|${config}/TarvoCameraHD"
          "a photo waiting to be saved|${data}/Documents/temp_Photo2.jpg"
          "a movie waiting to be saved|${data}/Documents/output_TarvoCam.mov")
    string(REPLACE "|" ";" item "${item}")
    list(GET item 0 what)
    list(GET item 1 path)
    if(EXISTS "${path}")
      message(STATUS "Kept: ${what}: ${path}")
    endif()
  endforeach()
endfunction()

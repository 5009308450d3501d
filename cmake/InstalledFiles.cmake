# The lists an install keeps of what it made, and their removal. The resources and the lists live
# in <prefix>/share/TarvoCameraHD-resources; installs before that kept their list of files (and no
# other) in <prefix>/share/TarvoCameraHD, which is also the user's data folder when the prefix is
# ~/.local.
function(tarvo_installed_lists OUT PREFIX)
  set(${OUT} "${PREFIX}/share/TarvoCameraHD-resources/installed-files.txt"
             "${PREFIX}/share/TarvoCameraHD/installed-files.txt" PARENT_SCOPE)
endfunction()

# What the install made that others may put things in too: the folders below the prefix that were
# not there before it, and the user's mimeapps.list when there was none. The uninstall removes each
# only once nothing else is in it.
function(tarvo_made_list OUT PREFIX)
  set(${OUT} "${PREFIX}/share/TarvoCameraHD-resources/made-by-install.txt" PARENT_SCOPE)
endfunction()

# The folders below PREFIX that the install writes into (as Install.cmake places its files), and
# every folder in them but share's others, as they are now.
function(tarvo_existing_folders OUT PREFIX)
  set(found)
  cmake_path(SET share NORMALIZE "${PREFIX}/share")
  if(IS_DIRECTORY "${share}")
    list(APPEND found "${share}")
  endif()
  foreach(dir IN ITEMS bin share/applications share/icons share/TarvoCameraHD-resources)
    cmake_path(SET dir NORMALIZE "${PREFIX}/${dir}")
    if(IS_DIRECTORY "${dir}")
      list(APPEND found "${dir}")
      file(GLOB_RECURSE below LIST_DIRECTORIES true "${dir}/*")
      foreach(entry IN LISTS below)
        if(IS_DIRECTORY "${entry}")
          cmake_path(SET entry NORMALIZE "${entry}")
          list(APPEND found "${entry}")
        endif()
      endforeach()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES found)
  set(${OUT} "${found}" PARENT_SCOPE)
endfunction()

# The folders that hold the files, up to PREFIX and without it.
function(tarvo_folders_holding OUT PREFIX)
  cmake_path(SET top NORMALIZE "${PREFIX}/")
  set(folders)
  foreach(file IN LISTS ARGN)
    cmake_path(SET dir NORMALIZE "${file}")
    cmake_path(GET dir PARENT_PATH dir)
    cmake_path(IS_PREFIX top "${dir}" inside)  # the prefix itself is not one
    list(FIND folders "${dir}" seen)
    while(inside AND seen EQUAL -1)
      list(APPEND folders "${dir}")
      cmake_path(GET dir PARENT_PATH dir)
      cmake_path(IS_PREFIX top "${dir}" inside)
      list(FIND folders "${dir}" seen)
    endwhile()
  endforeach()
  set(${OUT} "${folders}" PARENT_SCOPE)
endfunction()

# What an earlier install below PREFIX made: its list of what it made, or, for an install that
# kept none, the folders holding the files it listed.
function(tarvo_made_earlier OUT PREFIX)
  tarvo_made_list(made "${PREFIX}")
  set(earlier)
  if(EXISTS "${made}")
    file(STRINGS "${made}" earlier)
  else()
    tarvo_installed_lists(lists "${PREFIX}")
    foreach(list IN LISTS lists)
      if(EXISTS "${list}")
        file(STRINGS "${list}" listed)
        tarvo_folders_holding(folders "${PREFIX}" ${listed} "${list}")
        list(APPEND earlier ${folders})
      endif()
    endforeach()
  endif()
  set(${OUT} "${earlier}" PARENT_SCOPE)
endfunction()

# Removes the listed files that lie below PREFIX (a list is a file a person could have edited).
# Nothing else is touched. The files removed are left in tarvo_removed.
function(tarvo_remove_installed PREFIX)
  set(removed)
  foreach(file IN LISTS ARGN)
    cmake_path(IS_PREFIX PREFIX "${file}" NORMALIZE inside)
    if(inside AND (EXISTS "${file}" OR IS_SYMLINK "${file}") AND NOT IS_DIRECTORY "${file}")
      file(REMOVE "${file}")
      list(APPEND removed "${file}")
    endif()
  endforeach()
  set(tarvo_removed "${removed}" PARENT_SCOPE)
endfunction()

# Removes the given folders below PREFIX (never PREFIX itself) that nothing is left in, the
# deepest first, so that a folder emptied by its own folders' removal goes too.
function(tarvo_remove_empty_folders PREFIX)
  set(folders ${ARGN})
  list(SORT folders ORDER DESCENDING)  # a folder sorts after the one holding it
  cmake_path(SET top NORMALIZE "${PREFIX}/")
  foreach(dir IN LISTS folders)
    cmake_path(IS_PREFIX top "${dir}" NORMALIZE inside)
    if(inside AND IS_DIRECTORY "${dir}" AND NOT IS_SYMLINK "${dir}")
      file(GLOB left LIST_DIRECTORIES true "${dir}/*")  # "*" takes hidden files too
      if(NOT left)
        file(REMOVE_RECURSE "${dir}")
      endif()
    endif()
  endforeach()
endfunction()

# The list of files an install made, and their removal. The resources and the list live in
# <prefix>/share/TarvoCameraHD-resources; installs before that kept both in
# <prefix>/share/TarvoCameraHD, which is also the user's data folder when the prefix is ~/.local.
function(tarvo_installed_lists OUT PREFIX)
  set(${OUT} "${PREFIX}/share/TarvoCameraHD-resources/installed-files.txt"
             "${PREFIX}/share/TarvoCameraHD/installed-files.txt" PARENT_SCOPE)
endfunction()

# Removes the listed files that lie below PREFIX (a list is a file a person could have edited),
# then the folders they were in once nothing else is left there. Nothing else is touched. The
# files removed are left in tarvo_removed.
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
  cmake_path(SET top NORMALIZE "${PREFIX}/")
  foreach(file IN LISTS ARGN)
    cmake_path(SET dir NORMALIZE "${file}")
    cmake_path(GET dir PARENT_PATH dir)
    # "*" takes hidden files too.
    while(IS_DIRECTORY "${dir}" AND NOT IS_SYMLINK "${dir}")
      cmake_path(IS_PREFIX top "${dir}" inside)  # the prefix itself stays
      file(GLOB left LIST_DIRECTORIES true "${dir}/*")
      if(NOT inside OR left)
        break()
      endif()
      file(REMOVE_RECURSE "${dir}")
      cmake_path(GET dir PARENT_PATH dir)
    endwhile()
  endforeach()
endfunction()

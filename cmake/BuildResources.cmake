# Copies the resource tree and compiles gettext catalogues (resources/strings/<lang>.po) into
# <DST>/locale/<lang>/LC_MESSAGES/TarvoCameraHD.mo.
file(COPY ${SRC}/ DESTINATION ${DST} PATTERN "*.po" EXCLUDE)
file(GLOB catalogues ${SRC}/strings/*.po)
find_program(MSGFMT msgfmt REQUIRED)
foreach(po ${catalogues})
  get_filename_component(lang ${po} NAME_WE)
  file(MAKE_DIRECTORY ${DST}/locale/${lang}/LC_MESSAGES)
  execute_process(COMMAND ${MSGFMT} --check-format -o ${DST}/locale/${lang}/LC_MESSAGES/TarvoCameraHD.mo ${po}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "msgfmt failed for ${po}")
  endif()
endforeach()

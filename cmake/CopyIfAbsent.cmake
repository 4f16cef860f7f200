# Copies every shipped file of SRC (its .TXT files) into DST unless DST already holds a file
# of that name. SRC also holds the desktop files, the icon and the manual page, which are
# installed elsewhere.
file(MAKE_DIRECTORY "${DST}")
file(GLOB files LIST_DIRECTORIES false "${SRC}/*.TXT")
foreach(f IN LISTS files)
  get_filename_component(name "${f}" NAME)
  if(NOT EXISTS "${DST}/${name}")
    file(COPY "${f}" DESTINATION "${DST}")
  endif()
endforeach()

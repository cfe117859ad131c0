# Lists every ":/images/<name>" (also ":images/" and "://images/"; a name may
# sit in a folder, "client/<name>") that the program's sources name, one
# "name<TAB>file" a line. Style sheets kept beside them (".css") are no
# pictures and are left out.
#   cmake -DSOURCE_DIR=<vomix folder> -DOUT=<list> -P scanpicturenames.cmake
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.ui)
list(SORT files)
set(list "")
foreach(file ${files})
  file(READ ${SOURCE_DIR}/${file} content)
  string(REGEX MATCHALL ":/*images/[A-Za-z0-9_.%/-]*" found "${content}")
  foreach(name ${found})
    string(REGEX REPLACE "^:/*images/" "" name "${name}")
    if(name MATCHES "\\.css$")
      continue() # a style sheet, no picture
    endif()
    string(APPEND list "${name}\t${file}\n")
  endforeach()
endforeach()
file(WRITE ${OUT} "${list}")

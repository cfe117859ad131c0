# Pictures the screens load (":/images/<name>") are not kept in the
# repository: tools/picturegen draws every row of resources/pictures.tsv into
# ${VOMIX_PICTURE_DIR}/images at build time. The .qrc files beside the code
# list their pictures as "images/<name>"; each is copied next to that folder
# and compiled from there, so it takes the drawn pictures.

set(VOMIX_PICTURE_TABLE ${CMAKE_SOURCE_DIR}/resources/pictures.tsv)
set(VOMIX_PICTURE_DIR ${CMAKE_BINARY_DIR}/pictures)
set(VOMIX_ICON_THEME /usr/share/icons/breeze CACHE PATH "Icon theme the pictures' icons are drawn from")
set(VOMIX_ICON_THEME_PACKAGE breeze-icon-theme)

set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VOMIX_PICTURE_TABLE})
file(READ ${VOMIX_PICTURE_TABLE} _vomix_table)
string(REGEX MATCHALL "\n[^#\t\n ][^\t\n]*" _vomix_names "\n${_vomix_table}")
set(VOMIX_PICTURE_NAMES)
foreach(_name ${_vomix_names})
  string(STRIP "${_name}" _name)
  list(APPEND VOMIX_PICTURE_NAMES ${_name})
endforeach()
# touched each time the pictures are drawn
set(VOMIX_PICTURE_STAMP ${VOMIX_PICTURE_DIR}/pictures.stamp)

# Makes the .qrc files among the sources of `target` take the drawn
# pictures. Each bundle's name is kept in the global property
# VOMIX_PICTURE_BUNDLES for the test that loads them all.
function(vomix_pictures target)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.qrc$")
  foreach(qrc ${sources})
    get_filename_component(qrc ${qrc} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(qrc MATCHES "^${VOMIX_PICTURE_DIR}/")
      continue() # already a copy
    endif()
    get_filename_component(file ${qrc} NAME)
    get_filename_component(bundle ${qrc} NAME_WE)
    get_filename_component(qrcdir ${qrc} DIRECTORY)
    file(READ ${qrc} content)
    string(REGEX MATCHALL "<file[^>]*>[^<]*</file>" entries "${content}")
    # a style sheet is no picture: it is kept beside the .qrc and copied
    set(texts)
    foreach(entry ${entries})
      if(NOT entry MATCHES "^<file>images/([^<]+)</file>$")
        message(FATAL_ERROR "${qrc}: \"${entry}\" should read <file>images/NAME</file>")
      endif()
      set(name ${CMAKE_MATCH_1})
      if(name MATCHES "\\.css$" AND EXISTS ${qrcdir}/images/${name})
        list(APPEND texts ${name})
      elseif(NOT name IN_LIST VOMIX_PICTURE_NAMES)
        message(FATAL_ERROR "${qrc}: images/${name} has no row in resources/pictures.tsv")
      endif()
    endforeach()
    set(textcopies)
    set(textsources)
    foreach(text ${texts})
      list(APPEND textcopies COMMAND ${CMAKE_COMMAND} -E copy ${qrcdir}/images/${text}
           ${VOMIX_PICTURE_DIR}/images/${text})
      list(APPEND textsources ${qrcdir}/images/${text})
    endforeach()
    # Compiled by rcc here rather than by AUTORCC: AUTORCC checks a
    # generated bundle on every build, so a build with nothing to do would
    # still run it. The bundle is copied and compiled again after each
    # drawing of the pictures.
    set(copy ${VOMIX_PICTURE_DIR}/${file})
    set(cpp ${CMAKE_CURRENT_BINARY_DIR}/qrc_${bundle}.cpp)
    add_custom_command(OUTPUT ${cpp}
      COMMAND ${CMAKE_COMMAND} -E copy ${qrc} ${copy}
      ${textcopies}
      COMMAND Qt5::rcc --name ${bundle} --output ${cpp} ${copy}
      DEPENDS ${qrc} ${textsources} ${VOMIX_PICTURE_STAMP} pictures Qt5::rcc
      COMMENT "Compiling the pictures of ${file}"
      VERBATIM)
    set_source_files_properties(${qrc} PROPERTIES SKIP_AUTORCC ON HEADER_FILE_ONLY ON)
    set_source_files_properties(${cpp} PROPERTIES SKIP_AUTOGEN ON SKIP_UNITY_BUILD_INCLUSION ON)
    target_sources(${target} PRIVATE ${cpp})
    set_property(GLOBAL APPEND PROPERTY VOMIX_PICTURE_BUNDLES ${bundle})
  endforeach()
endfunction()

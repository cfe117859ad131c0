# Shared build helpers.

# Precompiled Qt headers, reused by every target that asks for them.
set(VOMIX_PCH_HEADERS <QtCore/QtCore>)

function(vomix_use_pch target)
  target_precompile_headers(${target} PRIVATE ${VOMIX_PCH_HEADERS})
endfunction()

# The layers of the main program, bottom to top (fendal and objectstore lie
# below them all). An area sees, on its include path and its link line,
# itself and the layers below it, so an include of a higher layer's header
# does not compile; scripts/check-layers.sh reads these two lists and names
# such includes before a build starts.
set(VOMIX_LOWER_LAYERS shared sync widgets)
# The screen areas, in the same way bottom to top: an area uses the areas
# before it in this list and never one after it. The README's "Layers" says
# what belongs in each. The main window, at the top, wires the screens to
# each other.
set(VOMIX_SCREEN_AREAS
    app          # services the screens call: no screen of their own
    cloud designers materials dealers albums store  # the subjects' small dialogs
    core         # start-up and sign-in: all a start maps before the window shows
    library      # list family, catalogues, product prices
    rooms        # room library, room panels, area editor
    scene        # render core, scene items and models, the product scene and view
    productpage  # the product page
    librarypage  # the library page and its product grid
    orders settings cases company  # screens the main window opens
    home)        # main window and home page, loaded once the sign-in succeeds
# Layers without widgets: Qt Widgets is neither on their include path nor
# on their link line.
set(VOMIX_QT_NO_WIDGETS Qt5::Core Qt5::Gui Qt5::Network Qt5::Sql Qt5::Xml Qt5::Concurrent)

# The files matching `patterns` in `dir` and in its subfolders, all the way
# down, but for a subfolder with a CMakeLists.txt of its own (a plugin or
# another target), which is left out with everything under it. The folders
# var gets the folders that hold a match, `dir` first when it holds one.
#   vomix_gather(<files var> <folders var> <dir> patterns...)
function(vomix_gather out_files out_dirs dir)
  set(files)
  set(dirs)
  set(todo ${dir})
  while(todo)
    list(POP_FRONT todo here)
    set(globs)
    foreach(pattern ${ARGN})
      list(APPEND globs ${here}/${pattern})
    endforeach()
    file(GLOB found CONFIGURE_DEPENDS ${globs})
    if(found)
      list(APPEND files ${found})
      list(APPEND dirs ${here})
    endif()
    file(GLOB subs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${here}/*)
    list(SORT subs)
    foreach(sub ${subs})
      if(IS_DIRECTORY ${sub} AND NOT EXISTS ${sub}/CMakeLists.txt)
        list(APPEND todo ${sub})
      endif()
    endforeach()
  endwhile()
  set(${out_files} ${files} PARENT_SCOPE)
  set(${out_dirs} ${dirs} PARENT_SCOPE)
endfunction()

# One shared library per area folder: every source in the folder and in its
# subfolders (an area past some forty files groups them by screen or
# subject) belongs to it, so adding a class needs no edit of a shared list.
# Each folder is on the include path, so an include names the bare file
# whichever subfolder holds it. A subfolder with its own CMakeLists.txt (a
# plugin) is no part of the area. Shared libraries keep the many test
# programs' links short. The areas below must be defined first
# (vomix/CMakeLists.txt adds the folders in layer order).
#   vomix_area(<name> [DEPS targets...])
function(vomix_area name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  vomix_gather(srcs folders ${CMAKE_CURRENT_SOURCE_DIR} *.cpp *.h *.ui *.qrc)
  set(cpp ${srcs})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(NOT cpp)
    return() # no code in this area yet
  endif()
  set(layers ${VOMIX_LOWER_LAYERS} ${VOMIX_SCREEN_AREAS})
  list(FIND layers ${name} level)
  if(level EQUAL -1)
    message(FATAL_ERROR "vomix/${name} is in no layer: add it to cmake/VomixHelpers.cmake")
  endif()

  add_library(${name} SHARED ${srcs})
  set_target_properties(${name} PROPERTIES
    OUTPUT_NAME vomix_${name}
    DEFINE_SYMBOL VOMIX_AREA_LIBRARY
    CXX_VISIBILITY_PRESET default
    VISIBILITY_INLINES_HIDDEN OFF)
  list(REMOVE_ITEM folders ${CMAKE_CURRENT_SOURCE_DIR})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${folders})
  target_link_libraries(${name} PUBLIC ${A_DEPS})

  # every layer below, and nothing above: an area is complete on its own
  if(level GREATER 0)
    math(EXPR below "${level} - 1")
    foreach(i RANGE ${below})
      list(GET layers ${i} lower)
      if(TARGET ${lower})
        target_link_libraries(${name} PUBLIC ${lower})
      elseif(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/../${lower}/CMakeLists.txt)
        file(GLOB_RECURSE lowercpp ${CMAKE_CURRENT_SOURCE_DIR}/../${lower}/*.cpp)
        if(lowercpp)
          message(FATAL_ERROR "vomix/${lower} must be added before vomix/${name}")
        endif()
      endif()
    endforeach()
  endif()
  if(VOMIX_LIBS_LINK_COMPLETE)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  # one precompiled Qt header for all areas: they compile with the same
  # flags, and a header per area cost a minute of a 2-core build each
  if(name STREQUAL "shared")
    vomix_use_pch(${name})
  else()
    target_precompile_headers(${name} REUSE_FROM shared)
  endif()
  # once the folder is read, so a .qrc added to the target later counts too
  # (a deferred call reads its arguments when it runs: pass the name's value)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL vomix_pictures [[${name}]])")
endfunction()

# A plugin beside the program, libvomix_<name>.so: an area's code that links
# a heavy library family, loaded by PluginLibrary (vomix/shared) on first
# use. It is built and installed with the program, and before the tests and
# benchmarks, which all find it in bin/ as the program does (the target
# vomix_plugins stands for them all). Without SOURCES, every source of the
# calling folder.
#   vomix_plugin(<name> [SOURCES files...] [LIBS targets...])
function(vomix_plugin name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT P_SOURCES)
    file(GLOB P_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  add_library(vomix_${name} MODULE ${P_SOURCES})
  target_include_directories(vomix_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(vomix_${name} PRIVATE ${P_LIBS})
  if(VOMIX_LIBS_LINK_COMPLETE)
    target_link_options(vomix_${name} PRIVATE -Wl,--no-undefined)
  endif()
  install(TARGETS vomix_${name} LIBRARY DESTINATION bin)
  if(NOT TARGET vomix_plugins)
    add_custom_target(vomix_plugins)
  endif()
  add_dependencies(vomix_plugins vomix_${name})
endfunction()

# Adds every direct subfolder that has a CMakeLists.txt, but those named.
#   vomix_add_subfolders([EXCEPT folders...])
function(vomix_add_subfolders)
  cmake_parse_arguments(S "" "" "EXCEPT" ${ARGN})
  file(GLOB dirs LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS *)
  foreach(dir ${dirs})
    list(FIND S_EXCEPT "${dir}" skipped)
    if(skipped EQUAL -1 AND NOT dir STREQUAL "support"
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# Every tst_*.cpp of the calling test folder and of its subfolders (those
# without a CMakeLists.txt of their own, mirroring an area's subfolders)
# becomes one test program, named by its file, linked against the given
# targets and the test support library. With subfolders, each test finds
# the folder's fixture headers wherever they lie.
#   vomix_tests(LIBS targets...)
function(vomix_tests)
  cmake_parse_arguments(T "" "TIMEOUT" "LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  vomix_gather(tests testdirs ${CMAKE_CURRENT_SOURCE_DIR} tst_*.cpp)
  vomix_gather(fixtures fixturedirs ${CMAKE_CURRENT_SOURCE_DIR} *.h)
  list(APPEND testdirs ${fixturedirs})
  list(REMOVE_DUPLICATES testdirs)
  list(REMOVE_ITEM testdirs ${CMAKE_CURRENT_SOURCE_DIR})
  if(testdirs)
    set(testdirs ${CMAKE_CURRENT_SOURCE_DIR} ${testdirs})
  endif()
  foreach(src ${tests})
    get_filename_component(name ${src} NAME_WE)
    if(TARGET ${name})
      message(FATAL_ERROR "two test programs are named ${name}")
    endif()
    add_executable(${name} ${src})
    # A test is one source that includes its own moc output. moc needs none
    # of the headers for it, so it runs here without include paths: a few
    # milliseconds instead of the automatic moc's seconds per program.
    set_target_properties(${name} PROPERTIES UNITY_BUILD OFF AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    set(mocdir ${CMAKE_CURRENT_BINARY_DIR}/${name}_moc)
    add_custom_command(OUTPUT ${mocdir}/${name}.moc
      COMMAND ${CMAKE_COMMAND} -E make_directory ${mocdir}
      COMMAND Qt5::moc -o ${mocdir}/${name}.moc ${src}
      DEPENDS ${src} Qt5::moc
      COMMENT "moc ${name}"
      VERBATIM)
    target_sources(${name} PRIVATE ${mocdir}/${name}.moc)
    target_include_directories(${name} PRIVATE ${mocdir} ${testdirs})
    target_link_libraries(${name} PRIVATE vomix_testsupport)
    target_link_libraries(${name} PRIVATE ${T_LIBS})
    # a test of the program's areas finds their plugins beside it
    set(areas ${VOMIX_LOWER_LAYERS} ${VOMIX_SCREEN_AREAS})
    foreach(lib ${T_LIBS})
      if(lib IN_LIST areas AND TARGET vomix_plugins)
        add_dependencies(${name} vomix_plugins)
        break()
      endif()
    endforeach()
    target_precompile_headers(${name} REUSE_FROM vomix_testsupport)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
      TIMEOUT ${T_TIMEOUT}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    if(name IN_LIST VOMIX_LONG_TESTS)
      set_tests_properties(${name} PROPERTIES COST 1000)
    endif()
  endforeach()
endfunction()

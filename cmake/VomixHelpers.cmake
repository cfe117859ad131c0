# Shared build helpers.

# Precompiled Qt headers, reused by every target that asks for them.
set(VOMIX_PCH_HEADERS <QtCore/QtCore>)

function(vomix_use_pch target)
  target_precompile_headers(${target} PRIVATE ${VOMIX_PCH_HEADERS})
endfunction()

# One static library per area folder of the main program: every source in the
# folder belongs to it, so adding a class needs no edit of a shared list.
# Areas may use each other both ways (static libraries allow the cycle);
# AREAS names the other areas it uses, linked once they have code.
#   vomix_area(<name> [DEPS targets...] [AREAS areas...])
function(vomix_area name)
  cmake_parse_arguments(A "" "" "DEPS;AREAS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.ui
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  set(cpp ${srcs})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(NOT cpp)
    return() # no code in this area yet
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  list(REMOVE_ITEM A_AREAS ${name}) # an area does not link itself
  foreach(area ${A_AREAS})
    target_link_libraries(${name} PUBLIC $<TARGET_NAME_IF_EXISTS:${area}>)
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/vomix/${area})
  endforeach()
  vomix_use_pch(${name})
  # once the folder is read, so a .qrc added to the target later counts too
  # (a deferred call reads its arguments when it runs: pass the name's value)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL vomix_pictures [[${name}]])")
endfunction()

# Adds every direct subfolder that has a CMakeLists.txt.
function(vomix_add_subfolders)
  file(GLOB dirs LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS *)
  foreach(dir ${dirs})
    if(NOT dir STREQUAL "support" AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# Every tst_*.cpp of the calling test folder becomes one test program linked
# against the given targets and the test support library.
#   vomix_tests(LIBS targets...)
function(vomix_tests)
  cmake_parse_arguments(T "" "TIMEOUT" "LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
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
    target_include_directories(${name} PRIVATE ${mocdir})
    target_link_libraries(${name} PRIVATE vomix_testsupport ${T_LIBS})
    target_precompile_headers(${name} REUSE_FROM vomix_testsupport)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
      TIMEOUT ${T_TIMEOUT}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endforeach()
endfunction()

# moc's step in an existing build tree does not notice a file that the glob
# newly found; forget its timestamp whenever a target's file list changes.
function(km_refresh_autogen name files)
  string(SHA1 _h "${files}")
  if(DEFINED KM_SRC_HASH_${name} AND NOT "${KM_SRC_HASH_${name}}" STREQUAL "${_h}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp")
  endif()
  set(KM_SRC_HASH_${name} "${_h}" CACHE INTERNAL "")
endfunction()

# One static library per source folder. Sources are the folder's own .cpp/.h
# files (not its subfolders). A folder without sources yet is an interface
# target, so its dependants link it all the same.
function(km_library name)
  cmake_parse_arguments(KM "" "" "LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
       "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
  set(_cpp ${_src})
  list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
  if(_cpp)
    add_library(${name} STATIC ${_src})
    km_refresh_autogen(${name} "${_src}")
    target_link_libraries(${name} PUBLIC ${KM_LIBS})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${KM_LIBS})
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
  endif()
endfunction()

# One QtTest executable per test folder: every .cpp in the folder, run by the
# shared main of tests/support, which runs each registered test class.
function(km_test name)
  cmake_parse_arguments(KM "GUI" "" "LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  set(_cpp ${_src})
  list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
  if(NOT _cpp)
    return()
  endif()
  add_executable(${name} ${_src})
  km_refresh_autogen(${name} "${_src}")
  if(KM_GUI)
    target_link_libraries(${name} PRIVATE km_testmain_gui ${KM_LIBS})
  else()
    target_link_libraries(${name} PRIVATE km_testmain_core ${KM_LIBS})
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;TZ=UTC"
    TIMEOUT 600)
endfunction()

# Helpers shared by the folders' CMakeLists.

# TQ_ONLY (a ;-list of folders) limits a build to those folders, for working
# on a few folders while others are half-written.
macro(tq_add_subdirs)
  foreach(_dir ${ARGN})
    if(TQ_ONLY AND NOT _dir IN_LIST TQ_ONLY)
      continue()
    endif()
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_dir}/CMakeLists.txt)
      add_subdirectory(${_dir})
    endif()
  endforeach()
endmacro()

# The Qt precompiled header, built once (tq_qt_pch_host) and reused by every
# Qt target: one header of a few hundred megabytes instead of one per target.
# The host's source is a file of the tree: a configure writes nothing, so it
# leaves the host, the header and every object up to date.
function(tq_use_qt_pch target)
  if(NOT TARGET tq_qt_pch_host)
    add_library(tq_qt_pch_host STATIC ${PROJECT_SOURCE_DIR}/cmake/qt_pch_host.cpp)
    target_link_libraries(tq_qt_pch_host PUBLIC Qt6::Widgets)
    target_precompile_headers(tq_qt_pch_host PRIVATE
      <QtWidgets/QtWidgets> <QtCore/QString> <string> <vector> <memory>)
  endif()
  target_precompile_headers(${target} REUSE_FROM tq_qt_pch_host)
endfunction()

# tq_add_test(name SOURCES a.cpp b.cpp LIBS x y [QT] [TIMEOUT s] [SPLIT filter...])
# One GoogleTest executable per folder; registered as one ctest test, or with
# SPLIT as one per gtest filter (name_1, name_2, ...), so that long tables run
# side by side; every test of the executable must then match one filter.
function(tq_add_test name)
  cmake_parse_arguments(T "QT" "TIMEOUT" "SOURCES;LIBS;SPLIT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE TQ_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             TQ_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 900)
  endif()
  set(_env "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
  if(NOT T_SPLIT)
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${_env}")
  endif()
  set(_i 0)
  foreach(_filter ${T_SPLIT})
    math(EXPR _i "${_i} + 1")
    add_test(NAME ${name}_${_i} COMMAND ${name} --gtest_color=no --gtest_filter=${_filter})
    set_tests_properties(${name}_${_i} PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${_env}")
  endforeach()
endfunction()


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

# The locales the tests run under, compiled into the build folder (the
# system may have none of them made): the office's own, pt_BR.UTF-8, whose
# decimal separator is the comma, and those the conversion tables compare it
# with. Tests run under the office's locale; TQ_TEST_ENV is their
# environment, TQ_TEST_ENV_C the same under C.UTF-8.
set(TQ_LOCALE_DIR ${PROJECT_BINARY_DIR}/locale)
foreach(_loc pt_BR en_US C)
  if(NOT EXISTS ${TQ_LOCALE_DIR}/${_loc}.UTF-8/LC_NUMERIC)
    find_program(TQ_LOCALEDEF localedef REQUIRED)
    file(MAKE_DIRECTORY ${TQ_LOCALE_DIR})
    execute_process(COMMAND ${TQ_LOCALEDEF} -i ${_loc} -f UTF-8 ${TQ_LOCALE_DIR}/${_loc}.UTF-8
                    RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_VARIABLE _err)
    if(NOT EXISTS ${TQ_LOCALE_DIR}/${_loc}.UTF-8/LC_NUMERIC)
      message(FATAL_ERROR "localedef could not make ${_loc}.UTF-8 (the locales package, which "
                          "tools/deps.sh installs, holds its source): ${_err}")
    endif()
  endif()
endforeach()
set(TQ_TEST_ENV "LOCPATH=${TQ_LOCALE_DIR};LANG=pt_BR.UTF-8;LC_ALL=pt_BR.UTF-8")
set(TQ_TEST_ENV_C "LOCPATH=${TQ_LOCALE_DIR};LANG=C.UTF-8;LC_ALL=C.UTF-8")

# A build whose tests run several times slower (the sanitizers) multiplies
# every entry's time limit by this factor.
set(TQ_TEST_TIMEOUT_FACTOR 1 CACHE STRING "Factor of every test entry's time limit")
function(tq_test_timeout out seconds)
  math(EXPR _t "${seconds} * ${TQ_TEST_TIMEOUT_FACTOR}")
  set(${out} ${_t} PARENT_SCOPE)
endfunction()

# tq_add_test(name SOURCES a.cpp b.cpp LIBS x y [QT] [TIMEOUT s] [SPLIT filter...]
#             [C_LOCALE filter] [C_SPLIT filter...])
# One GoogleTest executable per folder; registered as one ctest test, or with
# SPLIT as one per gtest filter (name_1, name_2, ...), so that long tables run
# side by side; every test of the executable must then match one filter.
# Every entry runs under the office's locale; C_LOCALE names the tests (the
# tables of amounts, numbers, dates and documents) run once more under
# C.UTF-8, as entry name_c; C_SPLIT does the same for a long table, one
# entry per gtest filter (name_1_c, name_2_c, ...).
function(tq_add_test name)
  cmake_parse_arguments(T "QT" "TIMEOUT;C_LOCALE" "SOURCES;LIBS;SPLIT;C_SPLIT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE TQ_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             TQ_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 900)
  endif()
  tq_test_timeout(T_TIMEOUT ${T_TIMEOUT})
  set(_env "QT_QPA_PLATFORM=offscreen;${TQ_TEST_ENV}")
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
  if(T_C_LOCALE)
    add_test(NAME ${name}_c COMMAND ${name} --gtest_color=no --gtest_filter=${T_C_LOCALE})
    set_tests_properties(${name}_c PROPERTIES TIMEOUT ${T_TIMEOUT}
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${TQ_TEST_ENV_C}")
  endif()
  set(_i 0)
  foreach(_filter ${T_C_SPLIT})
    math(EXPR _i "${_i} + 1")
    add_test(NAME ${name}_${_i}_c COMMAND ${name} --gtest_color=no --gtest_filter=${_filter})
    set_tests_properties(${name}_${_i}_c PROPERTIES TIMEOUT ${T_TIMEOUT}
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${TQ_TEST_ENV_C}")
  endforeach()
endfunction()


# Unit tests beside the code, and end-to-end cases that run the program as
# the host does. Under a cross build both run through
# CMAKE_CROSSCOMPILING_EMULATOR.

set(GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources, built with the project")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
include(GoogleTest)

add_executable(unit_tests
  app/options_test.cpp
  exchange/reader_test.cpp
  exchange/records_test.cpp
  exchange/scan_test.cpp
  geometry/chamfer_test.cpp
  geometry/corners_test.cpp
  platform/textfile_test.cpp
  tests/support.cpp)
target_link_libraries(unit_tests PRIVATE chamfer_core GTest::gtest_main)
gtest_discover_tests(unit_tests
  DISCOVERY_MODE PRE_TEST
  DISCOVERY_TIMEOUT 120
  NO_PRETTY_VALUES
  PROPERTIES TIMEOUT 60)

find_package(Python3 3.9 REQUIRED COMPONENTS Interpreter)
if(CMAKE_CROSSCOMPILING)
  set(E2E_PLATFORM windows)
else()
  set(E2E_PLATFORM linux)
endif()
# Cases of failures that a directory cannot be made to produce run with a
# library that makes one chosen call fail (Linux only).
set(E2E_FAULT "")
if(NOT CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  add_library(chamfer_fault MODULE tests/e2e/fault.cpp)
  target_link_libraries(chamfer_fault PRIVATE ${CMAKE_DL_LIBS})
  set(E2E_FAULT --fault-library $<TARGET_FILE:chamfer_fault>)
endif()

file(GLOB E2E_CASES LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/cases/*)
foreach(case_dir IN LISTS E2E_CASES)
  if(IS_DIRECTORY ${case_dir})
    get_filename_component(case ${case_dir} NAME)
    add_test(NAME e2e.${case}
      COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/run_case.py
        --program $<TARGET_FILE:chamfer> --platform ${E2E_PLATFORM}
        --launcher "${CMAKE_CROSSCOMPILING_EMULATOR}" ${E2E_FAULT} ${case_dir})
    set_tests_properties(e2e.${case} PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)
  endif()
endforeach()

if(WIN32)
  add_test(NAME chamfer_exe_is_self_contained
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DPROGRAM=$<TARGET_FILE:chamfer>
      -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/CheckImports.cmake)
endif()

# Unit tests beside the code, and end-to-end cases that run the program as
# the host does. Under a cross build both run through
# CMAKE_CROSSCOMPILING_EMULATOR.

# GoogleTest: an installed package if there is one, otherwise its sources at
# GTEST_SOURCE_DIR, built with the project. A cross build always builds the
# sources: an installed package is built for the machine the build runs on.
set(GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources, built with the project when no package is found")
if(NOT CMAKE_CROSSCOMPILING)
  find_package(GTest)
endif()
if(NOT GTest_FOUND)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
include(GoogleTest)

add_executable(unit_tests
  app/options_test.cpp
  exchange/reader_test.cpp
  exchange/records_test.cpp
  exchange/scan_test.cpp
  geometry/chamfer_test.cpp
  geometry/corners_test.cpp
  platform/retry_test.cpp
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

# The harness is the build machine's Python, given by its path: CTest puts
# the emulator in front of an imported target, and Wine running a Linux
# program loses its exit status. The program runs through the launcher.
set(E2E_HARNESS ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/run_case.py
  --program $<TARGET_FILE:chamfer> --platform ${E2E_PLATFORM}
  "--launcher=${CMAKE_CROSSCOMPILING_EMULATOR}" ${E2E_FAULT})
file(GLOB E2E_CASES LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/cases/*)
foreach(case_dir IN LISTS E2E_CASES)
  if(IS_DIRECTORY ${case_dir})
    get_filename_component(case ${case_dir} NAME)
    add_test(NAME e2e.${case} COMMAND ${E2E_HARNESS} ${case_dir})
    set_tests_properties(e2e.${case} PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)
  endif()
endforeach()
# The same harness, run as the cases are, must fail a case that is wrong on
# purpose: where its verdict got lost on the way, every case would pass.
add_test(NAME e2e_harness_fails_a_wrong_case
  COMMAND ${CMAKE_COMMAND} "-DEXPECT=FAILED wrong_result.*file JWC_TEMP.TXT differs"
    -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/ExpectFailure.cmake --
    ${E2E_HARNESS} ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/guard/wrong_result)
set_tests_properties(e2e_harness_fails_a_wrong_case PROPERTIES TIMEOUT 120)
if(E2E_FAULT)
  add_test(NAME e2e_read_faults_swept
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/read_fault_sweep.py
      --program $<TARGET_FILE:chamfer> ${E2E_FAULT})
  set_tests_properties(e2e_read_faults_swept PROPERTIES TIMEOUT 300)
endif()

if(WIN32)
  # Cases where another program holds a file open for a while during the run.
  # hold.exe, a test-only program, holds it. It lies beside chamfer.exe and the
  # script itself runs outside the emulator, so that the launcher runs both in
  # one Wine prefix, where they see each other's handles.
  add_executable(hold tests/e2e/hold.cpp)
  file(GLOB LOCK_CASES LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/lock/*)
  foreach(case_dir IN LISTS LOCK_CASES)
    if(IS_DIRECTORY ${case_dir})
      get_filename_component(case ${case_dir} NAME)
      add_test(NAME e2e.lock.${case}
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/lock_case.py
          --program $<TARGET_FILE:chamfer> --holder $<TARGET_FILE:hold>
          --launcher "${CMAKE_CROSSCOMPILING_EMULATOR}" ${case_dir})
      # Alone, so that a loaded machine cannot delay chamfer.exe's start by
      # the half second that separates the outcomes of these cases.
      set_tests_properties(e2e.lock.${case} PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)
    endif()
  endforeach()

  add_test(NAME chamfer_exe_is_self_contained
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DPROGRAM=$<TARGET_FILE:chamfer>
      -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/CheckImports.cmake)
endif()

# chamfer-preview on the examples: it runs natively and starts the program
# through the same launcher as the other tests.
set(PREVIEW_CHECK Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/tests/preview/check_preview.py
  --preview ${PREVIEW} --program $<TARGET_FILE:chamfer> --launcher=${CMAKE_CROSSCOMPILING_EMULATOR}
  --source ${CMAKE_CURRENT_SOURCE_DIR})
foreach(case IN ITEMS open closed refused group_scale comments point_forms scale line_limit)
  add_test(NAME preview.${case} COMMAND ${PREVIEW_CHECK} ${case})
  set_tests_properties(preview.${case} PROPERTIES TIMEOUT 120)
endforeach()
foreach(picture IN LISTS DOC_PICTURES)
  separate_arguments(picture)
  list(GET picture 0 name)
  add_test(NAME preview.docs.${name} COMMAND ${PREVIEW_CHECK} docs ${picture})
  set_tests_properties(preview.docs.${name} PROPERTIES TIMEOUT 120)
endforeach()

if(WIN32)
  add_test(NAME chamfer_exe_has_version_resource
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:chamfer> -DVERSION=${PROJECT_VERSION}
      -DDESCRIPTION=${PROJECT_DESCRIPTION} -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/CheckVersion.cmake)
endif()

# Runs that overlap in one folder, and runs killed half-way and followed by
# another run: nothing lost, and success never reported for anything else.
# Natively the fault library stops or kills a run at each of its file calls;
# under Wine the runner watches the folder with inotifywait and stops or kills
# the run at each event of its staging. The runner must fail on a wrong result.
if(E2E_FAULT OR CMAKE_CROSSCOMPILING)
  set(RUNS_TOGETHER ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/runs_together.py
    --program $<TARGET_FILE:chamfer> "--launcher=${CMAKE_CROSSCOMPILING_EMULATOR}" ${E2E_FAULT})
  foreach(test IN ITEMS overlap kill)
    add_test(NAME e2e_runs_${test} COMMAND ${RUNS_TOGETHER} ${test})
    add_test(NAME e2e_runs_${test}_fails_a_wrong_result
      COMMAND ${CMAKE_COMMAND} "-DEXPECT=FAILED ${test}: [0-9]+ [a-z]+, "
        -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/ExpectFailure.cmake -- ${RUNS_TOGETHER} ${test} --wrong-result)
    set_tests_properties(e2e_runs_${test} e2e_runs_${test}_fails_a_wrong_result PROPERTIES TIMEOUT 120)
  endforeach()
  if(CMAKE_CROSSCOMPILING)
    # Alone: on a loaded machine Wine now and then ends a run that has been
    # stopped for a while (SIGHUP), which is no outcome of the program's.
    set_tests_properties(e2e_runs_overlap PROPERTIES RUN_SERIAL TRUE)
  endif()
endif()

# Unit tests beside the code, and end-to-end cases that run the program as
# the host does. Under a cross build the program runs through
# CMAKE_CROSSCOMPILING_EMULATOR; the runners around it never do.
#
# Every test other than the unit tests is a script on the build machine (a
# Python script that starts the program itself, or a CMake script), and is
# registered through one helper:
#
#   chamfer_host_test(NAME name SCRIPT path [ARGS arg...]
#                     [EXPECT_FAILURE regex] [TIMEOUT seconds] [PROPERTIES prop value...])
#
#   SCRIPT          the script, absolute or relative to the source tree: a
#                   NAME.py is run by the build machine's Python, started by
#                   its path; a NAME.cmake by cmake -P, ARGS (its -D
#                   definitions) before it
#   ARGS            its arguments; ${CHAMFER_UNDER_TEST} names the program and
#                   the launcher to start it through (--program, --launcher=)
#   EXPECT_FAILURE  makes the test a guard: it passes only when the script
#                   ends with status 1 and its output matches regex
#                   (cmake/ExpectFailure.cmake); give it a case that is wrong
#                   on purpose
#   TIMEOUT         seconds, 120 unless given
#   PROPERTIES      further test properties, as set_tests_properties takes them
#
# Never name Python3::Interpreter (or any other build-machine program given
# as an imported target) in a test's command: CTest puts the emulator in front
# of it, and Wine running a Linux program loses its exit status, so that such
# a test cannot fail. On the cross build, tests_run_no_linux_program_under_wine
# fails when any registered test does.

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

# Every NAME_test.cpp beside the code, found anew when one is added.
file(GLOB UNIT_TEST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/*/*_test.cpp)
add_executable(unit_tests ${UNIT_TEST_SOURCES} tests/support.cpp)
target_link_libraries(unit_tests PRIVATE chamfer_core chamfer_other_records GTest::gtest_main)
gtest_discover_tests(unit_tests
  DISCOVERY_MODE PRE_TEST
  DISCOVERY_TIMEOUT 120
  NO_PRETTY_VALUES
  PROPERTIES TIMEOUT 60)

# Python is found once, beside the preview (CMakeLists.txt).
if(NOT Python3_Interpreter_FOUND)
  message(FATAL_ERROR "The tests need Python 3.9 or later on the build machine")
endif()

# The program under test and the launcher to start it through, as the
# runners take them.
set(CHAMFER_UNDER_TEST --program $<TARGET_FILE:chamfer> "--launcher=${CMAKE_CROSSCOMPILING_EMULATOR}")

function(chamfer_host_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;SCRIPT;EXPECT_FAILURE;TIMEOUT" "ARGS;PROPERTIES")
  if(NOT arg_NAME OR NOT arg_SCRIPT OR arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "chamfer_host_test(NAME name SCRIPT path [ARGS ...] [EXPECT_FAILURE regex] "
      "[TIMEOUT s] [PROPERTIES ...]): ${arg_UNPARSED_ARGUMENTS}")
  endif()
  cmake_path(ABSOLUTE_PATH arg_SCRIPT BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
  if(NOT EXISTS ${arg_SCRIPT})
    message(FATAL_ERROR "${arg_NAME}: no script ${arg_SCRIPT}")
  endif()
  if(arg_SCRIPT MATCHES "[.]cmake$")
    set(run ${CMAKE_COMMAND} ${arg_ARGS} -P ${arg_SCRIPT})
  else()
    set(run ${Python3_EXECUTABLE} ${arg_SCRIPT} ${arg_ARGS})
  endif()
  if(DEFINED arg_EXPECT_FAILURE)
    set(run ${CMAKE_COMMAND} "-DEXPECT=${arg_EXPECT_FAILURE}" -P ${PROJECT_SOURCE_DIR}/cmake/ExpectFailure.cmake -- ${run})
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  add_test(NAME ${arg_NAME} COMMAND ${run})
  set_tests_properties(${arg_NAME} PROPERTIES TIMEOUT ${arg_TIMEOUT} ${arg_PROPERTIES})
endfunction()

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

set(E2E_HARNESS ${CHAMFER_UNDER_TEST} --platform ${E2E_PLATFORM} ${E2E_FAULT})
file(GLOB E2E_CASES LIST_DIRECTORIES true CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/e2e/cases/*)
foreach(case_dir IN LISTS E2E_CASES)
  if(IS_DIRECTORY ${case_dir})
    get_filename_component(case ${case_dir} NAME)
    chamfer_host_test(NAME e2e.${case} SCRIPT tests/e2e/run_case.py ARGS ${E2E_HARNESS} ${case_dir}
      PROPERTIES SKIP_RETURN_CODE 77)
  endif()
endforeach()
# The same harness, run as the cases are, must fail a case that is wrong on
# purpose: where its verdict got lost on the way, every case would pass.
chamfer_host_test(NAME e2e_harness_fails_a_wrong_case SCRIPT tests/e2e/run_case.py
  ARGS ${E2E_HARNESS} ${PROJECT_SOURCE_DIR}/tests/e2e/guard/wrong_result
  EXPECT_FAILURE "FAILED wrong_result.*file JWC_TEMP.TXT differs")
# ... and a case it cannot honour: two fault lines, of which only one could apply.
chamfer_host_test(NAME e2e_harness_fails_a_case_it_cannot_honour SCRIPT tests/e2e/run_case.py
  ARGS ${E2E_HARNESS} ${PROJECT_SOURCE_DIR}/tests/e2e/guard/two_faults
  EXPECT_FAILURE "FAILED two_faults.*'fault' given twice: only one can apply")
if(E2E_FAULT)
  # ... and a case whose fault never comes about: it tests nothing, and the
  # fault library says so.
  chamfer_host_test(NAME e2e_harness_fails_a_fault_never_met SCRIPT tests/e2e/run_case.py
    ARGS ${E2E_HARNESS} ${PROJECT_SOURCE_DIR}/tests/e2e/guard/fault_never_met
    EXPECT_FAILURE "CHAMFER_FAULT=fopen:NOT_OPENED.TXT:1 never came about.*FAILED fault_never_met.*stderr differs")
endif()
chamfer_host_test(NAME e2e_harness_reads_case_files SCRIPT tests/e2e/harness_test.py)
# The Shift_JIS table of the host's texts, entry by entry against code page
# 932; and against a copy with one entry wrong, which it must fail.
chamfer_host_test(NAME sjis_table_matches_code_page_932 SCRIPT exchange/sjis_table_check.py)
file(READ ${PROJECT_SOURCE_DIR}/exchange/sjis.cpp SJIS_SOURCE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/exchange/sjis.cpp)
string(REPLACE "{0x70B9, 0x935F}" "{0x70B9, 0x935E}" SJIS_SOURCE "${SJIS_SOURCE}")
file(WRITE ${CMAKE_BINARY_DIR}/sjis_wrong_entry.cpp "${SJIS_SOURCE}")
chamfer_host_test(NAME sjis_table_check_fails_a_wrong_entry SCRIPT exchange/sjis_table_check.py
  ARGS ${CMAKE_BINARY_DIR}/sjis_wrong_entry.cpp EXPECT_FAILURE "FAILED U[+]70B9")
# The cases of hostile input are written by their generator: written again,
# they are the same, and a case that differs fails the check.
chamfer_host_test(NAME e2e_hostile_cases_match_their_generator SCRIPT tests/e2e/make_hostile_cases.py ARGS --check)
chamfer_host_test(NAME e2e_hostile_case_check_fails_a_changed_case SCRIPT tests/e2e/make_hostile_cases.py
  ARGS --check ${PROJECT_SOURCE_DIR}/tests/e2e/guard/hostile
  EXPECT_FAILURE "FAILED the generated cases differ.*empty_file: expect/JWC_TEMP.TXT differs")
chamfer_host_test(NAME e2e_refusal_cases_match_their_generator SCRIPT tests/e2e/make_refusal_cases.py ARGS --check)
chamfer_host_test(NAME e2e_refusal_case_check_fails_a_missing_case SCRIPT tests/e2e/make_refusal_cases.py
  ARGS --check ${PROJECT_SOURCE_DIR}/tests/e2e/guard/hostile
  EXPECT_FAILURE "FAILED the generated cases differ.*refused_no_point: case is missing")
chamfer_host_test(NAME e2e_switch_cases_match_their_generator SCRIPT tests/e2e/make_switch_cases.py ARGS --check)
chamfer_host_test(NAME e2e_switch_case_check_fails_a_missing_case SCRIPT tests/e2e/make_switch_cases.py
  ARGS --check ${PROJECT_SOURCE_DIR}/tests/e2e/guard/hostile
  EXPECT_FAILURE "FAILED the generated cases differ.*switch_legs_right_angle: case is missing")
if(E2E_FAULT)
  chamfer_host_test(NAME e2e_read_faults_swept SCRIPT tests/e2e/read_fault_sweep.py
    ARGS --program $<TARGET_FILE:chamfer> ${E2E_FAULT} TIMEOUT 300)
  # Faults on a file the program never reads: every run that must fail
  # finishes, and the sweep must say so.
  chamfer_host_test(NAME e2e_read_fault_sweep_fails_reads_that_go_through SCRIPT tests/e2e/read_fault_sweep.py
    ARGS --program $<TARGET_FILE:chamfer> ${E2E_FAULT} --faulted NOT_READ.TXT TIMEOUT 300
    EXPECT_FAILURE "staging copy, read fails after 0 bytes: exit status 0, expected 255")
endif()

if(WIN32)
  # Cases where another program holds a file open for a while during the run.
  # hold.exe, a test-only program, holds it. It lies beside chamfer.exe and the
  # script itself runs outside the emulator, so that the launcher runs both in
  # one Wine prefix, where they see each other's handles.
  add_executable(hold tests/e2e/hold.cpp)
  set(LOCK_RUNNER ${CHAMFER_UNDER_TEST} --holder $<TARGET_FILE:hold>)
  file(GLOB LOCK_CASES LIST_DIRECTORIES true CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/e2e/lock/*)
  foreach(case_dir IN LISTS LOCK_CASES)
    if(IS_DIRECTORY ${case_dir})
      get_filename_component(case ${case_dir} NAME)
      # Alone, so that a loaded machine cannot delay chamfer.exe's start by
      # the half second that separates the outcomes of these cases.
      chamfer_host_test(NAME e2e.lock.${case} SCRIPT tests/e2e/lock_case.py ARGS ${LOCK_RUNNER} ${case_dir}
        PROPERTIES RUN_SERIAL TRUE)
    endif()
  endforeach()
  chamfer_host_test(NAME e2e_lock_runner_fails_a_wrong_case SCRIPT tests/e2e/lock_case.py
    ARGS ${LOCK_RUNNER} ${PROJECT_SOURCE_DIR}/tests/e2e/guard/lock_wrong_result
    EXPECT_FAILURE "FAILED lock_wrong_result.*file JWC_TEMP.TXT differs" PROPERTIES RUN_SERIAL TRUE)

  chamfer_host_test(NAME chamfer_exe_is_self_contained SCRIPT cmake/CheckImports.cmake
    ARGS -DOBJDUMP=${CMAKE_OBJDUMP} -DPROGRAM=$<TARGET_FILE:chamfer>)
endif()
if(CHAMFER_RUNTIME_LINKED_IN)
  # The native program carries its C++ runtime: it needs the C library alone.
  chamfer_host_test(NAME chamfer_needs_only_the_c_library SCRIPT cmake/CheckImports.cmake
    ARGS -DOBJDUMP=${CMAKE_OBJDUMP} -DPROGRAM=$<TARGET_FILE:chamfer>)
endif()

# chamfer-preview on the examples: it runs natively and starts the program
# through the same launcher as the other tests. Its cases are the checker's own.
set(PREVIEW_CHECKER tests/preview/check_preview.py)
set(PREVIEW_CHECK --preview ${PREVIEW} ${CHAMFER_UNDER_TEST} --source ${PROJECT_SOURCE_DIR})
execute_process(COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/${PREVIEW_CHECKER} --list
  OUTPUT_VARIABLE PREVIEW_CASES RESULT_VARIABLE listed)
if(NOT listed EQUAL 0 OR NOT PREVIEW_CASES)
  message(FATAL_ERROR "${PREVIEW_CHECKER} --list gave no cases (status ${listed})")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${PREVIEW_CHECKER})
string(REGEX MATCHALL "[^\r\n]+" PREVIEW_CASES "${PREVIEW_CASES}")
foreach(case IN LISTS PREVIEW_CASES)
  chamfer_host_test(NAME preview.${case} SCRIPT ${PREVIEW_CHECKER} ARGS ${PREVIEW_CHECK} ${case})
endforeach()
# The same checks, run as the others are, must fail a row that is wrong on
# purpose: where their verdict got lost on the way, every check would pass.
chamfer_host_test(NAME preview_check_fails_a_wrong_row SCRIPT ${PREVIEW_CHECKER} ARGS ${PREVIEW_CHECK} guard_wrong_row
  EXPECT_FAILURE "FAILED guard_wrong_row.*3 segments and 1 cuts drawn, expected 4 and 2")
# ... and a round written by hand that the preview draws the other way round.
chamfer_host_test(NAME preview_check_fails_a_round_drawn_the_long_way SCRIPT ${PREVIEW_CHECKER}
  ARGS ${PREVIEW_CHECK} guard_round_the_long_way
  EXPECT_FAILURE "FAILED guard_round_the_long_way.*the round of record 4 drawn about")
foreach(name IN LISTS DOC_PICTURES)
  chamfer_host_test(NAME preview.docs.${name} SCRIPT ${PREVIEW_CHECKER}
    ARGS ${PREVIEW_CHECK} docs ${name} examples/${name}.txt ${EXAMPLE_OPTIONS_${name}})
endforeach()
# A committed picture that is not what the preview draws must fail its test.
chamfer_host_test(NAME preview_checker_fails_a_wrong_picture SCRIPT ${PREVIEW_CHECKER}
  ARGS --preview ${PREVIEW} ${CHAMFER_UNDER_TEST} --source ${PROJECT_SOURCE_DIR}/tests/preview/guard docs open examples/open.txt /c5
  EXPECT_FAILURE "FAILED docs.*docs/open.svg is not what the preview draws now")
# ... and one whose key draws a thing otherwise than the picture does.
chamfer_host_test(NAME preview_checker_fails_a_wrong_key SCRIPT ${PREVIEW_CHECKER}
  ARGS --preview ${PREVIEW} ${CHAMFER_UNDER_TEST} --source ${PROJECT_SOURCE_DIR}/tests/preview/guard
    docs partial examples/partial.txt /c5 /p
  EXPECT_FAILURE "FAILED docs.*partial.svg: the key draws 'left sharp' as a line .*, the picture as a circle r 10")

# Every relative link in the Markdown files leads to a file or folder of the
# project; a page with two broken links must fail the check.
chamfer_host_test(NAME docs_links_lead_somewhere SCRIPT tests/docs/check_links.py ARGS ${PROJECT_SOURCE_DIR})
chamfer_host_test(NAME docs_link_check_fails_a_broken_link SCRIPT tests/docs/check_links.py
  ARGS ${PROJECT_SOURCE_DIR} tests/docs/guard/broken_links.md
  EXPECT_FAILURE "broken_links.md:10: [.][.]/no_such_page[.]md .*broken_links.md:21: .*, 2 lead nowhere")

if(WIN32)
  chamfer_host_test(NAME chamfer_exe_has_version_resource SCRIPT cmake/CheckVersion.cmake
    ARGS -DPROGRAM=$<TARGET_FILE:chamfer> -DVERSION=${PROJECT_VERSION} -DDESCRIPTION=${PROJECT_DESCRIPTION})
endif()

# The check on the rule above: every test command that runs through the
# emulator must start a Windows program. It reads the commands as CTest runs
# them, so that it sees every test, however it was registered.
if(CMAKE_CROSSCOMPILING)
  chamfer_host_test(NAME tests_run_no_linux_program_under_wine SCRIPT cmake/CheckEmulated.cmake
    ARGS -DCTEST=${CMAKE_CTEST_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}")
  # ... and it must name a Linux program run that way.
  set(EMULATED_FIXTURE ${CMAKE_BINARY_DIR}/emulated_linux_program.json)
  file(WRITE ${EMULATED_FIXTURE} "{\"tests\": [
  {\"name\": \"chamfer_exe\", \"command\": [\"${CMAKE_CROSSCOMPILING_EMULATOR}\", \"${CMAKE_BINARY_DIR}/chamfer.exe\"]},
  {\"name\": \"the_old_way\", \"command\": [\"${CMAKE_CROSSCOMPILING_EMULATOR}\", \"${Python3_EXECUTABLE}\", \"check.py\"]}]}\n")
  chamfer_host_test(NAME tests_run_no_linux_program_under_wine_fails_one SCRIPT cmake/CheckEmulated.cmake
    ARGS -DTESTS=${EMULATED_FIXTURE} "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
    EXPECT_FAILURE "the_old_way runs .* through the emulator, not a Windows program")
endif()

# ---- Help and version, both Windows builds, the users' ZIP -------------------
if(WIN32)
  # "/?" and "-?" are wildcard patterns to the start-up: help must answer even
  # where files would match them. The guard: the same run against the wrong
  # text must fail.
  set(HELP_WILDCARD ${CHAMFER_UNDER_TEST} --input ${PROJECT_SOURCE_DIR}/examples/open.txt)
  chamfer_host_test(NAME e2e.help_beside_matching_files SCRIPT tests/e2e/help_wildcard.py
    ARGS ${HELP_WILDCARD} --usage ${PROJECT_SOURCE_DIR}/tests/e2e/cases/help_slash_question/stdout
    PROPERTIES RUN_SERIAL TRUE)
  chamfer_host_test(NAME e2e_help_wildcard_fails_a_wrong_text SCRIPT tests/e2e/help_wildcard.py
    ARGS ${HELP_WILDCARD} --usage ${PROJECT_SOURCE_DIR}/tests/e2e/cases/version_long/stdout
    EXPECT_FAILURE "FAILED /\\?: standard output differs"
    PROPERTIES RUN_SERIAL TRUE)
  # The usage's language on a console, which the cases' pipe is not, and in a
  # file: screen.exe, a test-only program, runs chamfer.exe in a console of
  # its own and reads back what it shows. The guard: a wrong Japanese text.
  add_executable(screen tests/e2e/screen.cpp)
  set(HELP_CONSOLE ${CHAMFER_UNDER_TEST} --screen $<TARGET_FILE:screen>
    --english ${PROJECT_SOURCE_DIR}/tests/e2e/cases/help_slash_question/stdout)
  chamfer_host_test(NAME e2e.help_on_a_console SCRIPT tests/e2e/help_console.py
    ARGS ${HELP_CONSOLE} --japanese ${PROJECT_SOURCE_DIR}/tests/e2e/cases/help_japanese_to_a_pipe/stdout.windows)
  chamfer_host_test(NAME e2e_help_console_fails_a_wrong_text SCRIPT tests/e2e/help_console.py
    ARGS ${HELP_CONSOLE} --japanese ${PROJECT_SOURCE_DIR}/tests/e2e/cases/help_slash_question/stdout
    EXPECT_FAILURE "FAILED LC_ALL=ja_JP.UTF-8, console in code page 932: the screen is not the Japanese usage")
endif()

# Each example's result beside it is what the program writes for it now.
function(check_example test name result)
  list(JOIN EXAMPLE_OPTIONS_${name} " " options)
  chamfer_host_test(NAME ${test} SCRIPT cmake/RunExample.cmake
    ARGS -DPROGRAM=$<TARGET_FILE:chamfer> -DLAUNCHER=${CMAKE_CROSSCOMPILING_EMULATOR}
      -DINPUT=${PROJECT_SOURCE_DIR}/examples/${name}.txt -DOPTIONS=${options} -DCHECK=ON
      -DSCRATCH=${CMAKE_BINARY_DIR}/example-check/${test} -DRESULT=${PROJECT_SOURCE_DIR}/examples/${result}.result.txt
    ${ARGN})
endfunction()
foreach(name IN LISTS EXAMPLE_NAMES)
  check_example(examples.${name} ${name} ${name})
endforeach()
# The guard: an example against another one's result must fail.
check_example(examples_check_fails_a_wrong_result open closed EXPECT_FAILURE "FAILED .*closed.result.txt differs")

if(WIN32)
  # The users' ZIP, made by cpack as the package step makes it, opened and
  # checked. The guards: the same ZIP looked for under another name must fail,
  # and so must its guides when their own folder is the one they must not name.
  # The other build's folder, which the guides name only as its ZIP's file.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(PACKAGE_MACHINE x86_64)
    set(PACKAGE_OTHER chamfer-${PROJECT_VERSION}-win32)
  else()
    set(PACKAGE_MACHINE i386)
    set(PACKAGE_OTHER chamfer-${PROJECT_VERSION}-win64)
  endif()
  set(EXAMPLE_RUNS)
  foreach(name IN LISTS EXAMPLE_NAMES)
    list(JOIN EXAMPLE_OPTIONS_${name} " " options)
    list(APPEND EXAMPLE_RUNS "${name}=${options}")
  endforeach()
  set(CHECK_ZIP --cpack ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
    --machine ${PACKAGE_MACHINE} --program $<TARGET_FILE:chamfer> "--launcher=${CMAKE_CROSSCOMPILING_EMULATOR}"
    --examples ${PROJECT_SOURCE_DIR}/examples --pictures ${PROJECT_SOURCE_DIR}/docs --other-name ${PACKAGE_OTHER})
  foreach(name IN LISTS DOC_PICTURES)
    list(APPEND CHECK_ZIP --picture ${name})
  endforeach()
  chamfer_host_test(NAME package_zip_holds_the_users_folder SCRIPT tests/package/check_zip.py
    ARGS ${CHECK_ZIP} --scratch ${CMAKE_BINARY_DIR}/zip-check --name ${PACKAGE_NAME} ${EXAMPLE_RUNS})
  chamfer_host_test(NAME package_zip_check_fails_a_wrong_name SCRIPT tests/package/check_zip.py
    ARGS ${CHECK_ZIP} --scratch ${CMAKE_BINARY_DIR}/zip-check-guard --name chamfer-wrong ${EXAMPLE_RUNS}
    EXPECT_FAILURE "FAILED no .*chamfer-wrong.zip")
  chamfer_host_test(NAME package_zip_check_fails_guides_naming_another_folder SCRIPT tests/package/check_zip.py
    ARGS ${CHECK_ZIP} --scratch ${CMAKE_BINARY_DIR}/zip-check-folder-guard --name ${PACKAGE_NAME} ${EXAMPLE_RUNS}
      --other-name ${PACKAGE_NAME}
    EXPECT_FAILURE "FAILED guide.en.txt names ${PACKAGE_NAME}, the folder of the other build")
endif()

# chamfer-outline's cases: the end-to-end harness runs it in a fresh
# directory over the exchange file there, which must stay as it was.
file(GLOB OUTLINE_CASES LIST_DIRECTORIES true CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/outline/*)
foreach(case_dir IN LISTS OUTLINE_CASES)
  if(IS_DIRECTORY ${case_dir})
    get_filename_component(case ${case_dir} NAME)
    chamfer_host_test(NAME outline.${case} SCRIPT tests/e2e/run_case.py
      ARGS --program $<TARGET_FILE:chamfer_outline> --platform ${E2E_PLATFORM}
        "--launcher=${CMAKE_CROSSCOMPILING_EMULATOR}" ${case_dir})
  endif()
endforeach()
# Runs that overlap in one folder, and runs killed half-way and followed by
# another run: nothing lost, and success never reported for anything else.
# Natively the fault library stops or kills a run at each of its file calls;
# under Wine the runner watches the folder with inotifywait and stops or kills
# the run at each event of its staging. The runner must fail on a wrong result.
if(E2E_FAULT OR CMAKE_CROSSCOMPILING)
  # Alone under Wine: on a loaded machine Wine now and then ends a run that
  # has been stopped for a while (SIGHUP), which is no outcome of the program's.
  set(RUNS_SERIAL)
  if(CMAKE_CROSSCOMPILING)
    set(RUNS_SERIAL PROPERTIES RUN_SERIAL TRUE)
  endif()
  set(RUNS_TESTS overlap kill)
  if(E2E_FAULT)
    # Runs over a lock file that loses its name (deleted by hand while a run
    # holds it, removed by the run that made it while another has it open,
    # removed while three runs race for it): the fault library stops each
    # run where the race needs it (natively only: on Windows a held lock
    # file cannot be deleted, nor opened by another run).
    list(APPEND RUNS_TESTS lost gone three)
  endif()
  foreach(test IN LISTS RUNS_TESTS)
    chamfer_host_test(NAME e2e_runs_${test} SCRIPT tests/e2e/runs_together.py
      ARGS ${CHAMFER_UNDER_TEST} ${E2E_FAULT} ${test} ${RUNS_SERIAL})
    chamfer_host_test(NAME e2e_runs_${test}_fails_a_wrong_result SCRIPT tests/e2e/runs_together.py
      ARGS ${CHAMFER_UNDER_TEST} ${E2E_FAULT} ${test} --wrong-result
      EXPECT_FAILURE "FAILED ${test}: [0-9]+ [a-z]+, " ${RUNS_SERIAL})
  endforeach()
endif()

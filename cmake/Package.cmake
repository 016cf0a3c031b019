# What the build makes beside the program and its tests: the examples with
# their results, the pictures drawn from them, the demo and the users' ZIP.
# Included by CMakeLists.txt before the tests, which check all of them.

# The examples and the options each runs with: examples/NAME.txt, run with
# its options, gives examples/NAME.result.txt (what JWC_TEMP.TXT holds then),
# remade by the examples target; a test fails when one has drifted. One for
# each reason chamfer refuses an outline for (refused_*).
set(EXAMPLES "open /c5" "closed /c8" "group_scale /g150" "comments /c5" "point_forms /c5"
  "leg_c5 /c5 /l" "partial /c5 /p" "reason /c5 /r" "round_r5 /c5 /k" "round_partial /c5 /k /p"
  "refused_too_many_points /c5" "refused_number_above_19 /c5" "refused_no_points /c5"
  "refused_one_point /c5" "refused_short_side /c5" "refused_cuts_past_side /c5"
  "refused_turns_back /c5" "refused_not_finite /c5"
  "legs_5x10 /c5 /j10" "angle_5x30 /c5 /v30 /p" "closed_rectangle /c5 /z" "open_rectangle /c5"
  "largest /c7" "largest_c5_649 /c5.649")
# Read once: EXAMPLE_NAMES, and for each NAME its options, EXAMPLE_OPTIONS_NAME,
# as one word of the command line each.
set(EXAMPLE_NAMES)
foreach(example IN LISTS EXAMPLES)
  separate_arguments(example)
  list(POP_FRONT example name)
  list(APPEND EXAMPLE_NAMES ${name})
  set(EXAMPLE_OPTIONS_${name} ${example})
endforeach()
# The pictures of the README and the guide, shipped in the ZIP's pictures/:
# docs/NAME.svg drawn from the example NAME with its options, so that every
# picture's input and result are in examples/; a test checks that they are
# what the program draws now.
set(DOC_PICTURES open closed leg_c5 partial round_r5 round_partial
  refused_too_many_points refused_number_above_19 refused_no_points refused_one_point
  refused_short_side refused_cuts_past_side refused_turns_back refused_not_finite
  legs_5x10 angle_5x30 closed_rectangle open_rectangle largest largest_c5_649)
foreach(name IN LISTS DOC_PICTURES)
  if(NOT DEFINED EXAMPLE_OPTIONS_${name})
    message(FATAL_ERROR "DOC_PICTURES: ${name} is not one of the EXAMPLES")
  endif()
endforeach()

# The users' ZIP and the one folder in it, named after the build.
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(PACKAGE_TARGET win64)
elseif(WIN32)
  set(PACKAGE_TARGET win32)
else()
  set(PACKAGE_TARGET ${CMAKE_SYSTEM_NAME})
endif()
set(PACKAGE_NAME chamfer-${PROJECT_VERSION}-${PACKAGE_TARGET})


# The demo: the program run over the bundled example in a scratch directory,
# and the picture of its result.
set(DEMO_DIR ${CMAKE_BINARY_DIR}/demo)
set(DEMO_PICTURE)
if(Python3_Interpreter_FOUND)
  set(DEMO_PICTURE COMMAND ${Python3_EXECUTABLE} ${PREVIEW} --program $<TARGET_FILE:chamfer>
    --launcher=${CMAKE_CROSSCOMPILING_EMULATOR} --output ${DEMO_DIR}/open.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/examples/open.txt /c5)
endif()
add_custom_target(demo
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${DEMO_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/examples/open.txt ${DEMO_DIR}/jwc_temp.txt
  COMMAND ${CMAKE_COMMAND} -E echo "-- chamfer /c5 in ${DEMO_DIR}; JWC_TEMP.TXT afterwards:"
  COMMAND ${CMAKE_COMMAND} -E chdir ${DEMO_DIR} ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:chamfer> /c5
  COMMAND ${CMAKE_COMMAND} -E cat ${DEMO_DIR}/JWC_TEMP.TXT
  ${DEMO_PICTURE}
  DEPENDS chamfer ${PREVIEW_OUTLINE}
  VERBATIM)

# The pictures, docs/NAME.svg, remade by the docs target.
if(Python3_Interpreter_FOUND)
  set(DOC_COMMANDS)
  foreach(name IN LISTS DOC_PICTURES)
    list(APPEND DOC_COMMANDS COMMAND ${Python3_EXECUTABLE} ${PREVIEW} --program $<TARGET_FILE:chamfer>
      --launcher=${CMAKE_CROSSCOMPILING_EMULATOR} --output ${CMAKE_CURRENT_SOURCE_DIR}/docs/${name}.svg
      ${CMAKE_CURRENT_SOURCE_DIR}/examples/${name}.txt ${EXAMPLE_OPTIONS_${name}})
  endforeach()
  add_custom_target(docs ${DOC_COMMANDS} DEPENDS chamfer ${PREVIEW_OUTLINE} VERBATIM)
endif()

# The examples' results, examples/NAME.result.txt, remade by the examples target.
set(EXAMPLE_COMMANDS)
foreach(name IN LISTS EXAMPLE_NAMES)
  list(JOIN EXAMPLE_OPTIONS_${name} " " options)
  list(APPEND EXAMPLE_COMMANDS COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:chamfer>
    -DLAUNCHER=${CMAKE_CROSSCOMPILING_EMULATOR} -DINPUT=${CMAKE_CURRENT_SOURCE_DIR}/examples/${name}.txt
    -DOPTIONS=${options} -DSCRATCH=${CMAKE_BINARY_DIR}/examples/${name}
    -DRESULT=${CMAKE_CURRENT_SOURCE_DIR}/examples/${name}.result.txt
    -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/RunExample.cmake)
endforeach()
add_custom_target(examples ${EXAMPLE_COMMANDS} DEPENDS chamfer VERBATIM)

# The users' ZIP: one folder, PACKAGE_NAME, holding chamfer.exe, the user's
# guide in English and Japanese, the licence, the examples with their results
# and the pictures the guide names. Its text files have CR LF line ends, as
# Notepad on every Windows shows them; each guide's source carries the
# byte-order mark that makes Notepad read it as UTF-8. The guides name the
# user's folder as @PACKAGE_NAME@, which each build's copy fills in with its
# own folder's name (the 64-bit guide gives the 64-bit paths), and the
# version as @PROJECT_VERSION@.
foreach(text IN ITEMS "docs/guide.en.txt guide.en.txt" "docs/guide.ja.txt guide.ja.txt" "LICENSE LICENSE.txt")
  separate_arguments(text)
  list(GET text 0 source)
  list(GET text 1 name)
  configure_file(${source} ${CMAKE_BINARY_DIR}/package/${name} @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/package/${name} DESTINATION .)
endforeach()
install(TARGETS chamfer RUNTIME DESTINATION .)
install(DIRECTORY examples/ DESTINATION examples)
# The pictures the guide names, each beside its example in examples/.
list(TRANSFORM DOC_PICTURES PREPEND docs/ OUTPUT_VARIABLE DOC_PICTURE_FILES)
list(TRANSFORM DOC_PICTURE_FILES APPEND .svg)
install(FILES ${DOC_PICTURE_FILES} DESTINATION pictures)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME ${PACKAGE_NAME})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)

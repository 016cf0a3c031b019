# Passes only when COMMAND fails with exit status 1 and prints EXPECT: a
# verdict that got lost on the way (a status of 0) fails it, and so does a
# harness that broke down (another status, or another message).
#   cmake -DEXPECT=REGEX -P ExpectFailure.cmake -- COMMAND...
cmake_policy(VERSION 3.25)
set(command "")
set(after_dashes FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(k RANGE ${last})
  if(after_dashes)
    list(APPEND command "${CMAKE_ARGV${k}}")
  elseif(CMAKE_ARGV${k} STREQUAL "--")
    set(after_dashes TRUE)
  endif()
endforeach()
execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT status EQUAL 1)
  message(FATAL_ERROR "exit status ${status}, expected 1")
endif()
if(NOT out MATCHES "${EXPECT}")
  message(FATAL_ERROR "the output does not say: ${EXPECT}")
endif()
# The harness keeps a failed case's directory for a look; this one was meant to fail.
if(out MATCHES "left in ([^\r\n]+)")
  file(REMOVE_RECURSE "${CMAKE_MATCH_1}")
endif()

# Runs chamfer over one example as the host does: the example copied as
# jwc_temp.txt into a scratch folder, chamfer started there with the
# example's options, and what JWC_TEMP.TXT then holds is the example's result.
#   cmake -DPROGRAM=chamfer [-DLAUNCHER=wine-run] -DINPUT=examples/open.txt
#         -DOPTIONS=/c5 -DSCRATCH=folder -DRESULT=examples/open.result.txt
#         [-DCHECK=ON] -P RunExample.cmake
# Without CHECK the result is written to RESULT; with CHECK it is compared
# with RESULT, and a difference fails ("FAILED ... differs" on standard output).
cmake_policy(VERSION 3.25)
separate_arguments(options UNIX_COMMAND "${OPTIONS}")
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
file(COPY_FILE ${INPUT} ${SCRATCH}/jwc_temp.txt)
execute_process(COMMAND ${LAUNCHER} ${PROGRAM} ${options}
  WORKING_DIRECTORY ${SCRATCH} RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "chamfer ${OPTIONS} on ${INPUT}: exit status ${status} ${errors}")
endif()
if(CHECK)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SCRATCH}/JWC_TEMP.TXT ${RESULT}
    RESULT_VARIABLE differs)
  if(differs)
    message(STATUS "FAILED ${RESULT} differs from what chamfer ${OPTIONS} writes for ${INPUT} now "
      "(${SCRATCH}/JWC_TEMP.TXT); the examples target makes it again")
    message(FATAL_ERROR "${RESULT} has drifted")
  endif()
else()
  file(COPY_FILE ${SCRATCH}/JWC_TEMP.TXT ${RESULT})
endif()
file(REMOVE_RECURSE ${SCRATCH})

# Fails unless the program needs no library beyond those every machine it
# runs on has: on Windows only DLLs that are part of every Windows, natively
# only the C library itself (the C++ runtime and libgcc are linked in).
#   cmake -DOBJDUMP=... -DPROGRAM=chamfer.exe -P CheckImports.cmake
cmake_policy(VERSION 3.25)
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${PROGRAM}")
endif()
if(headers MATCHES "DLL Name: ")
  # A Windows program's import table.
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${headers}")
  set(prefix "DLL Name: ")
  set(allowed "^(kernel32|msvcrt)[.]dll$")
  set(whose "part of every Windows")
else()
  # An ELF program's dynamic section.
  string(REGEX MATCHALL "NEEDED +[^\r\n]+" imports "${headers}")
  set(prefix "NEEDED")
  set(allowed "^(libc[.]so[.]6|libm[.]so[.]6|ld-linux[-a-z0-9_]*[.]so[.][0-9]+)$")
  set(whose "the C library")
endif()
if(NOT imports)
  message(FATAL_ERROR "no imported library found in ${PROGRAM}")
endif()
foreach(line IN LISTS imports)
  string(REPLACE "${prefix}" "" library "${line}")
  string(STRIP "${library}" library)
  string(TOLOWER "${library}" name)
  message(STATUS "needs ${library}")
  if(NOT name MATCHES "${allowed}")
    message(FATAL_ERROR "${PROGRAM} needs ${library}, which is not ${whose}")
  endif()
endforeach()

# Checks that chamfer.exe carries its version resource with the project's
# version, product name, description and licence:
#   cmake -DPROGRAM=chamfer.exe -DVERSION=1.2.3 -DDESCRIPTION=... -P CheckVersion.cmake
# The resource's strings are UTF-16, each a name followed by its value.
file(STRINGS ${PROGRAM} strings ENCODING UTF-16LE)
set(missing)
foreach(expected IN ITEMS "ProductName" "chamfer" "FileDescription" "${DESCRIPTION}"
    "FileVersion" "ProductVersion" "${VERSION}" "LegalCopyright" "MIT License")
  string(FIND "${strings}" "${expected}" at)
  if(at EQUAL -1)
    list(APPEND missing "${expected}")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "${PROGRAM} has no version resource with: ${missing}")
endif()

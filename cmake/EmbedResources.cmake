# Writes a C++ file holding the bytes of the listed files and registering
# them as resources. Run by quorvid_add_resources with -DLIST=... -DOUTPUT=...
include("${LIST}")

set(code "// Generated from ${LIST}; do not edit.\n#include \"platform/resources.h\"\n\nnamespace {\n")
list(LENGTH files count)
math(EXPR last "${count} - 1")
foreach(index RANGE 0 ${last})
  list(GET names ${index} name)
  list(GET files ${index} file)
  file(READ "${file}" hex HEX)
  if(hex STREQUAL "")
    string(APPEND code "const ResourceRegistration registration${index}(${type}, ${name}, nullptr, 0);\n")
  else()
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(APPEND code "const unsigned char bytes${index}[] = {\n${bytes}};\n"
      "const ResourceRegistration registration${index}(${type}, ${name}, bytes${index}, sizeof bytes${index});\n")
  endif()
endforeach()
string(APPEND code "} // namespace\n")

# Rewrite only on change, so that an unchanged resource rebuilds nothing.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL code)
  file(WRITE "${OUTPUT}" "${code}")
endif()

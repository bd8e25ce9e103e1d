# quorvid_add_resources(<target> TYPE <type> FILES <name> <file> [<name> <file> ...])
#
# Compiles files into <target> as resources of one type, found at run time with
# FindResourceW. <type> and each <name> are a number (an id, as with
# MAKEINTRESOURCEW) or a word of letters, digits and underscores ("PNG",
# "IDB_PLAY"). The bytes go into a generated C++ file that registers them at
# start-up; the files are read again whenever they change.
set(_quorvid_embed_script "${CMAKE_CURRENT_LIST_DIR}/EmbedResources.cmake")

function(_quorvid_resource_id out value)
  if(value MATCHES "^[0-9]+$")
    if(value EQUAL 0 OR value GREATER 65535)
      message(FATAL_ERROR "quorvid_add_resources: id ${value} is not in 1..65535")
    endif()
    set(${out} "MAKEINTRESOURCEW(${value})" PARENT_SCOPE)
  elseif(value MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    set(${out} "u\"${value}\"" PARENT_SCOPE)
  else()
    message(FATAL_ERROR "quorvid_add_resources: '${value}' is neither a number nor a word")
  endif()
endfunction()

function(quorvid_add_resources target)
  cmake_parse_arguments(ARG "" "TYPE" "FILES" ${ARGN})
  list(LENGTH ARG_FILES count)
  math(EXPR odd "${count} % 2")
  if(NOT ARG_TYPE OR count EQUAL 0 OR odd)
    message(FATAL_ERROR "quorvid_add_resources(${target} TYPE <type> FILES <name> <file> ...)")
  endif()
  _quorvid_resource_id(type "${ARG_TYPE}")

  get_property(serial TARGET ${target} PROPERTY QUORVID_RESOURCE_SERIAL)
  if(NOT serial)
    set(serial 0)
  endif()
  math(EXPR serial "${serial} + 1")
  set_property(TARGET ${target} PROPERTY QUORVID_RESOURCE_SERIAL ${serial})
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources_${serial}")

  set(entries "")
  set(files "")
  math(EXPR last "${count} - 1")
  foreach(index RANGE 0 ${last} 2)
    math(EXPR next "${index} + 1")
    list(GET ARG_FILES ${index} name)
    list(GET ARG_FILES ${next} file)
    _quorvid_resource_id(id "${name}")
    get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    string(APPEND entries "list(APPEND names [==[${id}]==])\nlist(APPEND files [==[${file}]==])\n")
    list(APPEND files "${file}")
  endforeach()
  file(WRITE "${base}.list.cmake" "set(type [==[${type}]==])\n${entries}")

  add_custom_command(
    OUTPUT "${base}.cpp"
    COMMAND "${CMAKE_COMMAND}" "-DLIST=${base}.list.cmake" "-DOUTPUT=${base}.cpp"
            -P "${_quorvid_embed_script}"
    DEPENDS ${files} "${base}.list.cmake" "${_quorvid_embed_script}"
    COMMENT "Embedding resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE "${base}.cpp")
endfunction()

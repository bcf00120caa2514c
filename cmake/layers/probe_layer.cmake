# Compiles probes with a layer library's own include setting and checks that the layer rule holds there:
# a header of each folder the layer may not see does not compile ("No such file"), while a header of each
# folder it may see is found.
#
#   cmake -DCOMPILER=<c++> -DSOURCE_ROOT=<repository> -DFOLDER=<layer folder> -DINCLUDES=<dir|dir|...>
#         -DWORK=<scratch folder> -P probe_layer.cmake
cmake_minimum_required(VERSION 3.22)
include(${SOURCE_ROOT}/cmake/layers/layers.cmake)
racing_layer_sees(${FOLDER} seen)
string(REPLACE "|" ";" includes "${INCLUDES}")
set(flags)
foreach(dir ${includes})
  list(APPEND flags -I${dir})
endforeach()
string(REPLACE "/" "_" key ${FOLDER})
set(work ${WORK}/${key})
file(MAKE_DIRECTORY ${work})

# The first header of src/<folder>, spelled as the game spells includes ("racing/race/game.h").
function(first_header folder out)
  file(GLOB_RECURSE headers RELATIVE ${SOURCE_ROOT}/src ${SOURCE_ROOT}/src/${folder}/*.h)
  if(NOT headers)
    message(FATAL_ERROR "src/${folder} holds no header to probe with")
  endif()
  list(SORT headers)
  list(GET headers 0 header)
  set(${out} ${header} PARENT_SCOPE)
endfunction()

set(faults)
foreach(other ${RACING_LAYER_FOLDERS})
  first_header(${other} header)
  string(REPLACE "/" "_" other_key ${other})
  set(probe ${work}/${other_key}.cpp)
  file(WRITE ${probe} "#include \"${header}\"\n")
  if(other IN_LIST seen)
    # Only whether the header is found: -MG lets the libraries' headers be missing from the probe's setting.
    execute_process(COMMAND ${COMPILER} -std=c++20 -MM -MG ${flags} ${probe}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    string(FIND "${out}" "/${header}" at)
    if(NOT rc EQUAL 0 OR at EQUAL -1)
      list(APPEND faults "src/${FOLDER} cannot find ${header}, which it may include:\n${out}${err}")
    endif()
  else()
    execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${flags} ${probe}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(rc EQUAL 0)
      list(APPEND faults "src/${FOLDER} compiles an include of ${header}, which it may not see")
    elseif(NOT out MATCHES "${header}('? file not found|: No such file or directory)")
      list(APPEND faults "the probe of ${header} in src/${FOLDER} failed, but not for want of the header:\n${out}")
    endif()
  endif()
endforeach()

racing_layer_report(faults)
list(LENGTH RACING_LAYER_FOLDERS probed)
string(JOIN ", " seen_text ${seen})
message(STATUS "src/${FOLDER} sees ${seen_text} and no other of the ${probed} layer folders")

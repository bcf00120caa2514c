# Reads every include line of src/ and checks the layer rule on the text, which also covers headers that no
# source file of their layer includes (the compiler never sees those in their layer's setting):
# - every folder of src/ (and of src/platform/) is a layer folder, so none escapes the rule;
# - a quoted include is spelled from src/ and names a header of a folder its layer may see; "../" and
#   includes of the file's own folder by bare name are refused, as they would slip past the include roots.
#
#   cmake -DSOURCE_ROOT=<repository> -P check_includes.cmake
cmake_minimum_required(VERSION 3.22)
include(${SOURCE_ROOT}/cmake/layers/layers.cmake)
set(src ${SOURCE_ROOT}/src)
set(faults)

file(GLOB entries LIST_DIRECTORIES true RELATIVE ${src} ${src}/* ${src}/platform/*)
foreach(entry ${entries})
  if(IS_DIRECTORY ${src}/${entry} AND NOT entry STREQUAL "platform" AND NOT entry IN_LIST RACING_LAYER_FOLDERS)
    list(APPEND faults "src/${entry} is in no layer: add it to cmake/layers/layers.cmake")
  endif()
endforeach()

set(checked 0)
foreach(folder ${RACING_LAYER_FOLDERS})
  racing_layer_sees(${folder} seen)
  string(JOIN ", " seen_text ${seen})
  file(GLOB_RECURSE files RELATIVE ${src} ${src}/${folder}/*.h ${src}/${folder}/*.cpp)
  foreach(file ${files})
    math(EXPR checked "${checked} + 1")
    file(STRINGS ${src}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" spelled "${line}")
      set(allowed FALSE)
      foreach(dir ${seen})
        string(FIND "${spelled}" "${dir}/" at)
        if(at EQUAL 0 AND NOT spelled MATCHES "(^|/)\\.\\.?/" AND EXISTS ${src}/${spelled})
          set(allowed TRUE)
        endif()
      endforeach()
      if(NOT allowed)
        list(APPEND faults "src/${file}: #include \"${spelled}\": src/${folder} may include only from ${seen_text}, spelled from src/")
      endif()
    endforeach()
  endforeach()
endforeach()

racing_layer_report(faults)
message(STATUS "${checked} files of src/ include only what their layers may see")

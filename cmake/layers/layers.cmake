# The layer rule: which folders of src/ the code of each folder may include from.
#
#   engine             knows no game: engine/ only
#   racing             the game: engine/ and itself
#   content            wires the game: engine/, racing/ and itself
#   platform/headless  a backend: engine/ and itself
#   platform/gl        the renderer shared by the window and the browser: engine/ and itself
#   platform/sdl       the window: engine/, the shared renderer and itself
#   platform/web       the browser: engine/, the shared renderer and itself
#
# The entry points (src/main.cpp, src/web_main.cpp, tools/, tests/, bench/, fuzz/) see all of src/.
#
# The build enforces it: a layer's library compiles against an include root of its own in the build tree,
# build/include/<folder>/, that holds links to the folders it may see and nothing else, so an include of
# another layer's header fails to compile ("No such file or directory"). A quoted include is first looked
# for in the including file's own folder; includes are always spelled from src/ ("engine/scene/world.h"),
# never with "../", so that search finds nothing of another layer.
#
# Used by the desktop build (CMakeLists.txt) and the browser build (src/platform/web/CMakeLists.txt).

set(RACING_LAYER_FOLDERS engine racing content platform/headless platform/gl platform/sdl platform/web)
set(racing_sees_engine engine)
set(racing_sees_racing engine racing)
set(racing_sees_content engine racing content)
set(racing_sees_platform_headless engine platform/headless)
set(racing_sees_platform_gl engine platform/gl)
set(racing_sees_platform_sdl engine platform/gl platform/sdl)
set(racing_sees_platform_web engine platform/gl platform/web)

# racing_layer_sees(<folder> <out>): the folders of src/ that code in src/<folder> may include from.
function(racing_layer_sees folder out)
  string(REPLACE "/" "_" key ${folder})
  if(NOT DEFINED racing_sees_${key})
    message(FATAL_ERROR "racing_layer_sees: ${folder} is not a layer (one of ${RACING_LAYER_FOLDERS})")
  endif()
  set(${out} ${racing_sees_${key}} PARENT_SCOPE)
endfunction()

# racing_layer_includes(<target> <folder> <source root>): the target's code is the layer src/<folder> and
# includes from the layer's own include root only.
function(racing_layer_includes target folder source_root)
  racing_layer_sees(${folder} seen)
  string(REPLACE "/" "_" key ${folder})
  set(include_root ${CMAKE_BINARY_DIR}/include/${key})
  # Made afresh at each configure, so a folder taken off the list does not stay visible. The links are
  # removed, never followed.
  file(REMOVE_RECURSE ${include_root})
  foreach(dir ${seen})
    get_filename_component(parent ${include_root}/${dir} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${source_root}/src/${dir} ${include_root}/${dir} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PRIVATE ${include_root})
  set_property(TARGET ${target} PROPERTY RACING_LAYER ${folder})
endfunction()

# racing_layer_report(<list>): the layer checks' ending: each fault on its own line, then a failure naming how
# many, when the list holds any.
function(racing_layer_report list_name)
  if(${list_name})
    foreach(fault ${${list_name}})
      message(NOTICE "${fault}")
    endforeach()
    list(LENGTH ${list_name} count)
    message(FATAL_ERROR "${count} breach(es) of the layer rule")
  endif()
endfunction()

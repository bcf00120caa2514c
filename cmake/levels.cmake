# Level data: every assets/tracks/*.json is turned by track_author into ${RACING_DATA_DIR}/levels/<name>.lane,
# rebuilt whenever its source or the tool changes, so the game never ships stale lane data. The sources
# themselves are copied to ${RACING_DATA_DIR}/tracks/ (the game reads display names and colours from them).
file(GLOB racing_track_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/tracks/*.json)
set(racing_level_outputs)
foreach(src ${racing_track_sources})
  get_filename_component(base ${src} NAME_WE)
  set(lane ${RACING_DATA_DIR}/levels/${base}.lane)
  set(copy ${RACING_DATA_DIR}/tracks/${base}.json)
  add_custom_command(
    OUTPUT ${lane}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${RACING_DATA_DIR}/levels
    COMMAND track_author ${src} ${lane}
    DEPENDS ${src} track_author
    COMMENT "Authoring level ${base}.lane"
    VERBATIM)
  add_custom_command(
    OUTPUT ${copy}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${RACING_DATA_DIR}/tracks
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${copy}
    DEPENDS ${src}
    COMMENT "Copying track source ${base}.json"
    VERBATIM)
  list(APPEND racing_level_outputs ${lane} ${copy})
endforeach()
add_custom_target(racing_levels DEPENDS ${racing_level_outputs})
add_dependencies(racing_data racing_levels)

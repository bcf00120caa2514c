# The names list of the leaderboard's made-up drivers: assets/names.json is copied to ${RACING_DATA_DIR}/,
# where the game reads its named text resources.
set(racing_names_src ${CMAKE_SOURCE_DIR}/assets/names.json)
set(racing_names_out ${RACING_DATA_DIR}/names.json)
add_custom_command(
  OUTPUT ${racing_names_out}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${RACING_DATA_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${racing_names_src} ${racing_names_out}
  DEPENDS ${racing_names_src}
  COMMENT "Copying the names list"
  VERBATIM)
add_custom_target(racing_names DEPENDS ${racing_names_out})
add_dependencies(racing_data racing_names)

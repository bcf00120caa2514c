# Colour-cycling palettes: every assets/palettes/*.json is copied to ${RACING_DATA_DIR}/palettes/, where a track's
# decorations block names its palette.
file(GLOB racing_palette_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/palettes/*.json)
set(racing_palette_outputs)
foreach(src ${racing_palette_sources})
  get_filename_component(name ${src} NAME)
  set(out ${RACING_DATA_DIR}/palettes/${name})
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${RACING_DATA_DIR}/palettes
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${out}
    DEPENDS ${src}
    COMMENT "Copying palette ${name}"
    VERBATIM)
  list(APPEND racing_palette_outputs ${out})
endforeach()
add_custom_target(racing_palettes DEPENDS ${racing_palette_outputs})
add_dependencies(racing_data racing_palettes)

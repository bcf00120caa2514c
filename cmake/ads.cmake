# House ads: the cards of assets/ads/ are copied to ${RACING_DATA_DIR}/ads/, where the desktop's ad service
# reads them.
file(GLOB racing_ads_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/ads/*.json)
set(racing_ads_outputs)
foreach(src ${racing_ads_sources})
  get_filename_component(name ${src} NAME)
  set(copy ${RACING_DATA_DIR}/ads/${name})
  add_custom_command(
    OUTPUT ${copy}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${RACING_DATA_DIR}/ads
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${copy}
    DEPENDS ${src}
    COMMENT "Copying house ads ${name}"
    VERBATIM)
  list(APPEND racing_ads_outputs ${copy})
endforeach()
add_custom_target(racing_ads DEPENDS ${racing_ads_outputs})
add_dependencies(racing_data racing_ads)

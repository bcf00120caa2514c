# Game audio: music_synth writes the race music, the menu tune and the contact sounds to
# ${RACING_DATA_DIR}/audio/ whenever the tool changes. The tool is built optimised even in debug builds,
# because it runs in every build that relinks it.
set(racing_audio_dir ${RACING_DATA_DIR}/audio)
set(racing_audio_names race_overdrive race_boulevard race_midnight menu_theme impact bonus1 bonus2 button_click
  win_sting lose_sting)
set(racing_audio_outputs)
foreach(name ${racing_audio_names})
  list(APPEND racing_audio_outputs ${racing_audio_dir}/${name}.wav)
endforeach()
target_compile_options(music_synth PRIVATE -O2)
add_custom_command(
  OUTPUT ${racing_audio_outputs}
  COMMAND music_synth ${racing_audio_dir}
  DEPENDS music_synth
  COMMENT "Synthesising the game's music and sounds"
  VERBATIM)
add_custom_target(racing_audio DEPENDS ${racing_audio_outputs})
add_dependencies(racing_data racing_audio)

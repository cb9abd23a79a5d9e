# The shell's sounds, synthesised at build time.
add_executable(gen_sounds ${CMAKE_CURRENT_LIST_DIR}/tools/gen_sounds.cpp)
set_target_properties(gen_sounds PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
set(NETDECK_SOUND_OUTPUTS ${NETDECK_RESOURCES_DIR}/Connected.wav ${NETDECK_RESOURCES_DIR}/Disconnected.wav
  ${NETDECK_RESOURCES_DIR}/NewSms.wav)
add_custom_command(
  OUTPUT ${NETDECK_SOUND_OUTPUTS}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:gen_sounds> ${NETDECK_RESOURCES_DIR}
  DEPENDS gen_sounds
  COMMENT "Synthesising the sounds"
  VERBATIM)
add_custom_target(netdeck_sounds DEPENDS ${NETDECK_SOUND_OUTPUTS})
add_dependencies(bundle_resources netdeck_sounds)

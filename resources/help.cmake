# The help document "Help.pdf", rendered at build time from our help text.
if(NOT TARGET Qt6::Gui)
  return()
endif()

add_executable(gen_help ${CMAKE_CURRENT_LIST_DIR}/tools/gen_help.cpp)
target_link_libraries(gen_help PRIVATE Qt6::Gui)
set_target_properties(gen_help PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(NETDECK_HELP_TEXT ${CMAKE_CURRENT_LIST_DIR}/help/Help.txt)
set(NETDECK_HELP_PDF ${NETDECK_RESOURCES_DIR}/Help.pdf)
add_custom_command(
  OUTPUT ${NETDECK_HELP_PDF}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:gen_help> ${NETDECK_HELP_TEXT} ${NETDECK_HELP_PDF}
  DEPENDS gen_help ${NETDECK_HELP_TEXT}
  COMMENT "Rendering the help document"
  VERBATIM)
add_custom_target(netdeck_help DEPENDS ${NETDECK_HELP_PDF})
add_dependencies(bundle_resources netdeck_help)

# "WebUSSD": the local service pages of the web edition of the Account tab,
# copied into the resources folder.
file(GLOB NETDECK_WEBUSSD_PAGES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/WebUSSD/*.html)
set(NETDECK_WEBUSSD_OUTPUTS)
foreach(page IN LISTS NETDECK_WEBUSSD_PAGES)
  get_filename_component(leaf ${page} NAME)
  add_custom_command(OUTPUT "${NETDECK_RESOURCES_DIR}/WebUSSD/${leaf}"
    COMMAND ${CMAKE_COMMAND} -E make_directory ${NETDECK_RESOURCES_DIR}/WebUSSD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page} "${NETDECK_RESOURCES_DIR}/WebUSSD/${leaf}"
    DEPENDS ${page} VERBATIM)
  list(APPEND NETDECK_WEBUSSD_OUTPUTS "${NETDECK_RESOURCES_DIR}/WebUSSD/${leaf}")
endforeach()
add_custom_target(netdeck_webussd DEPENDS ${NETDECK_WEBUSSD_OUTPUTS})
add_dependencies(bundle_resources netdeck_webussd)

# The English texts of the "IDS_..." keys, compiled for ID-based lookups.
if(NOT TARGET Qt6::lrelease)
  return()
endif()
set(NETDECK_TRANSLATIONS_DIR ${NETDECK_RESOURCES_DIR}/translations)
set(NETDECK_TS ${CMAKE_CURRENT_LIST_DIR}/translations/netdeck_en.ts)
set(NETDECK_QM ${NETDECK_TRANSLATIONS_DIR}/netdeck_en.qm)
add_custom_command(
  OUTPUT ${NETDECK_QM}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${NETDECK_TRANSLATIONS_DIR}
  COMMAND Qt6::lrelease -idbased -silent ${NETDECK_TS} -qm ${NETDECK_QM}
  DEPENDS ${NETDECK_TS}
  COMMENT "Compiling the English texts"
  VERBATIM)
add_custom_target(netdeck_translations DEPENDS ${NETDECK_QM})
add_dependencies(bundle_resources netdeck_translations)

# The table of USB sticks the real device backend recognises.
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/KnownSticks.json ${NETDECK_RESOURCES_DIR}/KnownSticks.json COPYONLY)

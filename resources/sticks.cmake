# The table of USB sticks the real device backend recognises.
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/KnownSticks.json ${NETDECK_RESOURCES_DIR}/KnownSticks.json COPYONLY)
# The udev rule beside it, so the application can name where it is.
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/udev/90-netdeck.rules ${NETDECK_RESOURCES_DIR}/90-netdeck.rules COPYONLY)

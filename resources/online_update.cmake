# "OnlineUpdate", the updater program the online update page starts, built into
# the resources folder.
add_executable(OnlineUpdate ${CMAKE_CURRENT_LIST_DIR}/tools/online_update.cpp)
target_link_libraries(OnlineUpdate PRIVATE Qt6::Widgets)
set_target_properties(OnlineUpdate PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${NETDECK_RESOURCES_DIR})
add_dependencies(bundle_resources OnlineUpdate)

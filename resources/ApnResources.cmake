# "PLMN", "PredefinedProfile" and "Predefined_LTEProfile" from the operator
# database of mobile-broadband-provider-info.
set(NETDECK_PROVIDER_DATABASE /usr/share/mobile-broadband-provider-info/serviceproviders.xml
    CACHE FILEPATH "serviceproviders.xml of mobile-broadband-provider-info")
if(NOT EXISTS ${NETDECK_PROVIDER_DATABASE})
  message(FATAL_ERROR "missing ${NETDECK_PROVIDER_DATABASE} (Debian package mobile-broadband-provider-info)")
endif()

add_executable(gen_apn_resources ${CMAKE_CURRENT_LIST_DIR}/tools/gen_apn_resources.cpp)
target_link_libraries(gen_apn_resources PRIVATE Qt6::Core)

set(APN_RESOURCE_FILES
  ${NETDECK_RESOURCES_DIR}/PLMN
  ${NETDECK_RESOURCES_DIR}/PredefinedProfile
  ${NETDECK_RESOURCES_DIR}/Predefined_LTEProfile)
add_custom_command(OUTPUT ${APN_RESOURCE_FILES}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:gen_apn_resources> ${NETDECK_PROVIDER_DATABASE} ${NETDECK_RESOURCES_DIR}
  DEPENDS gen_apn_resources ${NETDECK_PROVIDER_DATABASE}
  COMMENT "Generating operator names and APN profiles"
  VERBATIM)
add_custom_target(apn_resources DEPENDS ${APN_RESOURCE_FILES})
add_dependencies(bundle_resources apn_resources)

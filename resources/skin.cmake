# The skin pictures, drawn by a generator of ours at build time.
if(NOT TARGET Qt6::Gui)
  return()
endif()

add_executable(gen_skin ${CMAKE_CURRENT_LIST_DIR}/tools/gen_skin.cpp)
target_include_directories(gen_skin PRIVATE ${CMAKE_SOURCE_DIR}/src/SystemUtility
  ${CMAKE_SOURCE_DIR}/src/GUIUtility)
target_link_libraries(gen_skin PRIVATE Qt6::Gui)
set_target_properties(gen_skin PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(NETDECK_SKIN_PICTURES
  Common_Button.png Check_BTN.png Radio_BTN.png Menu_Check.png Menu_UN_Check.png ScrollBar.png
  Table_BTN.PNG Dlg_Small_BK.png Main_BK.png
  Main_BTN_Connect.png Main_BTN_Account.png Main_BTN_Communication.png Main_BTN_Statistics.png
  Main_BTN_Config.png Main_BTN_Help.png Main_BTN_SMS.PNG Main_BTN_Contact.PNG
  Page_Communication.png Page_Settings.png
  Signal_0.png Signal_1.png Signal_2.png Signal_3.png Signal_4.png Signal_5.png
  SMS_Status_New.png SMS_Status_SIM_FULL.png SMS_Status_ME_FULL.png Connection.png Roaming.png
  AppIcon.png MMI-1.png MMI-2.png MMI-3.png Empty.png box.png Page_ShortCut.png background_atEditShortcut.png
  ShortCut_Web1.png ShortCut_Web2.png ShortCut_Web3.png ShortCut_Web4.png
  SettingTree_Group.png
  PAGE_Contact_SIM.ico PAGE_Contact_PC.ico Profile_Adv_Edit_Title.PNG
  PB_BTN_New.png PB_BTN_Edit.png PB_BTN_Delete.png PB_BTN_SMS.png PB_BTN_Copy.png PB_BTN_Search.png
  PAGE_SMS_SIM.ico Page_SMS_SIM_Unread.ico Page_SMS_ME.ico Page_SMS_Me_Unread.ico PAGE_SMS_PC.ico PAGE_SMS_PC_Unread.ico
  Page_Statistics.png)
list(TRANSFORM NETDECK_SKIN_PICTURES PREPEND ${NETDECK_RESOURCES_DIR}/ OUTPUT_VARIABLE NETDECK_SKIN_OUTPUTS)
add_custom_command(
  OUTPUT ${NETDECK_SKIN_OUTPUTS}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:gen_skin> ${NETDECK_RESOURCES_DIR}
  DEPENDS gen_skin
  COMMENT "Drawing the skin pictures"
  VERBATIM)
add_custom_target(netdeck_skin DEPENDS ${NETDECK_SKIN_OUTPUTS})
add_dependencies(bundle_resources netdeck_skin)

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en_US">
<context>
    <name></name>
    <message id="IDS_INITIALIZING">
        <source>Initializing...</source>
        <translation>Initializing...</translation>
    </message>
    <message id="IDS_NO_DEVICE">
        <source>No device</source>
        <translation>No device</translation>
    </message>
    <message id="IDS_NO_SIM">
        <source>No SIM card</source>
        <translation>No SIM card</translation>
    </message>
    <message id="IDS_SIM_LOCKED">
        <source>SIM card locked</source>
        <translation>SIM card locked</translation>
    </message>
    <message id="IDS_NETWORK_SETTINGS">
        <source>Network Settings</source>
        <translation>Network Settings</translation>
    </message>
    <message id="IDS_WARNING_RESET">
        <source>The modem will restart to apply this setting. Continue?</source>
        <translation>The modem will restart to apply this setting. Continue?</translation>
    </message>
    <message id="IDS_OK">
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message id="IDS_CANCEL">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="IDS_YES">
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message id="IDS_NO">
        <source>No</source>
        <translation>No</translation>
    </message>
    <message id="IDS_VIEW">
        <source>View</source>
        <translation>View</translation>
    </message>
    <message id="IDS_APPLY">
        <source>Apply</source>
        <translation>Apply</translation>
    </message>
    <message id="IDS_NO_SERVICE">
        <source>No service</source>
        <translation>No service</translation>
    </message>
    <message id="IDS_SETTINGS">
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message id="IDS_HELP">
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message id="IDS_EXIT_PROMPT">
        <source>Do you want to quit?</source>
        <translation>Do you want to quit?</translation>
    </message>
    <message id="IDS_COMMON_YES">
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message id="IDS_COMMON_NO">
        <source>No</source>
        <translation>No</translation>
    </message>
    <message id="IDS_COMMUNICATION">
        <source>Communication</source>
        <translation>Communication</translation>
    </message>
    <message id="IDS_SMS">
        <source>SMS</source>
        <translation>SMS</translation>
    </message>
    <message id="IDS_CONTACTS">
        <source>Contacts</source>
        <translation>Contacts</translation>
    </message>
    <message id="IDS_SMS_SETTINGS">
        <source>SMS Settings</source>
        <translation>SMS Settings</translation>
    </message>
    <message id="IDS_SYSTEM_SETTINGS">
        <source>System Settings</source>
        <translation>System Settings</translation>
    </message>
    <message id="IDS_SECURITY_SETTINGS">
        <source>Security Settings</source>
        <translation>Security Settings</translation>
    </message>
    <message id="IDS_DIAGNOSTICS">
        <source>Diagnostics</source>
        <translation>Diagnostics</translation>
    </message>
    <message id="IDS_ONLINE_UPDATE">
        <source>Online Update</source>
        <translation>Online Update</translation>
    </message>
    <message id="IDS_ABOUT_PLUS">
        <source>About %1</source>
        <translation>About %1</translation>
    </message>
    <message id="IDS_MAC_HIDE">
        <source>Hide %1</source>
        <translation>Hide %1</translation>
    </message>
    <message id="IDS_MAC_HIDE_OTHER">
        <source>Hide Others</source>
        <translation>Hide Others</translation>
    </message>
    <message id="IDS_MAC_QUIT">
        <source>Quit %1</source>
        <translation>Quit %1</translation>
    </message>
    <message id="IDS_EDIT">
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message id="IDS_MAC_UNDO">
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message id="IDS_MAC_REDO">
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
    <message id="IDS_MAC_CUT">
        <source>Cut</source>
        <translation>Cut</translation>
    </message>
    <message id="IDS_MAC_COPY">
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message id="IDS_MAC_PASTE">
        <source>Paste</source>
        <translation>Paste</translation>
    </message>
    <message id="IDS_MAC_SELECT_ALL">
        <source>Select All</source>
        <translation>Select All</translation>
    </message>
    <message id="IDS_CONNECT_PROMPT">
        <source>Play a sound when connected</source>
        <translation>Play a sound when connected</translation>
    </message>
    <message id="IDS_DISCONNECT_PROMPT">
        <source>Play a sound when disconnected</source>
        <translation>Play a sound when disconnected</translation>
    </message>
    <message id="IDS_SOUND_NOTIFICATION">
        <source>Sound notification</source>
        <translation>Sound notification</translation>
    </message>
    <message id="IDS_PORT_PERMISSION_DENIED">
        <source>Netdeck may not open the modem port %1. Add your user to the &quot;dialout&quot; group (sudo usermod -aG dialout $USER), then log out and in again.</source>
        <translation>Netdeck may not open the modem port %1. Add your user to the &quot;dialout&quot; group (sudo usermod -aG dialout $USER), then log out and in again.</translation>
    </message>
    <message id="IDS_MODESWITCH_MISSING">
        <source>The modem is still in its storage mode. Install the usb-modeswitch package so that Netdeck can switch it to modem mode.</source>
        <translation>The modem is still in its storage mode. Install the usb-modeswitch package so that Netdeck can switch it to modem mode.</translation>
    </message>
    <message id="IDS_MODESWITCH_FAILED">
        <source>The modem could not be switched to modem mode: %1</source>
        <translation>The modem could not be switched to modem mode: %1</translation>
    </message>
    <message id="IDS_ACCOUNT">
        <source>Account</source>
        <translation>Account</translation>
    </message>
    <message id="IDS_ACCOUNT_USSD_COMMAND">
        <source>Services</source>
        <translation>Services</translation>
    </message>
    <message id="IDS_ACCOUNT_COMMAND_HISTORY">
        <source>Requests and answers</source>
        <translation>Requests and answers</translation>
    </message>
    <message id="IDS_ACCOUNT_HISTORY">
        <source>History</source>
        <translation>History</translation>
    </message>
    <message id="IDS_SEND">
        <source>Send</source>
        <translation>Send</translation>
    </message>
    <message id="IDS_CLOSE">
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="IDS_NO_USSD_SERVICE">
        <source>The service is not available now. Please try again later.</source>
        <translation>The service is not available now. Please try again later.</translation>
    </message>
    <message id="IDS_TIME_OUT">
        <source>The network did not answer in time.</source>
        <translation>The network did not answer in time.</translation>
    </message>
    <message id="IDS_DEVICE_REMOVED">
        <source>The device was removed.</source>
        <translation>The device was removed.</translation>
    </message>
    <message id="IDS_USSD_TOO_LONG">
        <source>The request is too long to send. Please shorten it.</source>
        <translation>The request is too long to send. Please shorten it.</translation>
    </message>
    <message id="IDS_SECURITY">
        <source>Security</source>
        <translation>Security</translation>
    </message>
    <message id="IDS_NEW_PIN">
        <source>New PIN:</source>
        <translation>New PIN:</translation>
    </message>
    <message id="IDS_CONFIRM_NEW_PIN">
        <source>Confirm new PIN:</source>
        <translation>Confirm new PIN:</translation>
    </message>
    <message id="IDS_CHANGE_PIN">
        <source>Change PIN</source>
        <translation>Change PIN</translation>
    </message>
    <message id="IDS_PIN_ENABLE">
        <source>Ask for the PIN when the stick starts</source>
        <translation>Ask for the PIN when the stick starts</translation>
    </message>
    <message id="IDS_UNLOCK_SIM">
        <source>Unlock SIM</source>
        <translation>Unlock SIM</translation>
    </message>
    <message id="IDS_PIN_CODE">
        <source>Enter the PIN</source>
        <translation>Enter the PIN</translation>
    </message>
    <message id="IDS_PUK_CODE">
        <source>Enter the PUK and a new PIN</source>
        <translation>Enter the PUK and a new PIN</translation>
    </message>
    <message id="IDS_PCK_CODE">
        <source>Enter the phone lock code</source>
        <translation>Enter the phone lock code</translation>
    </message>
    <message id="IDS_NCK_CODE">
        <source>Enter the network lock code</source>
        <translation>Enter the network lock code</translation>
    </message>
    <message id="IDS_NSCK_CODE">
        <source>Enter the network subset lock code</source>
        <translation>Enter the network subset lock code</translation>
    </message>
    <message id="IDS_SPCK_CODE">
        <source>Enter the service provider lock code</source>
        <translation>Enter the service provider lock code</translation>
    </message>
    <message id="IDS_CCK_CODE">
        <source>Enter the corporate lock code</source>
        <translation>Enter the corporate lock code</translation>
    </message>
    <message id="IDS_RCK_CODE">
        <source>Enter the unblocking code</source>
        <translation>Enter the unblocking code</translation>
    </message>
    <message id="IDS_PIN_REMAINING">
        <source>Attempts left: %1</source>
        <translation>Attempts left: %1</translation>
    </message>
    <message id="IDS_MODEM_LOCKED">
        <source>The modem is locked and cannot be used with this SIM.</source>
        <translation>The modem is locked and cannot be used with this SIM.</translation>
    </message>
    <message id="IDS_INCORRECT_CODE">
        <source>The code is incorrect.</source>
        <translation>The code is incorrect.</translation>
    </message>
    <message id="IDS_PIN_BLOCKED">
        <source>The PIN is blocked. Enter the PUK to unblock it.</source>
        <translation>The PIN is blocked. Enter the PUK to unblock it.</translation>
    </message>
    <message id="IDS_SETTING_OK">
        <source>The setting has been changed.</source>
        <translation>The setting has been changed.</translation>
    </message>
    <message id="IDS_MANUALLY_SELECTION">
        <source>Choose a network</source>
        <translation>Choose a network</translation>
    </message>
    <message id="IDS_REFRESH">
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message id="IDS_SMS_SIM_STORAGE_FULL">
        <source>The message storage of the SIM card is full.</source>
        <translation>The message storage of the SIM card is full.</translation>
    </message>
    <message id="IDS_SMS_MODEM_STORAGE_FULL">
        <source>The message storage of the modem is full.</source>
        <translation>The message storage of the modem is full.</translation>
    </message>
    <message id="IDS_NEW_SMS_TIPS">
        <source>%1 unread message(s)</source>
        <translation>%1 unread message(s)</translation>
    </message>
    <message id="IDS_SELECT">
        <source>Select</source>
        <translation>Select</translation>
    </message>
    <message id="IDS_OPERATOR_NAME">
        <source>Operator</source>
        <translation>Operator</translation>
    </message>
    <message id="IDS_SERVICE">
        <source>Service</source>
        <translation>Service</translation>
    </message>
    <message id="IDS_STATE">
        <source>State</source>
        <translation>State</translation>
    </message>
    <message id="IDS_NETWORK_SELECTION">
        <source>Network selection</source>
        <translation>Network selection</translation>
    </message>
    <message id="IDS_NETWORK_MODE">
        <source>Network mode</source>
        <translation>Network mode</translation>
    </message>
    <message id="IDS_AUTO">
        <source>Automatic</source>
        <translation>Automatic</translation>
    </message>
    <message id="IDS_MANUAL">
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
    <message id="IDS_LTE_ONLY">
        <source>LTE only</source>
        <translation>LTE only</translation>
    </message>
    <message id="IDS_3G_ONLY">
        <source>3G only</source>
        <translation>3G only</translation>
    </message>
    <message id="IDS_GSM_ONLY">
        <source>GSM only</source>
        <translation>GSM only</translation>
    </message>
    <message id="IDS_SEARCHING">
        <source>Searching for networks, please wait...</source>
        <translation>Searching for networks, please wait...</translation>
    </message>
    <message id="IDS_SELECT_KO">
        <source>The network could not be selected.</source>
        <translation>The network could not be selected.</translation>
    </message>
    <message id="IDS_SELECT_OK">
        <source>The network has been selected.</source>
        <translation>The network has been selected.</translation>
    </message>
    <message id="IDS_AVAILABLE">
        <source>Available</source>
        <translation>Available</translation>
    </message>
    <message id="IDS_CURRENT">
        <source>Current</source>
        <translation>Current</translation>
    </message>
    <message id="IDS_FORBIDDEN">
        <source>Forbidden</source>
        <translation>Forbidden</translation>
    </message>
    <message id="IDS_UPDATE_CHECK_NOW">
        <source>Check Now</source>
        <translation>Check Now</translation>
    </message>
    <message id="IDS_DAYS">
        <source>days</source>
        <translation>days</translation>
    </message>
    <message id="IDS_MANUL_UPDATE">
        <source>Check for updates manually</source>
        <translation>Check for updates manually</translation>
    </message>
    <message id="IDS_AUTO_UPDATE">
        <source>Check for updates automatically every</source>
        <translation>Check for updates automatically every</translation>
    </message>
    <message id="IDS_CALL_SETTINGS">
        <source>Call Settings</source>
        <translation>Call Settings</translation>
    </message>
    <message id="IDS_VOICECALL_TEST">
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message id="IDS_VOICECALL_STOP">
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message id="IDS_VOICECALL_INCOMING_PROMPT">
        <source>Show a prompt on an incoming call</source>
        <translation>Show a prompt on an incoming call</translation>
    </message>
    <message id="IDS_VOICECALL_RING_TONE">
        <source>Play a ring tone</source>
        <translation>Play a ring tone</translation>
    </message>
    <message id="IDS_VOICECALL_RING_TONE_FILE">
        <source>Ring tone file:</source>
        <translation>Ring tone file:</translation>
    </message>
    <message id="IDS_VOICECALL_BROWSE">
        <source>Browse...</source>
        <translation>Browse...</translation>
    </message>
    <message id="IDS_VOICECALL_CANNOT_PLAY">
        <source>This sound file cannot be played. Choose a WAV file.</source>
        <translation>This sound file cannot be played. Choose a WAV file.</translation>
    </message>
    <message id="IDS_SHORTCUT_COLUMN_NAME">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="IDS_SHORTCUT_COLUMN_NUMBER">
        <source>No.</source>
        <translation>No.</translation>
    </message>
    <message id="IDS_SHORTCUT_COLUMN_PICTURE">
        <source>Picture</source>
        <translation>Picture</translation>
    </message>
    <message id="IDS_SHORTCUT_EDIT">
        <source>Edit...</source>
        <translation>Edit...</translation>
    </message>
    <message id="IDS_SHORTCUT_UP">
        <source>Move Up</source>
        <translation>Move Up</translation>
    </message>
    <message id="IDS_SHORTCUT_DOWN">
        <source>Move Down</source>
        <translation>Move Down</translation>
    </message>
    <message id="IDS_SHORTCUT_TYPE">
        <source>Type:</source>
        <translation>Type:</translation>
    </message>
    <message id="IDS_SHORTCUT_TYPE_NONE">
        <source>None</source>
        <translation>None</translation>
    </message>
    <message id="IDS_SHORTCUT_NAME">
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message id="IDS_SHORTCUT_PICTURE">
        <source>Picture:</source>
        <translation>Picture:</translation>
    </message>
    <message id="IDS_SHORTCUT_BROWSE">
        <source>Browse...</source>
        <translation>Browse...</translation>
    </message>
    <message id="IDS_SHORTCUT_SOFTWARE_LAUNCH">
        <source>Open when Netdeck starts</source>
        <translation>Open when Netdeck starts</translation>
    </message>
    <message id="IDS_SHORTCUT_NET_CONNECTED">
        <source>Open when the connection is made</source>
        <translation>Open when the connection is made</translation>
    </message>
    <message id="Favoritos">
        <source>Favorites</source>
        <translation>Favorites</translation>
    </message>
    <message id="IDS_TARVISEL_BALANCE">
        <source>Balance</source>
        <translation>Balance</translation>
    </message>
    <message id="IDS_TARVISEL_HOTBILL">
        <source>Hot Bill</source>
        <translation>Hot Bill</translation>
    </message>
    <message id="IDS_TARVISEL_RECHARGE">
        <source>Recharge</source>
        <translation>Recharge</translation>
    </message>
    <message id="IDS_TARVISEL_COMMAND">
        <source>Command</source>
        <translation>Command</translation>
    </message>
    <message id="IDS_INVALID_INPUT">
        <source>The input is not valid. Please check it and try again.</source>
        <translation>The input is not valid. Please check it and try again.</translation>
    </message>
    <message id="IDS_SELECT_CONTACTS">
        <source>Select Contacts</source>
        <translation>Select Contacts</translation>
    </message>
    <message id="IDS_NAME">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="IDS_MOBILE_NUMBER">
        <source>Mobile Number</source>
        <translation>Mobile Number</translation>
    </message>
    <message id="IDS_SIM">
        <source>SIM</source>
        <translation>SIM</translation>
    </message>
    <message id="IDS_PC">
        <source>Computer</source>
        <translation>Computer</translation>
    </message>
    <message id="IDS_MODEM">
        <source>Modem</source>
        <translation>Modem</translation>
    </message>
    <message id="All">
        <source>All</source>
        <translation>All</translation>
    </message>
    <message id="IDS_NEW_CONTACT">
        <source>New Contact</source>
        <translation>New Contact</translation>
    </message>
    <message id="IDS_SEND_SMS">
        <source>Send SMS</source>
        <translation>Send SMS</translation>
    </message>
    <message id="IDS_DELETE">
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message id="IDS_COPY_TO">
        <source>Copy to</source>
        <translation>Copy to</translation>
    </message>
    <message id="IDS_SEARCH">
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message id="IDS_EDIT_CONTACT">
        <source>Edit Contact</source>
        <translation>Edit Contact</translation>
    </message>
    <message id="IDS_CONTACT_MEMORY_TIPS_SIM">
        <source>Contacts on the SIM card: used / total</source>
        <translation>Contacts on the SIM card: used / total</translation>
    </message>
    <message id="IDS_CONTACT_MEMORY_TIPS_ME">
        <source>Contacts in the modem: used / total</source>
        <translation>Contacts in the modem: used / total</translation>
    </message>
    <message id="IDS_CONTACT_MEMORY_TIPS_PC">
        <source>Contacts on this computer: used / total</source>
        <translation>Contacts on this computer: used / total</translation>
    </message>
    <message id="IDS_STORAGE_IS_FULL">
        <source>The contact store is full.</source>
        <translation>The contact store is full.</translation>
    </message>
    <message id="IDS_FAIL_TO_ADD_CONTACT">
        <source>The contact could not be added.</source>
        <translation>The contact could not be added.</translation>
    </message>
    <message id="IDS_FAIL_TO_COPY_CONTACT">
        <source>The contact could not be copied.</source>
        <translation>The contact could not be copied.</translation>
    </message>
    <message id="IDS_FAIL_TO_SAVE_CONTACT">
        <source>The contact could not be saved.</source>
        <translation>The contact could not be saved.</translation>
    </message>
    <message id="IDS_CONTACTS_DELETE_KO">
        <source>The contacts could not be deleted.</source>
        <translation>The contacts could not be deleted.</translation>
    </message>
    <message id="IDS_CONTACT_DELETE_REQUEST">
        <source>Delete the selected contacts?</source>
        <translation>Delete the selected contacts?</translation>
    </message>
    <message id="IDS_DELETING">
        <source>Deleting...</source>
        <translation>Deleting...</translation>
    </message>
    <message id="Copying...">
        <source>Copying...</source>
        <translation>Copying...</translation>
    </message>
    <message id="IDS_INBOX">
        <source>Inbox</source>
        <translation>Inbox</translation>
    </message>
    <message id="IDS_OUTBOX">
        <source>Outbox</source>
        <translation>Outbox</translation>
    </message>
    <message id="IDS_SENT_ITEMS">
        <source>Sent Items</source>
        <translation>Sent Items</translation>
    </message>
    <message id="IDS_DRAFTS">
        <source>Drafts</source>
        <translation>Drafts</translation>
    </message>
    <message id="IDS_ARCHIVED">
        <source>Archive</source>
        <translation>Archive</translation>
    </message>
    <message id="IDS_NEW_SMS">
        <source>New</source>
        <translation>New</translation>
    </message>
    <message id="IDS_REPLY">
        <source>Reply</source>
        <translation>Reply</translation>
    </message>
    <message id="IDS_FORWARD">
        <source>Forward</source>
        <translation>Forward</translation>
    </message>
    <message id="IDS_RESEND">
        <source>Resend</source>
        <translation>Resend</translation>
    </message>
    <message id="IDS_ARCHIVE">
        <source>Archive</source>
        <translation>Archive</translation>
    </message>
    <message id="Export">
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message id="IDS_SAVE_CONTACT">
        <source>Save Contact</source>
        <translation>Save Contact</translation>
    </message>
    <message id="IDS_CONTACT_FROM">
        <source>From</source>
        <translation>From</translation>
    </message>
    <message id="IDS_RECEIVER">
        <source>To</source>
        <translation>To</translation>
    </message>
    <message id="IDS_SUBJECT">
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message id="IDS_DATE_TIME">
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message id="IDS_SMS_MEMORY_TIPS_SIM">
        <source>Messages on the SIM card (used/total)</source>
        <translation>Messages on the SIM card (used/total)</translation>
    </message>
    <message id="IDS_SMS_MEMORY_TIPS_ME">
        <source>Messages in the modem memory (used/total)</source>
        <translation>Messages in the modem memory (used/total)</translation>
    </message>
    <message id="IDS_DELIVERY_REPORT">
        <source>Delivery Report</source>
        <translation>Delivery Report</translation>
    </message>
    <message id="IDS_SMS_DELIVERED_OK">
        <source>The message was delivered.</source>
        <translation>The message was delivered.</translation>
    </message>
    <message id="IDS_SMS_DELIVERED_KO">
        <source>The message could not be delivered.</source>
        <translation>The message could not be delivered.</translation>
    </message>
    <message id="IDS_SMS_DELETE_REQUEST">
        <source>Delete the selected messages?</source>
        <translation>Delete the selected messages?</translation>
    </message>
    <message id="IDS_SMS_DELETE_KO">
        <source>A message could not be deleted.</source>
        <translation>A message could not be deleted.</translation>
    </message>
    <message id="IDS_SAVE">
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message id="IDS_EDIT_SMS">
        <source>Edit Message</source>
        <translation>Edit Message</translation>
    </message>
    <message id="IDS_INVALID_CONTACTS">
        <source>Please enter valid recipients: contact names or telephone numbers separated by &quot;;&quot;.</source>
        <translation>Please enter valid recipients: contact names or telephone numbers separated by &quot;;&quot;.</translation>
    </message>
    <message id="IDS_SENDING">
        <source>Sending...</source>
        <translation>Sending...</translation>
    </message>
    <message id="IDS_SMS_SEND_KO">
        <source>The message could not be sent to: %@</source>
        <translation>The message could not be sent to: %@</translation>
    </message>
    <message id="IDS_DEFAULT">
        <source>Maximum</source>
        <translation>Maximum</translation>
    </message>
    <message id="IDS_6_HOURS">
        <source>6 hours</source>
        <translation>6 hours</translation>
    </message>
    <message id="IDS_ONE_DAY">
        <source>1 day</source>
        <translation>1 day</translation>
    </message>
    <message id="IDS_ONE_WEEK">
        <source>1 week</source>
        <translation>1 week</translation>
    </message>
    <message id="IDS_TURN_ON">
        <source>On</source>
        <translation>On</translation>
    </message>
    <message id="IDS_TURN_OFF">
        <source>Off</source>
        <translation>Off</translation>
    </message>
    <message id="IDS_SERVICE_CENTER">
        <source>Service Centre</source>
        <translation>Service Centre</translation>
    </message>
    <message id="IDS_VALIDITY_PERIOD">
        <source>Validity Period</source>
        <translation>Validity Period</translation>
    </message>
    <message id="IDS_MESSAGE_ALERT">
        <source>New Message Sound</source>
        <translation>New Message Sound</translation>
    </message>
    <message id="Faild to set SMS Center">
        <source>The service centre number could not be set.</source>
        <translation>The service centre number could not be set.</translation>
    </message>
    <message id="IDS_SMS_CENTER_INVALID">
        <source>The service centre must be a telephone number: digits only, with an optional &quot;+&quot; first.</source>
        <translation>The service centre must be a telephone number: digits only, with an optional &quot;+&quot; first.</translation>
    </message>
    <message id="IDS_SMS_LOCAL_SAVE_FAILED">
        <source>Your messages could not be saved on this computer. They are kept and saving will be tried again.</source>
        <translation>Your messages could not be saved on this computer. They are kept and saving will be tried again.</translation>
    </message>
    <message id="IDS_SMS_LOCAL_STORE_DAMAGED">
        <source>The file of your saved messages was damaged. It was kept aside and a new one was started.</source>
        <translation>The file of your saved messages was damaged. It was kept aside and a new one was started.</translation>
    </message>
    <message id="IDS_SMS_EXPORT_FAILED">
        <source>The messages could not be exported.</source>
        <translation>The messages could not be exported.</translation>
    </message>
    <message id="IDS_CONNECTION">
        <source>Connection</source>
        <translation>Connection</translation>
    </message>
    <message id="IDS_CONNECTION_PROFILE">
        <source>Connection Profiles</source>
        <translation>Connection Profiles</translation>
    </message>
    <message id="IDS_CONNECT">
        <source>Connect</source>
        <translation>Connect</translation>
    </message>
    <message id="IDS_DISCONNECT">
        <source>Disconnect</source>
        <translation>Disconnect</translation>
    </message>
    <message id="IDS_PROFILE_NAME">
        <source>Profile name</source>
        <translation>Profile name</translation>
    </message>
    <message id="IDS_LTE_APN_TIP">
        <source>No profile is known for this SIM on the LTE network. Enter a profile name and the APN to connect.</source>
        <translation>No profile is known for this SIM on the LTE network. Enter a profile name and the APN to connect.</translation>
    </message>
    <message id="IDS_COMMON_WARNING">
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message id="IDS_COMMON_OK">
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message id="IDS_DIALUP_CANTFIND">
        <source>No connection profile is available yet. Please try again in a moment.</source>
        <translation>No connection profile is available yet. Please try again in a moment.</translation>
    </message>
    <message id="IDS_INVALID_APN_OR_PROFILE_NAME">
        <source>Enter a profile name and an APN. The APN, user name and password cannot contain quotation marks or control characters.</source>
        <translation>Enter a profile name and an APN. The APN, user name and password cannot contain quotation marks or control characters.</translation>
    </message>
    <message id="IDS_PROFILE_LIST">
        <source>Profiles</source>
        <translation>Profiles</translation>
    </message>
    <message id="IDS_DEFAULT_PROFILE">
        <source>Default profile</source>
        <translation>Default profile</translation>
    </message>
    <message id="IDS_ADD">
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message id="IDS_SET_DEFAULT">
        <source>Set Default</source>
        <translation>Set Default</translation>
    </message>
    <message id="IDS_ADVANCED">
        <source>Advanced</source>
        <translation>Advanced</translation>
    </message>
    <message id="IDS_AUTH_TYPE">
        <source>Authentication</source>
        <translation>Authentication</translation>
    </message>
    <message id="IDS_NUMBER">
        <source>Number</source>
        <translation>Number</translation>
    </message>
    <message id="IDS_USER_NAME">
        <source>User name</source>
        <translation>User name</translation>
    </message>
    <message id="IDS_PASSWORD">
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message id="IDS_NONE">
        <source>None</source>
        <translation>None</translation>
    </message>
    <message id="IDS_PAP">
        <source>PAP</source>
        <translation>PAP</translation>
    </message>
    <message id="IDS_CHAP">
        <source>CHAP</source>
        <translation>CHAP</translation>
    </message>
    <message id="IDS_PROFILE_NAME_EXISTS">
        <source>A profile with this name exists already. Please choose another name.</source>
        <translation>A profile with this name exists already. Please choose another name.</translation>
    </message>
    <message id="IDS_DELETE_ITEM_PROMPT">
        <source>Delete the selected profile?</source>
        <translation>Delete the selected profile?</translation>
    </message>
    <message id="IDS_ADV_TITLE">
        <source>Advanced settings</source>
        <translation>Advanced settings</translation>
    </message>
    <message id="IDS_IP_SETTING_BOX">
        <source>IP address</source>
        <translation>IP address</translation>
    </message>
    <message id="IDS_DNS_SETTING_BOX">
        <source>DNS servers</source>
        <translation>DNS servers</translation>
    </message>
    <message id="IDS_IP">
        <source>IP address</source>
        <translation>IP address</translation>
    </message>
    <message id="IDS_PRIMARY_DNS">
        <source>Primary DNS</source>
        <translation>Primary DNS</translation>
    </message>
    <message id="IDS_SECONDARY_DNS">
        <source>Secondary DNS</source>
        <translation>Secondary DNS</translation>
    </message>
    <message id="IDS_DYNAMIC">
        <source>Obtain automatically</source>
        <translation>Obtain automatically</translation>
    </message>
    <message id="IDS_STATIC">
        <source>Use the following</source>
        <translation>Use the following</translation>
    </message>
    <message id="IDS_STATISTICS">
        <source>Statistics</source>
        <translation>Statistics</translation>
    </message>
    <message id="IDS_CURRENT_SESSION">
        <source>Current session</source>
        <translation>Current session</translation>
    </message>
    <message id="IDS_STATISTICS_FOR_PERIOD">
        <source>By period</source>
        <translation>By period</translation>
    </message>
    <message id="IDS_DIAGRAM_FOR_CURRENT_SESSION">
        <source>Speed of the current session</source>
        <translation>Speed of the current session</translation>
    </message>
    <message id="IDS_TIME_FROM">
        <source>From:</source>
        <translation>From:</translation>
    </message>
    <message id="IDS_TO">
        <source>To:</source>
        <translation>To:</translation>
    </message>
    <message id="IDS_DISPLAY">
        <source>Display</source>
        <translation>Display</translation>
    </message>
    <message id="IDS_STATISTICS_DATA">
        <source>Traffic data:</source>
        <translation>Traffic data:</translation>
    </message>
    <message id="IDS_TOTAL">
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message id="IDS_DURATION">
        <source>Duration</source>
        <translation>Duration</translation>
    </message>
    <message id="IDS_UPLOAD_SPEED">
        <source>Upload speed</source>
        <translation>Upload speed</translation>
    </message>
    <message id="IDS_DOWNLOAD_SPEED">
        <source>Download speed</source>
        <translation>Download speed</translation>
    </message>
    <message id="IDS_DATA_SENT">
        <source>Data sent</source>
        <translation>Data sent</translation>
    </message>
    <message id="IDS_DATA_RECEIVED">
        <source>Data received</source>
        <translation>Data received</translation>
    </message>
    <message id="IDS_TOTAL_DATA">
        <source>Total data</source>
        <translation>Total data</translation>
    </message>
    <message id="IDS_SPEED">
        <source>Speed</source>
        <translation>Speed</translation>
    </message>
    <message id="IDS_DAY">
        <source>Day</source>
        <translation>Day</translation>
    </message>
    <message id="IDS_KB_SENT">
        <source>Sent (KB)</source>
        <translation>Sent (KB)</translation>
    </message>
    <message id="IDS_KB_RECEIVED">
        <source>Received (KB)</source>
        <translation>Received (KB)</translation>
    </message>
    <message id="IDS_KB_TOTAL">
        <source>Total (KB)</source>
        <translation>Total (KB)</translation>
    </message>
    <message id="IDS_STATISTICS_PERIOD">
        <source>From %1 to %2</source>
        <translation>From %1 to %2</translation>
    </message>
    <message id="IDS_PROFILE_NOT_SAVED">
        <source>The profile could not be saved: its file could not be written. The change lasts only until Netdeck quits.</source>
        <translation>The profile could not be saved: its file could not be written. The change lasts only until Netdeck quits.</translation>
    </message>
    <message id="IDS_PASSWORDS_KEPT_IN_MEMORY">
        <source>The system keyring cannot keep passwords in this session (%1). Netdeck keeps them in memory only, until it quits; after that they must be entered again.</source>
        <translation>The system keyring cannot keep passwords in this session (%1). Netdeck keeps them in memory only, until it quits; after that they must be entered again.</translation>
    </message>
    <message id="IDS_PASSWORD_NOT_KEPT">
        <source>The profile is saved, but its password could not be kept: no password store is available in this session. Enter the password again once one is.</source>
        <translation>The profile is saved, but its password could not be kept: no password store is available in this session. Enter the password again once one is.</translation>
    </message>
    <message id="IDS_MODESWITCH_DENIED">
        <source>The modem is still in its storage mode, and switching it needs the system&apos;s rights. Install the rule %1 (sudo install -m 644 %1 /etc/udev/rules.d/, then sudo udevadm control --reload) and plug the modem in again: the system then switches it by itself.</source>
        <translation>The modem is still in its storage mode, and switching it needs the system&apos;s rights. Install the rule %1 (sudo install -m 644 %1 /etc/udev/rules.d/, then sudo udevadm control --reload) and plug the modem in again: the system then switches it by itself.</translation>
    </message>
    <message id="IDS_MODESWITCH_NO_EFFECT">
        <source>The modem stays in its storage mode after %1 switches. Netdeck stops switching it; unplug it and plug it in again to try once more.</source>
        <translation>The modem stays in its storage mode after %1 switches. Netdeck stops switching it; unplug it and plug it in again to try once more.</translation>
    </message>
    <message id="IDS_MODEM_COMMAND_UNSUPPORTED">
        <source>The modem does not support the command %1, which Netdeck needs. Netdeck is made for the sticks listed in %2; it keeps trying, but with this modem it may not get further.</source>
        <translation>The modem does not support the command %1, which Netdeck needs. Netdeck is made for the sticks listed in %2; it keeps trying, but with this modem it may not get further.</translation>
    </message>
    <message id="IDS_SETTING_FAILED">
        <source>The setting could not be changed.</source>
        <translation>The setting could not be changed.</translation>
    </message>
    <message id="IDS_STORE_FILE_SET_ASIDE">
        <source>The file “%1” was damaged and could not be read. It was kept as “%2”, and a new one was started.</source>
        <translation>The file “%1” was damaged and could not be read. It was kept as “%2”, and a new one was started.</translation>
    </message>
    <message id="IDS_STORE_FILE_NOT_SAVED">
        <source>Changes could not be saved to “%1” (%2). They are kept, and saving is tried again with the next change.</source>
        <translation>Changes could not be saved to “%1” (%2). They are kept, and saving is tried again with the next change.</translation>
    </message>
    <message id="IDS_CONTACTS_NOT_ALL_READ">
        <source>The computer keeps at most %1 contacts: only the first %1 in “%2” were read, the rest was not. The whole file was kept as “%3”.</source>
        <translation>The computer keeps at most %1 contacts: only the first %1 in “%2” were read, the rest was not. The whole file was kept as “%3”.</translation>
    </message>
    <message id="IDS_HELP_NO_VIEWER">
        <source>No program for PDF files was found on this computer. The help document is %1</source>
        <translation>No program for PDF files was found on this computer. The help document is %1</translation>
    </message>
</context>
</TS>

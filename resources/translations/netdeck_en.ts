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
    <message id="IDS_REFRESH">
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message id="IDS_SETTING_OK">
        <source>The settings have been saved.</source>
        <translation>The settings have been saved.</translation>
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
</context>
</TS>

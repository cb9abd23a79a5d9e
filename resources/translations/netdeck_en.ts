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
    <message id="IDS_EDIT">
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message id="IDS_DELETE">
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message id="IDS_SET_DEFAULT">
        <source>Set Default</source>
        <translation>Set Default</translation>
    </message>
    <message id="IDS_SAVE">
        <source>Save</source>
        <translation>Save</translation>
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
    <message id="IDS_PASSWORD_NOT_KEPT">
        <source>The profile is saved, but its password could not be kept: no password store is available in this session. Enter the password again once one is.</source>
        <translation>The profile is saved, but its password could not be kept: no password store is available in this session. Enter the password again once one is.</translation>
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
    <message id="IDS_SEND">
        <source>Send</source>
        <translation>Send</translation>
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
</context>
</TS>

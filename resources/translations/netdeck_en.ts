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
    <message id="IDS_EDIT">
        <source>Edit</source>
        <translation>Edit</translation>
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
    <message id="IDS_INVALID_INPUT">
        <source>The name or number is not valid for this store.</source>
        <translation>The name or number is not valid for this store.</translation>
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
</context>
</TS>

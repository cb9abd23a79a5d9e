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
</context>
</TS>

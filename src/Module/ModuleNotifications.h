#pragma once

// Notifications the shell and the module pages post to each other, and the
// keys of their userInfo. One place, so a page and its listeners can never
// spell a name apart.
inline constexpr const char kConnectState[] = "CONNECT_STATE";          // "KEY_VALUE_OBJECT": the connection code
inline constexpr const char kKeyValueObject[] = "KEY_VALUE_OBJECT";
inline constexpr const char kNetworkInfoUpdate[] = "NETWROKINFO_UPDATE";
inline constexpr const char kPinStatusUpdate[] = "PIN_STATUS_UPDATE";   // "PIN STATUS": the PIN status code
inline constexpr const char kPinStatusKey[] = "PIN STATUS";
inline constexpr const char kConnectorReady[] = "CONNECTOR_READY";
inline constexpr const char kModuleTabChanged[] = "module_tab_changed";

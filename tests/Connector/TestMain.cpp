/*
 * Registers the shared environment, which GoogleTest sets up before the first test.
 */
#include "ConnectorTestSupport.h"

[[maybe_unused]] static auto* const kConnectorEnvironment = ::testing::AddGlobalTestEnvironment(new ConnectorEnvironment);

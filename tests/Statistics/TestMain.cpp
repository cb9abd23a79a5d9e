/*
 * Registers the connector environment with GoogleTest during static initialisation, before any
 * test runs.
 */
#include "ConnectorTestSupport.h"

[[maybe_unused]] static auto* const kStatisticsEnvironment = ::testing::AddGlobalTestEnvironment(new ConnectorEnvironment);

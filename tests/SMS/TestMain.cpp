/*
 * Registers the shell environment before main starts; googletest then owns it.
 */
#include "ShellTestSupport.h"

[[maybe_unused]] static auto* const kShellEnvironment = ::testing::AddGlobalTestEnvironment(new ShellEnvironment);

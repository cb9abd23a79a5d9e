#include "ShellTestSupport.h"

// Widgets on the offscreen platform, the English texts, a home folder of the
// test program's own (configuration, log and the computer's contact file).
[[maybe_unused]] static auto* const kShellEnvironment = ::testing::AddGlobalTestEnvironment(new ShellEnvironment);

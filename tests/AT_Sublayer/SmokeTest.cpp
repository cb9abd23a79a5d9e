/*
 * Creates an instance through the interface, expects 0, and destroys it again.
 */
#include <gtest/gtest.h>
#include "CAtSublayer.h"
TEST(Smoke, Create) { TInterfaceAtSublayer* p = nullptr; EXPECT_EQ(ATSubLayer_CreateInstance(p), 0); ATSubLayer_DestroyInstance(p); }

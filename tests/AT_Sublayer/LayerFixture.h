/*
 * Gives a test its own AT layer with ExecAT wired to a scripted exchange.
 */
#pragma once

// The AT layer registered on a scripted exchange.

#include <gtest/gtest.h>

#include "CAtSublayer.h"
#include "ScriptedExchange.h"

class LayerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so layer is not used there while null.
        ASSERT_EQ(ATSubLayer_CreateInstance(layer), 0);
        TInterfaceAtSublayerLower lower{};
        lower.ExecAT = ScriptedExchange::hook();
        layer->RegisterLowerCBs(lower);
    }
    void TearDown() override { ATSubLayer_DestroyInstance(layer); }

    using Commands = std::vector<std::string>;

    ScriptedExchange script;
    TInterfaceAtSublayer* layer = nullptr;
};

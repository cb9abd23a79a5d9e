#pragma once

// A simulated stick published in a temporary device folder, and a port
// object opened on it: the worker's view of a plugged-in modem.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ComOperation.h"
#include "SimulatedStick.h"

class StickPortFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/netdeck-dev-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        folder = tmpl;
        device = std::make_unique<stick::SimulatedStick>(folder);
        ASSERT_TRUE(device->plugIn());
        ASSERT_EQ(port.openCom(device->portPath().c_str()), 0);
    }
    void TearDown() override
    {
        port.reset();
        device.reset();
        std::filesystem::remove_all(folder);
    }
    template <class Fn> void firmware(Fn&& fn)
    {
        device->withFirmware([&](stick::Firmware& fw) {
            fn(fw);
            return 0;
        });
    }
    // Opens the process-wide port (the one g_ExecAT uses) on the stick.
    void useSharedPort()
    {
        port.reset();
        ASSERT_EQ(ComOperation::GetInstance()->openCom(device->portPath().c_str()), 0);
        sharedOpen = true;
    }

    std::string folder;
    std::unique_ptr<stick::SimulatedStick> device;
    ComOperation port;
    bool sharedOpen = false;

public:
    ~StickPortFixture() override
    {
        if (sharedOpen)
            ComOperation::GetInstance()->reset();
    }
};

#pragma once

// The AT layer driving the simulated stick through g_ExecAT on the pty, the
// way the worker drives a real one.

#include <chrono>
#include <string>
#include <thread>

#include "CAtSublayer.h"
#include "StickPortFixture.h"

class LayerOnStickFixture : public StickPortFixture {
protected:
    // initComm: run SystemInitComm after registering, as the worker does.
    explicit LayerOnStickFixture(bool initComm = true) : m_initComm(initComm) {}

    void SetUp() override
    {
        StickPortFixture::SetUp();
        useSharedPort();
        ASSERT_EQ(ATSubLayer_CreateInstance(layer), 0);
        TInterfaceAtSublayerLower lower{};
        lower.ExecAT = &g_ExecAT;
        layer->RegisterLowerCBs(lower);
        if (m_initComm) {
            ASSERT_EQ(layer->SystemInitComm(), 0);
        }
    }
    void TearDown() override
    {
        ATSubLayer_DestroyInstance(layer);
        StickPortFixture::TearDown();
    }
    // Polls with "at" as the worker's tick does until a report of the type
    // is queued; its line, or empty after the time limit.
    std::string waitForReport(unsolicited_report_e_type type)
    {
        auto* port = ComOperation::GetInstance();
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < until) {
            std::list<std::string> finals;
            std::string answer;
            g_ExecAT("at\r", nullptr, 1000, finals, answer);
            while (auto report = port->takeUnsolicitedReport()) {
                if (report->type == type)
                    return report->line;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return {};
    }

    TInterfaceAtSublayer* layer = nullptr;

private:
    bool m_initComm;
};

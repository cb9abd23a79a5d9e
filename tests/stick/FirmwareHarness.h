#pragma once

// Drives the firmware directly, without a pty: send a command line, get
// back everything the firmware wrote for it (delays ignored).

#include <string>

#include "Firmware.h"

class FirmwareHarness {
public:
    FirmwareHarness()
    {
        firmware.setSink([this](const std::string& bytes, int delayMs, bool) {
            out += bytes;
            lastDelayMs = delayMs;
        });
    }
    // Sends text as typed (add "\r" yourself for a command); returns the output.
    std::string send(const std::string& text)
    {
        out.clear();
        firmware.input(text);
        return out;
    }
    // Sends "AT<command>\r" with echo off and returns the output.
    std::string at(const std::string& command)
    {
        if (firmware.echo())
            firmware.input("ATE0\r");
        return send("AT" + command + "\r");
    }

    stick::Firmware firmware;
    std::string out;
    int lastDelayMs = 0;
};

// What the firmware sends for an OK answer (with one information line) and
// for a verbose error, echo off.
inline std::string AtOk(const std::string& line = "")
{
    return line.empty() ? "\r\nOK\r\n" : "\r\n" + line + "\r\n\r\nOK\r\n";
}
inline std::string AtCme(const std::string& text) { return "\r\n+CME ERROR: " + text + "\r\n"; }

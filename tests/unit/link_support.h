// A fresh state record and a serving virtual pen for the link's tests.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/state.h"
#include "link/line.h"
#include "link/port.h"
#include "tests/vpen/vpen.h"

using bytes = std::vector<unsigned char>;

class PenLine : public ::testing::Test {
protected:
    // Defaults are set before the device and speed so they do not overwrite them. The pen starts
    // last, once the record points at its device.
    void SetUp() override
    {
        reset_root();
        setup_data();
        SetDefaultPreferences();
        set_device(pen.device().c_str());
        root.speed = 115200;
        pen.start();
    }

    void TearDown() override
    {
        close_port();
        link_realloc = saved_realloc;
    }

    std::string text() const
    {
        return std::string(reinterpret_cast<const char*>(root.text), root.length);
    }

    vpen::VirtualPen pen;
    // Taken when the fixture is built, before SetUp. TearDown puts it back, so a test that swaps
    // the link's reallocation function leaves the next test with the one it found.
    void* (*saved_realloc)(void*, size_t) = link_realloc;
};

inline double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

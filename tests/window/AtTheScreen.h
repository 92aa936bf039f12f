#pragma once
// A test that watches another program's window and uses it as a person at
// the screen would: the test's display, a child it started (killed if the
// test ends first), waiting on what the child shows or logs, and clicks at a
// design-space point of the game's window.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "Child.h"
#include "XWindow.h"

class AtTheScreen : public ::testing::Test {
protected:
    // Real time, under the sanitizers and on a busy machine too.
    static constexpr auto kPatience = std::chrono::seconds(60);

    void SetUp() override {
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr) << "no display (the test runs under with-display.sh)";
        int event = 0, error = 0, major = 0, minor = 0;
        ASSERT_TRUE(XTestQueryExtension(display_, &event, &error, &major, &minor)) << "the X server has no XTEST";
    }
    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitForChild(pid_);
        }
        if (display_) XCloseDisplay(display_);
    }

    // Waits until `ready` holds, or the patience runs out.
    template <typename Ready>
    static bool waitFor(Ready ready) {
        for (const auto end = std::chrono::steady_clock::now() + kPatience; std::chrono::steady_clock::now() < end;) {
            if (ready()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    static bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

    // The child's window of that name, once it is shown.
    Window windowNamed(const std::string& title) {
        Window found = None;
        waitFor([&] {
            found = findXWindow(display_, DefaultRootWindow(display_), title, pid_);
            return found != None;
        });
        return found;
    }

    // The child's dialog of that name over its window `owner`, once it is shown.
    Window dialogNamed(Window owner, const std::string& title) {
        Window found = None;
        waitFor([&] {
            found = findXDialog(display_, owner, title);
            return found != None;
        });
        return found;
    }

    // A click where the design space's point (x, y up) is in the game's window of width × height pixels.
    void click(Window window, int width, int height, float x, float y) {
        clickXWindow(display_, window, static_cast<int>(x * width / 640), static_cast<int>((960 - y) * height / 960));
    }

    Display* display_ = nullptr;
    pid_t pid_ = -1;
};

#pragma once
// A test that watches another program's window and uses it as a person at
// the screen would: the test's display, a child it started (killed if the
// test ends first), waiting on what the child shows or logs, and clicks at a
// design-space point of the game's window.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <optional>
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
        XSetErrorHandler(toleratingVanishedWindows);
        int event = 0, error = 0, major = 0, minor = 0;
        ASSERT_TRUE(XTestQueryExtension(display_, &event, &error, &major, &minor)) << "the X server has no XTEST";
    }
    void TearDown() override {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitForChild(pid_);
        }
        if (display_) XCloseDisplay(display_);
    }

    // Waits until `ready` holds, or the patience runs out, or the child has
    // ended without it: nothing it shows or logs will change then.
    template <typename Ready>
    bool waitFor(Ready ready) {
        for (const auto end = std::chrono::steady_clock::now() + kPatience; std::chrono::steady_clock::now() < end;) {
            if (ready()) return true;
            if (childEnded()) return ready();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Whether the child has ended (it is then reaped: its exit code is in `ended_`).
    bool childEnded() {
        if (pid_ <= 0 || ended_) return ended_.has_value();
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        ended_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
    }
    // The child's exit code once it has ended (-1 when it did not exit by itself).
    int waitForTheChild() {
        if (!ended_) ended_ = waitForChild(pid_);
        pid_ = -1;
        return *ended_;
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

    // A click where the design space's point (x, y up) is in the game's window of width × height pixels.
    void click(Window window, int width, int height, float x, float y) {
        clickXWindow(display_, window, static_cast<int>(x * width / 640), static_cast<int>((960 - y) * height / 960));
    }

    Display* display_ = nullptr;
    pid_t pid_ = -1;
    std::optional<int> ended_;
};

// The runner in a real window: it draws on the GPU by default, in software
// with --software, and falls back to software by itself when SDL has no GPU
// renderer to give; whichever draws, the child sees the same picture (the
// script's screenshots agree).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "Child.h"
#include "Pixels.h"
#include "tests/support/Scratch.h"

namespace {

constexpr int kTolerance = 8;  // as for single frames: see AcceleratedRendererTest.cpp

// The main menu once its title is in, then the map once the advert is answered.
const char* kScript =
    "wait 2\n"
    "shot menu.png\n"
    "tap 116 562\n"
    "wait 1\n"
    "host {\"calling_method_name\":\"returnFromAD\"}\n"
    "wait 0.5\n"
    "shot map.png\n";

struct WindowRun {
    int exitCode = -1;
    std::string events;  // the event log
    std::string err;
};

// clinic-day in a window on this test's display, in `folder`, with `extraEnv` ("NAME=value") added.
WindowRun runInWindow(const std::filesystem::path& folder, const std::vector<std::string>& flags,
                const std::vector<std::string>& extraEnv = {}) {
    std::filesystem::create_directories(folder);
    {
        std::ofstream(folder / "look.txt") << kScript;
    }
    std::vector<std::string> args = {CLINIC_DAY_EXE, "--host", "manual", "--script", "look.txt",
                                     "--events", "events.jsonl", "--writable", "w",
                                     "--gallery", "gallery", "--resources", CLINIC_RESOURCE_DIR};
    args.insert(args.end(), flags.begin(), flags.end());
    WindowRun run;
    const std::filesystem::path errPath = folder / "stderr.txt";
    run.exitCode = waitForChild(startChild(args, folder, extraEnv, errPath));
    run.events = readText(folder / "events.jsonl");
    run.err = readText(errPath);
    return run;
}

::testing::AssertionResult sameShots(const std::filesystem::path& a, const std::filesystem::path& b) {
    for (const char* shot : {"menu.png", "map.png"}) {
        engine::Image x, y;
        if (!loadPng(a / shot, x) || !loadPng(b / shot, y))
            return ::testing::AssertionFailure() << "no " << shot << " in " << a << " or " << b;
        if (x.width != 640 || x.height != 960)
            return ::testing::AssertionFailure() << shot << " is " << x.width << " x " << x.height;
        const FrameDifference d = compareFrames(x, y, kTolerance);
        if (!d.sameSize || d.beyond > 0) return ::testing::AssertionFailure() << shot << ": " << d.describe();
    }
    return ::testing::AssertionSuccess();
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(WindowRunner, DrawsOnTheGpuOrInSoftwareAndTheChildSeesTheSamePicture) {
    if (std::getenv("SDL_RENDER_DRIVER")) GTEST_SKIP() << "the runner's own window: its default renderer's";
    const ScratchDir scratch("window-runner");
    const WindowRun gpu = runInWindow(scratch / "gpu", {});
    const WindowRun software = runInWindow(scratch / "software", {"--software"});
    // SDL asked for its software renderer by name: no GPU renderer to be had.
    const WindowRun fallback = runInWindow(scratch / "fallback", {}, {"SDL_RENDER_DRIVER=software"});

    ASSERT_EQ(gpu.exitCode, 0) << gpu.err;
    ASSERT_EQ(software.exitCode, 0) << software.err;
    ASSERT_EQ(fallback.exitCode, 0) << fallback.err;
    EXPECT_TRUE(has(gpu.events, "\"renderer: SDL's opengl renderer on ")) << gpu.events.substr(0, 400);
    EXPECT_FALSE(has(software.events, "renderer:")) << software.events.substr(0, 400);
    EXPECT_TRUE(has(fallback.events, "\"renderer: drawing in software (")) << fallback.events.substr(0, 400);
    EXPECT_TRUE(sameShots(scratch / "gpu", scratch / "software"));
    EXPECT_TRUE(sameShots(scratch / "fallback", scratch / "software"));
}

}  // namespace

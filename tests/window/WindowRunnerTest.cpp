// The runner in a real window: it draws on the GPU by default, in software
// with --software, and falls back to software by itself when SDL has no GPU
// renderer to give; whichever draws, the child sees the same picture (the
// script's screenshots agree).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "Pixels.h"
#include "tests/support/Scratch.h"

extern char** environ;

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
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Ours first: the first of two settings of one name is the one read.
    std::vector<std::string> env = extraEnv;
    // Under the sanitizers, the program's leak check would report what Mesa's
    // GL libraries keep, which SDL unloads at exit so that it cannot be told
    // from ours (tools/lsan-window.supp says more); the in-process tests keep
    // those libraries loaded and check leaks there.
    env.emplace_back("ASAN_OPTIONS=detect_leaks=0");
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::string errPath = (folder / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The program's relative paths are taken from its folder.
    const std::string dir = folder.string();
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    WindowRun run;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    auto slurp = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    run.events = slurp(folder / "events.jsonl");
    run.err = slurp(errPath);
    return run;
}

bool loadPng(const std::filesystem::path& file, engine::Image& out) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.rgba.data() + static_cast<std::size_t>(y) * rgba->w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch, static_cast<std::size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return true;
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

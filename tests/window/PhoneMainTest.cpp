// The game library on its own plays the game, as a phone's SDL activity runs
// it: a stand-in for the activity (phone_activity) loads libclinicday and
// calls its SDL_main with the pack's folder and a writable folder. Its window
// shows the main menu as the software renderer draws it, a click (a finger,
// through the X server as a real one would come) takes the child to the map,
// drawn as the software renderer draws it too, and the quit SDL hears ends
// the game with exit code 0. Meanwhile the host's doors that would drive the
// game from a second thread are refused.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "AtTheScreen.h"
#include "Pixels.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/core/director/Director.h"
#include "engine/core/graph/Layer.h"
#include "tests/support/Scratch.h"
#include "tests/support/ScriptReplay.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTolerance = 8;  // as for single frames: see AcceleratedRendererTest.cpp
// Long enough for the menu's title to drop in, and for the map's fade.
constexpr auto kSettle = std::chrono::milliseconds(3000);

// The frame of the software renderer's headless replay, among those of
// `scene` at rest, that is nearest to what the window showed. The menu and the
// map move (a title dropping in, clouds drifting, a pulsing button), and the
// window was read at a moment of real time: some frame of the replay is the
// one it showed.
struct Nearest {
    FrameDifference d;
    std::uint64_t frame = 0;
};

struct Shown {
    std::string scene;
    engine::Image image;
    Nearest nearest;
};

bool findNearestFrames(const fs::path& folder, std::vector<Shown>& shown, std::string& error) {
    fs::create_directories(folder);
    const fs::path script = folder / "look.txt";
    // The advert is answered at once: the phone's library, with no Java host, never showed one.
    std::ofstream(script) << "wait 5\ntap 116 562\nhost {\"calling_method_name\":\"returnFromAD\"}\nwait 8\n";
    auto renderer = std::make_shared<engine::sdl::SdlRenderer>(640, 960);
    ScriptReplay replay;
    replay.script = script.string();
    replay.resources = CLINIC_RESOURCE_DIR;
    replay.renderer = renderer;
    replay.afterFrame = [&] {
        engine::Director& director = engine::Director::instance();
        const engine::Scene* scene = director.getCurrentGameScene();
        if (director.isInTransition() || !scene) return true;
        engine::Image frame;
        for (Shown& s : shown) {
            if (s.scene != scene->displayName()) continue;
            if (frame.rgba.empty() && !renderer->readPixels(frame)) return false;
            const FrameDifference d = compareFrames(s.image, frame, kTolerance);
            if (s.nearest.frame == 0 || d.beyond < s.nearest.d.beyond) s.nearest = {d, director.frameCount()};
        }
        return true;
    };
    return replayScript(replay, error);
}

using PhoneMain = AtTheScreen;

TEST_F(PhoneMain, TheGameLibraryPlaysTheGameInAWindowOfItsOwn) {
    const ScratchDir scratch("phone-main");
    const fs::path folder = scratch / "phone";
    fs::create_directories(folder);
    const fs::path err = folder / "log.txt";
    pid_ = startChild({PHONE_ACTIVITY_EXE, GAME_LIBRARY, CLINIC_RESOURCE_DIR, (folder / "files").string()}, folder,
                      {"SDL_AUDIODRIVER=dummy"}, err);
    ASSERT_GT(pid_, 0);

    Window window = None;
    ASSERT_TRUE(waitFor([&] {
        window = findXWindow(display_, DefaultRootWindow(display_), "Clinic Day", pid_);
        return window != None && has(readText(err), "scene: MainMenu");
    })) << "no window showing the main menu; its log:\n" << readText(err);
    // On the GPU; through the driver asked for, when one was (the OpenGL ES run).
    const char* driver = std::getenv("SDL_RENDER_DRIVER");
    EXPECT_TRUE(has(readText(err), std::string("renderer: SDL's ") + (driver ? driver : "opengl") + " renderer on "))
        << readText(err);

    // A host's UI thread knocking on the doors SDL_main has closed: refused,
    // and the game plays on.
    kill(pid_, SIGUSR1);
    ASSERT_TRUE(waitFor([&] { return has(readText(err), "knocked:"); })) << readText(err);
    EXPECT_TRUE(has(readText(err), "nativeStepFrame answered false")) << readText(err);
    for (const char* door : {"nativeStepFrame", "nativeStop"})
        EXPECT_TRUE(has(readText(err), std::string("jni: ") + door + " refused")) << readText(err);

    std::this_thread::sleep_for(kSettle);
    std::vector<Shown> shown = {{"MainMenu", {}, {}}, {"GamePlaySceneSelection", {}, {}}};
    ASSERT_TRUE(readXWindow(display_, window, shown[0].image));
    ASSERT_EQ(shown[0].image.width, 640);
    ASSERT_EQ(shown[0].image.height, 960);

    click(window, 640, 960, 116, 562);  // the menu's play button
    ASSERT_TRUE(waitFor([&] { return has(readText(err), "scene: GamePlaySceneSelection"); }))
        << "the click took the child nowhere; the log:\n" << readText(err);
    std::this_thread::sleep_for(kSettle);
    ASSERT_TRUE(readXWindow(display_, window, shown[1].image));

    // SDL turns the terminate signal into a quit, as a phone's activity ending sends one.
    kill(pid_, SIGTERM);
    EXPECT_EQ(waitForTheChild(), 0) << readText(err);

    std::string error;
    ASSERT_TRUE(findNearestFrames(scratch / "replay", shown, error)) << error;
    for (const Shown& s : shown) {
        EXPECT_GT(s.nearest.frame, 0u) << "the replay never showed " << s.scene;
        EXPECT_EQ(s.nearest.d.beyond, 0u) << "the window's " << s.scene << ", against the replay's nearest frame ("
                                         << s.nearest.frame << "): " << s.nearest.d.describe();
        std::printf("%-24s nearest replay frame %llu: %s\n", s.scene.c_str(),
                    static_cast<unsigned long long>(s.nearest.frame), s.nearest.d.describe().c_str());
    }
}

// Without its folders the library says why and opens nothing.
TEST_F(PhoneMain, WithoutItsFoldersItSaysWhyAndOpensNothing) {
    const ScratchDir scratch("phone-main-bad");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* says;
    };
    const std::string file = (scratch / "a-file").string();
    std::ofstream(file) << "x";
    const Case cases[] = {
        {"no arguments", {}, "no folders given"},
        {"no pack there", {(scratch / "missing").string(), (scratch / "w").string()}, "no resource folder"},
        {"the writable folder is a file", {CLINIC_RESOURCE_DIR, file + "/w"}, "cannot make the writable folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {PHONE_ACTIVITY_EXE, GAME_LIBRARY};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const fs::path err = scratch / "log.txt";
        const pid_t pid = startChild(args, scratch, {"SDL_AUDIODRIVER=dummy"}, err);
        EXPECT_EQ(waitForChild(pid), 2);
        EXPECT_TRUE(has(readText(err), c.says)) << readText(err);
        EXPECT_EQ(findXWindow(display_, DefaultRootWindow(display_), "Clinic Day", pid), static_cast<Window>(None));
    }
}

}  // namespace

// The runner loads SDL only for what draws or plays: a headless script that
// never draws a frame runs without SDL, its image and mixer libraries (and
// the eighty libraries they bring) ever being loaded; the first frame drawn
// (a shot, the photo's capture) loads what drawing needs and no sound, and
// a runner whose SDL module is missing says so in one line when it first
// needs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <tuple>
#include <utility>

#include <sys/wait.h>

#include "RunnerProcess.h"
#include "tests/support/Scratch.h"

namespace fs = std::filesystem;

namespace {

struct Loaded {
    RunResult run;
    std::set<std::string> libraries;  // file names of what the dynamic loader loaded
};

// Runs the runner with the dynamic loader's own account of what it loads
// (LD_DEBUG=libs, one file per process) and reads that back.
Loaded runWatchingTheLoader(const std::vector<std::string>& args, const fs::path& folder) {
    const fs::path trace = folder / "loader";
    setenv("LD_DEBUG", "libs", 1);
    setenv("LD_DEBUG_OUTPUT", trace.c_str(), 1);
    Loaded loaded{runClinicDay(args, folder), {}};
    unsetenv("LD_DEBUG");
    unsetenv("LD_DEBUG_OUTPUT");
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("loader.", 0) != 0) continue;
        for (const std::string& line : lines(readText(entry.path()))) {
            const std::string init = "calling init: ";
            if (const auto at = line.find(init); at != std::string::npos)
                loaded.libraries.insert(fs::path(line.substr(at + init.size())).filename().string());
        }
        fs::remove(entry.path());
    }
    return loaded;
}

bool anyStartsWith(const std::set<std::string>& names, const std::string& prefix) {
    for (const std::string& name : names)
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

// A headless replay of `script`, writing into `dir`.
Loaded replayWatchingTheLoader(const std::string& script, const fs::path& dir) {
    return runWatchingTheLoader({"--headless", "--host", "manual", "--script", script, "--writable",
                                 (dir / "w").string(), "--gallery", (dir / "g").string()},
                                dir);
}

std::string committedScript(const std::string& name) {
    return (testFile("../../tools/scripts") / name).lexically_normal().string();
}

const char* const kSdlLibraries[] = {"libSDL2-2.0.so", "libSDL2_image-2.0.so", "libSDL2_mixer-2.0.so",
                                     "clinic-day-sdl.so", "clinic-day-sound.so"};

}  // namespace

TEST(SdlLoad, AHeadlessScriptThatNeverDrawsLoadsNoSdl) {
    ScratchDir dir("sdl-load-none");
    // A level played through from the main menu, node trees dumped on the way:
    // everything but drawing.
    writeText(dir / "tree.script", "wait 1.5\ntree menu.json\nwait 1\nquit\n");
    for (const std::string& script : {(dir / "tree.script").string(), committedScript("level1.txt")}) {
        SCOPED_TRACE(script);
        const Loaded got = replayWatchingTheLoader(script, dir);
        EXPECT_EQ(got.run.exitCode, 0) << got.run.err;
        ASSERT_FALSE(got.libraries.empty()) << "the loader said nothing: LD_DEBUG not honoured here";
        for (const char* sdl : kSdlLibraries) EXPECT_FALSE(anyStartsWith(got.libraries, sdl)) << sdl << " was loaded";
    }
    EXPECT_TRUE(fs::is_regular_file(dir / "menu.json"));
}

TEST(SdlLoad, TheFirstFrameDrawnLoadsWhatDrawingNeeds) {
    ScratchDir dir("sdl-load-draw");
    writeText(dir / "shot.script", "wait 1.5\nshot menu.png\nquit\n");
    // A shot, and the photo Level 6 takes of the room at its end.
    for (const std::string& script : {(dir / "shot.script").string(), committedScript("level6.txt")}) {
        SCOPED_TRACE(script);
        const Loaded got = replayWatchingTheLoader(script, dir);
        EXPECT_EQ(got.run.exitCode, 0) << got.run.err;
        EXPECT_TRUE(anyStartsWith(got.libraries, "libSDL2-2.0.so"));
        // The pack's pictures are plain PNGs, read by our own reader: SDL_image is not needed.
        EXPECT_FALSE(anyStartsWith(got.libraries, "libSDL2_image-2.0.so"));
        EXPECT_TRUE(anyStartsWith(got.libraries, "clinic-day-sdl.so"));
        // Headless runs are silent: the mixer stays out.
        EXPECT_FALSE(anyStartsWith(got.libraries, "libSDL2_mixer-2.0.so"));
        EXPECT_FALSE(anyStartsWith(got.libraries, "clinic-day-sound.so"));
    }
    EXPECT_TRUE(fs::is_regular_file(dir / "menu.png"));
    EXPECT_FALSE(fs::is_empty(dir / "g")) << "no photo saved";
}

// Level 6 as its replay plays it, up to its conversation: the level is
// built, and nothing has been drawn yet.
std::string levelSixBegun() {
    std::string kept;
    for (const std::string& line : lines(readText(committedScript("level6.txt")))) {
        kept += line + "\n";
        if (line.rfind("wait 10.5", 0) == 0) break;
    }
    return kept + "quit\n";
}

// A level that ends in a photo says so as it is built, and a headless run
// loads its drawing then, while the level plays, not at the photo's frame.
TEST(SdlLoad, ALevelThatEndsInAPhotoLoadsDrawingAsItIsBuilt) {
    ScratchDir dir("sdl-load-ahead");
    writeText(dir / "begun.script", levelSixBegun());
    const Loaded got = replayWatchingTheLoader((dir / "begun.script").string(), dir);
    EXPECT_EQ(got.run.exitCode, 0) << got.run.err;
    EXPECT_TRUE(anyStartsWith(got.libraries, "libSDL2-2.0.so"));
    EXPECT_TRUE(anyStartsWith(got.libraries, "clinic-day-sdl.so"));
    // Drawing only: no sound, no SDL_image.
    EXPECT_FALSE(anyStartsWith(got.libraries, "libSDL2_mixer-2.0.so"));
    EXPECT_FALSE(anyStartsWith(got.libraries, "libSDL2_image-2.0.so"));
    EXPECT_TRUE(!fs::exists(dir / "g") || fs::is_empty(dir / "g")) << "no photo was taken";
}

// The runner copied alone into `bin` under `dir`, with those of its modules named.
fs::path runnerAlone(const fs::path& dir, const std::vector<std::string>& modules) {
    const fs::path bin = dir / "bin";
    fs::create_directories(bin);
    fs::copy_file(CLINIC_DAY_EXE, bin / "clinic-day");
    for (const std::string& module : modules) fs::copy_file(fs::path(CLINIC_DAY_EXE).parent_path() / module, bin / module);
    return bin / "clinic-day";
}

// Runs `command` (a program and its arguments) in `dir`: its exit code and
// the lines it wrote on standard error that are its own ("clinic-day: …").
std::pair<int, std::vector<std::string>> runIn(const fs::path& dir, const std::vector<std::string>& command) {
    std::string line = "cd '" + dir.string() + "' &&";
    for (const std::string& a : command) line += " '" + a + "'";
    line += " > out.txt 2> err.txt";
    const int status = std::system(line.c_str());
    std::vector<std::string> said;
    for (const std::string& l : lines(readText(dir / "err.txt")))
        if (l.rfind("clinic-day:", 0) == 0) said.push_back(l);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, said};
}

TEST(SdlLoad, AMissingModuleIsOneLineAndExitOneWhenFirstNeeded) {
    ScratchDir dir("sdl-load-missing");
    const fs::path alone = runnerAlone(dir, {});
    writeText(dir / "tree.script", "wait 0.5\ntree menu.json\nquit\n");
    writeText(dir / "shot.script", "wait 0.5\nshot menu.png\nquit\n");
    const auto runAlone = [&](const std::string& script) {
        return runIn(dir, {alone.string(), "--headless", "--host", "manual", "--resources", resourceDir(), "--script",
                           (dir / script).string(), "--writable", (dir / "w").string()});
    };
    // Nothing drawn: nothing missed, even where loading was begun ahead.
    auto [code, said] = runAlone("tree.script");
    EXPECT_EQ(code, 0) << ::testing::PrintToString(said);
    EXPECT_TRUE(fs::is_regular_file(dir / "menu.json"));
    writeText(dir / "begun.script", levelSixBegun());
    std::tie(code, said) = runAlone("begun.script");
    EXPECT_EQ(code, 0) << ::testing::PrintToString(said);
    // The first frame drawn needs it.
    std::tie(code, said) = runAlone("shot.script");
    EXPECT_EQ(code, 1);
    ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
    EXPECT_EQ(said[0].rfind("clinic-day: cannot load the SDL module: ", 0), 0u) << said[0];
    EXPECT_NE(said[0].find("clinic-day-sdl.so"), std::string::npos) << said[0];
    EXPECT_FALSE(fs::exists(dir / "menu.png"));
    // Begun ahead and failed: said once, at the photo's frame, which needs it.
    std::tie(code, said) = runAlone(committedScript("level6.txt"));
    EXPECT_EQ(code, 1);
    ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
    EXPECT_EQ(said[0].rfind("clinic-day: cannot load the SDL module: ", 0), 0u) << said[0];
    EXPECT_FALSE(fs::exists(dir / "w" / "GalleryImageName.png"));
}

// A window needs both modules from the start: without either it opens
// nothing and says which is missing.
TEST(SdlLoad, AWindowWithoutItsModulesSaysWhichAndOpensNothing) {
    const struct {
        const char* name;
        std::vector<std::string> present;
        const char* said;
        const char* missing;
    } cases[] = {
        {"no_modules", {}, "clinic-day: cannot load the SDL module: ", "clinic-day-sdl.so"},
        {"no_sound", {"clinic-day-sdl.so"}, "clinic-day: cannot load the sound module: ", "clinic-day-sound.so"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir(std::string("sdl-load-window-") + c.name);
        const fs::path alone = runnerAlone(dir, c.present);
        const auto [code, said] = runIn(dir, {testFile("../window/with-display.sh").string(), alone.string(),
                                              "--resources", resourceDir(), "--writable", (dir / "w").string()});
        if (code == 77) GTEST_SKIP() << "no Xvfb here";
        EXPECT_EQ(code, 1);
        ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
        EXPECT_EQ(said[0].rfind(c.said, 0), 0u) << said[0];
        EXPECT_NE(said[0].find(c.missing), std::string::npos) << said[0];
    }
}

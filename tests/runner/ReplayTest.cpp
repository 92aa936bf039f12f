// The runner as a program: one script played twice gives the same event log,
// node trees and screenshots, byte for byte; bad command lines and bad
// scripts stop it with a one-line reason and exit code 2.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>

#include <jansson.h>

#include "RunnerProcess.h"
#include "tests/support/Scratch.h"

namespace fs = std::filesystem;

namespace {

// Each test here passes a different name, and the bad command lines add their case's name, so no
// two of them ask for the same folder.
ScratchDir scratch(const std::string& name) { return ScratchDir("replay-" + name); }

// The event names in a log, in order.
std::vector<std::string> eventNames(const std::string& log) {
    // A line that is not JSON fails the test and is left out, while a line without an event name
    // still counts, as "?", since a string cannot be made from a null pointer.
    std::vector<std::string> names;
    for (const std::string& line : lines(log)) {
        json_error_t error;
        json_t* o = json_loads(line.c_str(), 0, &error);
        EXPECT_NE(o, nullptr) << "not JSON: " << line;
        if (!o) continue;
        EXPECT_TRUE(json_is_number(json_object_get(o, "t"))) << line;
        const char* event = json_string_value(json_object_get(o, "event"));
        // Copied into a string of its own, as the text belongs to the object that json_decref
        // frees next.
        names.push_back(event ? event : "?");
        json_decref(o);
    }
    return names;
}

TEST(Replay, OneScriptPlayedTwiceGivesTheSameLogTreesAndShots) {
    // events.jsonl must stay first, since the checks after the loop take first[0] for the log.
    const std::vector<std::string> outputs = {"events.jsonl", "menu.json", "level1.json", "map.json", "level1.png",
                                              "map.png"};
    std::vector<std::string> first;
    const ScratchDir root = scratch("twice");
    // The same writable folder name each time, as the log names the files in it.
    const fs::path dir = root / "run";
    for (const char* run : {"first", "second"}) {
        SCOPED_TRACE(run);
        // Without this, a file left by the first run could pass for one the second run never
        // wrote.
        fs::remove_all(dir);
        fs::create_directories(dir);
        const RunResult r = runClinicDay({"--headless", "--seed", "7", "--resources", resourceDir(), "--writable",
                                          (dir / "w").string(), "--script", testFile("replay.script").string(),
                                          "--events", "events.jsonl"},
                                         dir);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::vector<std::string> contents;
        for (const auto& name : outputs) {
            // readText gives an empty string for a missing file, so without this check a file
            // missing from both runs would compare as equal.
            ASSERT_TRUE(fs::exists(dir / name)) << name;
            contents.push_back(readText(dir / name));
        }
        // The first pass fills `first` and goes on; the second compares with it. Six outputs are
        // read each time, so an empty `first` can only mean the first pass.
        if (first.empty()) {
            first = contents;
            continue;
        }
        for (std::size_t i = 0; i < outputs.size(); ++i)
            EXPECT_TRUE(contents[i] == first[i]) << outputs[i] << " differs between the two runs";
    }

    // The session really went where the script says.
    const std::string& log = first[0];
    const auto names = eventNames(log);
    EXPECT_NE(std::find(names.begin(), names.end(), "effect"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "music"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "stop_effects"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "send"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "receive"), names.end());
    std::vector<std::string> scenes;
    for (const std::string& line : lines(log)) {
        json_t* o = json_loads(line.c_str(), 0, nullptr);
        if (o && std::string(json_string_value(json_object_get(o, "event"))) == "scene")
            scenes.push_back(json_string_value(json_object_get(o, "name")));
        json_decref(o);
    }
    // The whole list is compared, so order and repeats count: the selection scene must come up
    // twice, before and after the level, and no other scene may appear.
    EXPECT_EQ(scenes, (std::vector<std::string>{"MainMenu", "GamePlaySceneSelection", "GamePlaySceneT3",
                                                 "GamePlaySceneSelection"}));
    // The mute was written to the settings store in the writable folder.
    EXPECT_NE(readText(dir / "w" / "settings.txt").find("isSoundMute"),
              std::string::npos);
}

TEST(Replay, TheClockStandsStillInTheBackground) {
    const ScratchDir dir = scratch("background");
    // The two waits outside the background make two seconds; if the five inside it counted, the
    // tap would come after seven and the log would show 7.033.
    writeText(dir / "s.script", "wait 1\nbackground\nwait 5\nforeground\nwait 1\ntap 116 562\n");
    const RunResult r = runClinicDay({"--headless", "--resources", resourceDir(), "--writable",
                                      (dir / "w").string(), "--script", "s.script", "--events", "e.jsonl"},
                                     dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The button answers the tap's up, two frames after two seconds of game time, not seven.
    bool sawClick = false;
    for (const std::string& line : lines(readText(dir / "e.jsonl")))
        if (line.find("Selection.mp3") != std::string::npos) {
            // Ten characters reach the third decimal: 2 + 2/60 = 2.0333, so the line must start
            // with {"t":2.033, whatever digits follow.
            EXPECT_EQ(line.substr(0, 10), "{\"t\":2.033") << line;
            sawClick = true;
            break;
        }
    // Without this, a log that never names the sound would pass, the loop having compared nothing.
    EXPECT_TRUE(sawClick);
}

TEST(Replay, AWaitIsWholeFramesOfASixtiethOfASecond) {
    const ScratchDir dir = scratch("frames");
    // 0.5 s is 30 frames; the tap's down is frame 31 and its up, which the button answers, 32.
    writeText(dir / "s.script", "wait 0.5\ntap 116 562\n");
    const RunResult r = runClinicDay({"--headless", "--resources", resourceDir(), "--writable",
                                      (dir / "w").string(), "--script", "s.script", "--events", "e.jsonl"},
                                     dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string log = readText(dir / "e.jsonl");
    // 32 / 60 = 0.53333, which the log shows as 0.5333. The closing brace in the text searched for
    // means that the event carries no further fields.
    EXPECT_NE(log.find("{\"t\":0.5333,\"event\":\"stop_effects\"}"), std::string::npos) << log;
}

// One refused command line. The name serves twice, in the scratch folder's name and in the test's
// own, where GoogleTest takes only letters, digits and underscores and no repeats.
struct BadRun {
    const char* name;
    // An argument that is exactly "RES" becomes the pack's folder when the case runs; the same
    // letters inside a longer argument are left alone.
    std::vector<std::string> args;
    const char* script;  // written to bad.script when not null
    const char* says;    // part of the one line it prints
};

void PrintTo(const BadRun& c, std::ostream* os) { *os << c.name; }

class BadCommandLine : public ::testing::TestWithParam<BadRun> {};

// A case passes only if the program leaves by itself with 2: runClinicDay reports -1 for one
// killed by a signal, so a crash is not taken for a refusal.
TEST_P(BadCommandLine, StopsWithOneLineAndExitCode2) {
    const BadRun& c = GetParam();
    const ScratchDir dir = scratch(std::string("bad-") + c.name);
    if (c.script) writeText(dir / "bad.script", c.script);
    std::vector<std::string> args = c.args;
    for (auto& a : args)
        if (a == "RES") a = resourceDir();
    const RunResult r = runClinicDay(args, dir);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    const auto errLines = lines(r.err);
    // This one stops the test, because the checks after it read errLines[0], which an empty output
    // would not have.
    ASSERT_EQ(errLines.size(), 1u) << r.err;
    EXPECT_EQ(errLines[0].rfind("clinic-day: ", 0), 0u) << errLines[0];
    EXPECT_NE(errLines[0].find(c.says), std::string::npos) << errLines[0];
    EXPECT_FALSE(fs::exists(dir / "e.jsonl")) << "nothing ran";
}

// A headless replay of bad.script with an event log.
const std::vector<std::string> kScripted = {"--headless", "--resources", "RES", "--script", "bad.script",
                                            "--events", "e.jsonl"};

const BadRun kBadRuns[] = {
    {"unknown_flag", {"--fullscreen"}, nullptr, "--fullscreen"},
    {"size_without_value", {"--size"}, nullptr, "--size needs a value"},
    {"size_not_WxH", {"--size", "640"}, nullptr, "'640'"},
    {"size_zero", {"--size", "0x960"}, nullptr, "'0x960'"},
    {"size_trailing", {"--size", "640x960x2"}, nullptr, "'640x960x2'"},
    {"seed_negative", {"--seed", "-3"}, nullptr, "'-3'"},
    {"seed_words", {"--seed", "seven"}, nullptr, "'seven'"},
    {"host_other", {"--host", "phone"}, nullptr, "'phone'"},
    {"headless_without_script", {"--headless", "--resources", "RES"}, nullptr, "--script"},
    {"missing_script", {"--headless", "--resources", "RES", "--script", "nope.script"}, nullptr, "nope.script"},
    {"missing_resources", {"--headless", "--resources", "no-such-dir", "--script", "bad.script"}, "wait 1\n",
     "no-such-dir"},
    {"events_unwritable",
     {"--headless", "--resources", "RES", "--script", "bad.script", "--events", "no/such/dir/e.jsonl"}, "wait 1\n",
     "no/such/dir/e.jsonl"},
    // Script mistakes are found before anything runs, and name their line.
    {"unknown_command", kScripted, "wait 1\n# fine\n\njump 3 4\n", "bad.script:4: unknown command 'jump'"},
    {"tap_missing_y", kScripted, "tap 3\n", "bad.script:1:"},
    {"wait_negative", kScripted, "wait -1\n", "bad.script:1:"},
    {"drag_fractional_moves", kScripted, "wait 1\ndrag 1 2 3 4 2.5\n", "bad.script:2:"},
    {"setting_not_boolean", kScripted, "setting isSoundMute yes\n", "bad.script:1:"},
    {"host_without_text", kScripted, "host   \n", "bad.script:1:"},
    {"quit_with_argument", kScripted, "quit now\n", "bad.script:1:"},
    {"script_is_a_folder", {"--headless", "--resources", "RES", "--script", "."}, nullptr, "is not a file"},
    {"script_is_a_device", {"--headless", "--resources", "RES", "--script", "/dev/zero"}, nullptr, "is not a file"},
    {"events_over_the_script",
     {"--headless", "--resources", "RES", "--script", "bad.script", "--events", "./bad.script"}, "wait 1\n",
     "would overwrite the script"},
    {"wait_for_ever", kScripted, "wait 1e9\n", "bad.script:1: wait wants at most 3600 seconds"},
    // A float would hold it as infinity.
    {"point_far_beyond_the_screen", kScripted, "wait 1\ntap 1e300 5\n", "bad.script:2: tap wants points within"},
    {"drag_end_far_beyond_the_screen", kScripted, "drag 1 2 3 -1e39 4\n", "bad.script:1: drag wants points within"},
    // A value after "=" is read as the next word would be, and judged alike.
    {"size_attached_not_WxH", {"--size=640"}, nullptr, "'640'"},
    {"host_attached_empty", {"--host="}, nullptr, "''"},
    {"switch_with_value", {"--headless=yes"}, nullptr, "--headless takes no value"},
    {"software_with_value", {"--software=no"}, nullptr, "--software takes no value"},
    {"unknown_flag_with_value", {"--fullscreen=1"}, nullptr, "--fullscreen"},
};

// The generator makes the case's name the last part of the test's name, as in
// Runner/BadCommandLine.StopsWithOneLineAndExitCode2/size_zero, so that one case can be run alone.
INSTANTIATE_TEST_SUITE_P(Runner, BadCommandLine, ::testing::ValuesIn(kBadRuns),
                         [](const ::testing::TestParamInfo<BadRun>& p) { return std::string(p.param.name); });

TEST(Runner, HelpNamesEveryFlagAndExitsCleanly) {
    const RunResult r = runClinicDay({"--help"}, scratch("help"));
    EXPECT_EQ(r.exitCode, 0);
    for (const char* flag : {"--headless", "--size", "--resources", "--writable", "--script", "--events", "--host",
                             "--seed", "--more-apps", "--allow-open", "--gallery", "--version", "--help", "--software"})
        EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
}

TEST(Runner, AScriptWithANulByteIsRefusedWithTheWholeLineShown) {
    const ScratchDir dir = scratch("nul");
    // The length is given because a string made from the literal alone would end at the zero byte:
    // j, u, m, p, the zero, a space, x and the newline make 8.
    writeText(dir / "bad.script", std::string("jump\0 x\n", 8));
    const RunResult r = runClinicDay({"--headless", "--resources", resourceDir(), "--script", "bad.script"}, dir);
    EXPECT_EQ(r.exitCode, 2);
    ASSERT_EQ(lines(r.err).size(), 1u) << r.err;
    // The zero byte has to come out as the four characters \x00, not raw, and the rest of the word
    // has to stay in front of it.
    EXPECT_NE(r.err.find("unknown command 'jump\\x00'"), std::string::npos) << r.err;
}

TEST(Runner, AScriptSavedWithAByteOrderMarkPlays) {
    const ScratchDir dir = scratch("bom");
    // The first three bytes are UTF-8's byte order mark. A hex escape runs on for as long as hex
    // digits follow; the last one ends here because w is none, whereas a command starting with a
    // to f would be swallowed by it.
    writeText(dir / "s.script", "\xEF\xBB\xBFwait 0.5\nshot a.png\n");
    const RunResult r = runClinicDay(
        {"--headless", "--resources", resourceDir(), "--writable", (dir / "w").string(), "--script", "s.script"}, dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "a.png"));
}

TEST(Runner, AnEventLogThatCannotBeWrittenInFullFailsTheRun) {
    const ScratchDir dir = scratch("full-disk");
    writeText(dir / "s.script", "wait 1\n");
    // /dev/full can be opened for writing, but a write to it fails with ENOSPC, so the trouble
    // shows only once the run is under way: exit code 1, not the 2 of a refused start.
    const RunResult r = runClinicDay({"--headless", "--resources", resourceDir(), "--writable", (dir / "w").string(),
                                      "--script", "s.script", "--events", "/dev/full"},
                                     dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("could not be written in full"), std::string::npos) << r.err;
}

TEST(Runner, ATerminatedRunEndsAs143WithItsLogWhole) {
    const ScratchDir dir = scratch("sigterm");
    // Days of game time: undrawn frames are quick, and the run must still be going when the signal comes.
    std::string days;
    // A thousand waits of 3600 seconds, the most one wait takes, are 3.6 million seconds or 216
    // million frames at 60 a second, against one real second before the signal.
    for (int hour = 0; hour < 1000; ++hour) days += "wait 3600\n";
    writeText(dir / "s.script", days);
    const RunResult r = runClinicDayThenSignal({"--headless", "--resources", resourceDir(), "--writable",
                                                (dir / "w").string(), "--script", "s.script", "--events", "e.jsonl"},
                                               dir, SIGTERM, 1.0);
    // 143 is 128 + 15, SIGTERM's number. runClinicDayThenSignal gives an exit code only for a
    // program that exits, so the signal has to be caught and the run ended in order; a process
    // killed outright gives -1.
    EXPECT_EQ(r.exitCode, 143) << r.err;
    const auto logLines = lines(readText(dir / "e.jsonl"));
    ASSERT_FALSE(logLines.empty());
    for (const auto& line : logLines) {
        json_t* o = json_loads(line.c_str(), 0, nullptr);
        EXPECT_NE(o, nullptr) << line;
        json_decref(o);
    }
}

TEST(Runner, TheMoreAppsFlagIsTheLinkTheMainMenuSends) {
    const ScratchDir dir = scratch("more-apps");
    // Seed 1's first question is 30 + 15, its answers 47, 45, 35 left to right.
    writeText(dir / "s.script", "wait 1\ntap 140 90\nwait 0.1\ntap 320 350\nwait 0.1\n");
    // No --seed is passed, so the second tap relies on the default one asking this question; 45 is
    // the middle answer, at x 320.
    const RunResult r = runClinicDay({"--headless", "--resources", resourceDir(), "--writable", (dir / "w").string(),
                                      "--script", "s.script", "--events", "e.jsonl", "--more-apps",
                                      "https://example.org/our-apps"},
                                     dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    int sent = 0;
    for (const auto& line : lines(readText(dir / "e.jsonl")))
        if (line.find("\"event\":\"send\"") != std::string::npos && line.find("loadMoreApp") != std::string::npos) {
            ++sent;
            EXPECT_NE(line.find("https://example.org/our-apps"), std::string::npos) << line;
        }
    EXPECT_EQ(sent, 1);
}

TEST(Runner, VersionNamesTheProgramAndExitsCleanly) {
    const RunResult r = runClinicDay({"--version"}, scratch("version"));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.rfind("clinic-day ", 0), 0u) << r.out;
    EXPECT_EQ(lines(r.out).size(), 1u) << r.out;
}

TEST(Runner, FlagsTakeTheirValueAfterAnEqualsSignToo) {
    const ScratchDir dir = scratch("equals");
    writeText(dir / "s.script", "wait 0.5\nshot small.png\n");
    const RunResult r = runClinicDay({"--headless", "--size=320x480", "--resources=" + resourceDir(),
                                      "--writable=" + (dir / "w").string(), "--script=s.script",
                                      "--events=e.jsonl", "--seed=9"},
                                     dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "e.jsonl"));
    EXPECT_TRUE(fs::exists(dir / "small.png"));
    EXPECT_TRUE(fs::is_directory(dir / "w"));
}

TEST(Runner, AShotOrTreeThatCannotBeWrittenFailsNamingTheLine) {
    const ScratchDir dir = scratch("unwritable-shot");
    writeText(dir / "s.script", "wait 0.1\nshot no/such/dir/a.png\n");
    const RunResult r = runClinicDay({"--headless", "--resources", resourceDir(), "--writable",
                                      (dir / "w").string(), "--script", "s.script"},
                                     dir);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "no"));
}

TEST(Runner, AShotIsThePictureAtTheOutputSize) {
    const ScratchDir dir = scratch("shot-size");
    writeText(dir / "s.script", "wait 0.5\nshot small.png\n");
    const RunResult r = runClinicDay({"--headless", "--size", "320x480", "--resources", resourceDir(),
                                      "--writable", (dir / "w").string(), "--script", "s.script"},
                                     dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string png = readText(dir / "small.png");
    ASSERT_GT(png.size(), 24u);
    // PNG stores numbers with the high byte first. The casts matter: 480 is 00 00 01 E0, and E0 in
    // a signed char is -32, whose sign bits would cover the 01 when the bytes are joined.
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // The 8-byte signature, then the first chunk's length and type of 4 bytes each, put the width
    // at byte 16 and the height at byte 20.
    EXPECT_EQ(be32(16), 320u);
    EXPECT_EQ(be32(20), 480u);
}

}  // namespace

// Where SDL finds no display it falls back to drivers that draw nowhere: the
// window would play for ever unseen, so the runner says why and stops. (The
// runner's tests run it on SDL's dummy driver.)
TEST(Runner, WithNoDisplayTheWindowIsRefusedInOneLine) {
    const ScratchDir dir = scratch("no-display");
    const RunResult r = runClinicDay({"--resources", resourceDir(), "--writable", (dir / "w").string()}, dir);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "clinic-day: no display: set DISPLAY, or play a script with --headless\n");
    EXPECT_FALSE(fs::exists(dir / "w" / "settings.txt")) << "refused before anything ran";
}

namespace {

// The grown-ups' gate as a script sees it in a node tree: the sum's two
// numbers (nodes tagged with their value) and where to tap each answer.
struct GateInTree {
    int sum = 0;
    std::vector<std::pair<int, std::pair<double, double>>> answers;  // value, centre
};

// Goes down the tree depth first and fills `out` at a GrownUpGate, so with several the last one
// met stays; below a gate it does not look for another. Jansson's getters accept null, and a
// missing "children" has size 0, which ends the recursion.
void findGate(json_t* node, std::optional<GateInTree>& out) {
    const char* type = json_string_value(json_object_get(node, "type"));
    if (type && std::string(type) == "GrownUpGate") {
        GateInTree gate;
        // A std::function, because the lambda calls itself and needs a name for that. Answers are
        // collected at any depth. The box is read as x, y, width and height: [100, 200, 40, 60]
        // gives the centre 120, 230.
        std::function<void(json_t*)> walk = [&](json_t* n) {
            const char* picture = json_string_value(json_object_get(n, "picture"));
            const auto tag = json_integer_value(json_object_get(n, "tag"));
            json_t* box = json_object_get(n, "box");
            if (picture && std::string(picture) == "grownUps/buttons/answer.png")
                gate.answers.push_back({static_cast<int>(tag),
                                        {json_number_value(json_array_get(box, 0)) + json_number_value(json_array_get(box, 2)) / 2,
                                         json_number_value(json_array_get(box, 1)) + json_number_value(json_array_get(box, 3)) / 2}});
            json_t* kids = json_object_get(n, "children");
            for (std::size_t i = 0; i < json_array_size(kids); ++i) walk(json_array_get(kids, i));
        };
        // The question's numbers are the card's own children; the answers sit in its menu.
        json_t* kids = json_object_get(node, "children");
        // Only direct children of type "Node" add to the sum: with tags 30 and 15 it is 45, and a
        // Node without a tag adds 0. Every child is walked too, so that answers further down are
        // found.
        for (std::size_t i = 0; i < json_array_size(kids); ++i) {
            json_t* child = json_array_get(kids, i);
            const char* t = json_string_value(json_object_get(child, "type"));
            if (t && std::string(t) == "Node") gate.sum += static_cast<int>(json_integer_value(json_object_get(child, "tag")));
            walk(child);
        }
        out = gate;
        return;
    }
    json_t* kids = json_object_get(node, "children");
    for (std::size_t i = 0; i < json_array_size(kids); ++i) findGate(json_array_get(kids, i), out);
}

std::optional<GateInTree> gateIn(const std::filesystem::path& tree) {
    // An unreadable file and a tree with no gate give the same empty result. The gate holds plain
    // numbers, so it outlives the tree freed here.
    json_t* root = json_load_file(tree.c_str(), 0, nullptr);
    std::optional<GateInTree> gate;
    if (root) findGate(root, gate);
    json_decref(root);
    return gate;
}

// "tap X Y" on the gate's right answer, or on a wrong one.
std::string tapAnswer(const GateInTree& gate, bool right) {
    // For a sum of 45 and answers 47, 45, 35, the right answer is the second, and the wrong one
    // picked is 47, the first that does not match.
    for (const auto& [value, at] : gate.answers)
        if ((value == gate.sum) == right)
            return "tap " + std::to_string(at.first) + " " + std::to_string(at.second) + "\n";
    return "";
}

}  // namespace

// A script answers the gate as a grown-up would, from what the tree shows:
// a wrong answer sends nothing, the right one sends the link once; past the
// padlock's gate, the corner's switches write the three stored keys, and the
// next start plays neither the tune nor the welcome.
TEST(Runner, AScriptPassesTheGrownUpsGateFromTheTreeAndTheCornersSwitchesLast) {
    const ScratchDir dir = scratch("grown-ups");
    // Every call writes the whole script and starts the program afresh, but in the same folder, so
    // the settings in "w" carry over from one run to the next.
    const auto play = [&](const std::string& script) {
        writeText(dir / "s.script", script);
        return runClinicDay({"--headless", "--host", "manual", "--resources", resourceDir(), "--writable",
                             (dir / "w").string(), "--script", "s.script", "--events", "e.jsonl"},
                            dir);
    };
    const auto sent = [&](const std::string& name) {
        int n = 0;
        for (const auto& line : lines(readText(dir / "e.jsonl")))
            n += line.find("\"event\":\"send\"") != std::string::npos && line.find(name) != std::string::npos;
        return n;
    };
    // Each question depends on those before it (one seeded source), so the
    // script grows a step at a time, each run reading the tree of the last.
    std::string script = "wait 1\ntap 140 90\ntree gate.json\n";
    ASSERT_EQ(play(script).exitCode, 0);
    auto gate = gateIn(dir / "gate.json");
    ASSERT_TRUE(gate.has_value()) << "the gate's panel is in the tree";
    ASSERT_EQ(gate->answers.size(), 3u);
    // The wrong answer closes the panel, which after.json records; the tap at 140 90 then opens a
    // second one with a new question, and gate.json is written over with it.
    script += tapAnswer(*gate, false) + "wait 0.1\ntree after.json\ntap 140 90\ntree gate.json\n";
    ASSERT_EQ(play(script).exitCode, 0);
    EXPECT_EQ(sent("loadMoreApp"), 0) << "a wrong answer sends nothing";
    EXPECT_FALSE(gateIn(dir / "after.json").has_value()) << "and takes the panel away";
    gate = gateIn(dir / "gate.json");
    ASSERT_TRUE(gate.has_value());

    // This answers the second question. The tap at 590 910 opens the padlock's gate, a third
    // question, which the next step reads from gate.json.
    script += tapAnswer(*gate, true) + "wait 0.1\ntap 590 910\ntree gate.json\n";
    ASSERT_EQ(play(script).exitCode, 0);
    EXPECT_EQ(sent("loadMoreApp"), 1) << "the right answer sends the link once";
    gate = gateIn(dir / "gate.json");
    ASSERT_TRUE(gate.has_value()) << "the padlock's gate";

    // The corner's three switches, left to right: the music's, the effects', the voice's.
    script += tapAnswer(*gate, true) + "wait 0.1\ntap 150 560\ntap 320 560\ntap 490 560\nwait 0.1\n";
    // The earlier runs used the same folder; with their file gone, the settings read below can
    // only have been stored by this run.
    fs::remove(dir / "w" / "settings.txt");
    ASSERT_EQ(play(script).exitCode, 0);
    // The count stays at 1 although two gates were passed: the padlock's sends no link.
    EXPECT_EQ(sent("loadMoreApp"), 1);
    const std::string settings = readText(dir / "w" / "settings.txt");
    EXPECT_NE(settings.find("isMuteOnOff\tb:true"), std::string::npos) << settings;
    EXPECT_NE(settings.find("isSoundMute\tb:true"), std::string::npos) << settings;
    EXPECT_NE(settings.find("isVoiceMute\tb:true"), std::string::npos) << settings;

    // The next start honours them.
    ASSERT_EQ(play("wait 3\n").exitCode, 0);
    // Only the script was replaced for this run; settings.txt stayed, and that is what keeps this
    // start quiet.
    const std::string log = readText(dir / "e.jsonl");
    EXPECT_EQ(log.find("\"event\":\"music\""), std::string::npos) << log;
    EXPECT_EQ(log.find("welcome.mp3"), std::string::npos) << log;
}

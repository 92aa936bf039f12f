// Bad inputs through the real program, one table: a broken install, a full
// disk under a shot, a tree or the photo, a gallery that is not a folder, a
// damaged settings store, host answers at the wrong moment and host texts
// that are not JSON. For each: how the run ends, what it says, and that
// nothing was lost or left half-written.
#include <cstdlib>
#include <gtest/gtest.h>
#include <jansson.h>

#include <filesystem>
#include <fstream>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "RunnerProcess.h"
#include "tests/support/Scratch.h"

namespace fs = std::filesystem;

namespace {

// A file of the linked pack replaced by bytes of the case's own.
void replaceInPack(const fs::path& pack, const std::string& name, const std::string& bytes) {
    fs::remove(pack / name);
    writeText(pack / name, bytes);
}

std::string firstBytes(const std::string& name, std::size_t n) {
    return readText(fs::path(resourceDir()) / name).substr(0, n);
}

// A PNG's signature and header for a picture of w × h, and the file's end.
std::string pngClaiming(unsigned w, unsigned h) {
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (unsigned v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((v >> shift) & 0xff);
    png += std::string("\x08\x06\0\0\0\0\0\0\0", 9);
    png += std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    return png;
}

std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

bool everyLineIsJson(const std::string& text, std::string& bad) {
    for (const auto& line : lines(text)) {
        json_t* o = json_loads(line.c_str(), 0, nullptr);
        json_decref(o);
        if (!o) {
            bad = line;
            return false;
        }
    }
    return true;
}

const std::string kStore = "clinic-day settings 1\nisSoundMute\tb:true\nlevel3\tb:true\n";
const std::string kAnswer = R"(host {"calling_method_name":"returnFromAD"})";

struct BadInput {
    const char* name;
    // Lays out the case: the pack, the writable folder, the gallery; returns extra flags.
    std::function<std::vector<std::string>(const fs::path& dir)> prepare;
    std::string script;          // "" plays tools/scripts/level6.txt
    std::size_t diskBytes = 0;   // files may not grow past this (0: no limit)
    int exitCode = 0;
    const char* stderrSays = "";  // part of stderr, "" for nothing asked
    const char* logSays = "";     // part of the event log, "" for nothing asked
    // What must be kept, and what must not be there, once the run is over.
    std::function<void(const fs::path& dir)> kept;
    // A second game on the same writable folder, in a window (so its script
    // keeps real time): it reads the store before this one starts and writes
    // after this one is done. "" for none.
    const char* otherGame = "";
};

void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

std::vector<std::string> brokenPack(const fs::path& dir, const std::string& name, const std::string& bytes,
                                    bool remove = false) {
    linkPack(dir / "pack");
    if (remove) fs::remove(dir / "pack" / name);
    else replaceInPack(dir / "pack", name, bytes);
    return {"--resources", (dir / "pack").string()};
}

// A refused install runs nothing: no event log, and the store as it was.
void nothingRan(const fs::path& dir) {
    EXPECT_FALSE(fs::exists(dir / "e.jsonl"));
    EXPECT_EQ(readText(dir / "w" / "settings.txt"), kStore);
}

void noHalfFiles(const fs::path& dir) {
    for (const fs::path& folder : {dir, dir / "w", dir / "g"})
        for (const auto& name : filesIn(folder))
            EXPECT_EQ(name.find(".part-"), std::string::npos) << folder / name;
}

const char* const kOtherGame = "wait 6\nsetting otherGame true\nwait 0.5\n";

void bothGamesKept(const fs::path& d) {
    const std::string now = readText(d / "w" / "settings.txt");
    for (const char* kept : {"isSoundMute\tb:true", "level3\tb:true", "isMuteOnOff\tb:true", "otherGame\tb:true"})
        EXPECT_NE(now.find(kept), std::string::npos) << kept << " in\n" << now;
}

// Outputs refused before anything runs: the file named keeps what it had.
std::function<void(const fs::path&)> untouched(const std::string& name, const std::string& bytes) {
    return [name, bytes](const fs::path& d) {
        EXPECT_EQ(readText(d / name), bytes) << name;
        EXPECT_FALSE(fs::exists(d / "e.jsonl"));
    };
}

// A row leaves the fields it does not need (a second game) at their defaults.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
const BadInput kBadInputs[] = {
    {"pack_picture_missing", [](const fs::path& d) { return brokenPack(d, "scene1/bg.png", "", true); },
     "wait 1\n", 0, 2, "scene1/bg.png is missing", "", nothingRan},
    {"pack_picture_empty", [](const fs::path& d) { return brokenPack(d, "scene1/bg.png", ""); }, "wait 1\n", 0, 2,
     "scene1/bg.png is empty", "", nothingRan},
    {"pack_picture_cut_short",
     [](const fs::path& d) { return brokenPack(d, "mainMenu/bg1.png", firstBytes("mainMenu/bg1.png", 3000)); },
     "wait 1\n", 0, 2, "mainMenu/bg1.png is cut short", "", nothingRan},
    {"pack_picture_too_large", [](const fs::path& d) { return brokenPack(d, "AdLoad.png", pngClaiming(20000, 960)); },
     "wait 1\n", 0, 2, "AdLoad.png is too large (20000 x 960, at most 16384 x 16384)", "", nothingRan},
    {"pack_picture_not_a_png", [](const fs::path& d) { return brokenPack(d, "back_btn.png", "<html>not here</html>"); },
     "wait 1\n", 0, 2, "back_btn.png is not a PNG", "", nothingRan},
    {"pack_sound_missing", [](const fs::path& d) { return brokenPack(d, "sounds/bg.mp3", "", true); }, "wait 1\n", 0,
     2, "sounds/bg.mp3 is missing", "", nothingRan},
    {"pack_sound_not_an_mp3", [](const fs::path& d) { return brokenPack(d, "sounds/bg.mp3", "RIFF....WAVE"); },
     "wait 1\n", 0, 2, "sounds/bg.mp3 is not an MP3", "", nothingRan},
    {"pack_manifest_unreadable", [](const fs::path& d) { return brokenPack(d, "manifest.json", "{\"pictures\": ["); },
     "wait 1\n", 0, 2, "manifest.json cannot be read", "", nothingRan},
    // A full disk: the shot or tree is refused whole, and the run says so.
    {"shot_on_a_full_disk", nullptr, "wait 0.5\nshot a.png\n", 64 << 10, 1, "line 2: cannot write a.png", "",
     [](const fs::path& d) {
         EXPECT_FALSE(fs::exists(d / "a.png"));
         noHalfFiles(d);
     }},
    {"tree_on_a_full_disk", nullptr, "wait 0.5\ntree t.json\n", 4 << 10, 1, "line 2: cannot write t.json", "",
     [](const fs::path& d) {
         EXPECT_FALSE(fs::exists(d / "t.json"));
         for (const auto& name : filesIn(d)) EXPECT_EQ(name.find("t.json."), std::string::npos) << name;
     }},
    // The photo on a full disk: the capture reports failure and the level
    // gives itself back; no photo, half or whole, in the writable folder or the gallery.
    {"photo_on_a_full_disk", nullptr, "", 64 << 10, 0, "", "\"event\":\"capture\",", [](const fs::path& d) {
         EXPECT_NE(readText(d / "e.jsonl").find("\"ok\":false"), std::string::npos);
         EXPECT_EQ(readText(d / "e.jsonl").find("\"ok\":true"), std::string::npos);
         EXPECT_FALSE(fs::exists(d / "w" / "GalleryImageName.png"));
         EXPECT_TRUE(filesIn(d / "g").empty());
         noHalfFiles(d);
     }},
    // The photo's name taken by a folder: the capture cannot be put in place.
    {"photo_name_taken_by_a_folder",
     [](const fs::path& d) {
         fs::create_directories(d / "w" / "GalleryImageName.png");
         return std::vector<std::string>{};
     },
     "", 0, 0, "", "\"ok\":false", [](const fs::path& d) {
         EXPECT_TRUE(fs::is_directory(d / "w" / "GalleryImageName.png"));
         EXPECT_TRUE(fs::is_empty(d / "w" / "GalleryImageName.png"));
         EXPECT_TRUE(filesIn(d / "g").empty());
         noHalfFiles(d);
     }},
    // A gallery that cannot be a folder: the host says so; the game's own photo is kept.
    {"gallery_is_a_file",
     [](const fs::path& d) {
         writeText(d / "gallery-file", "mine");
         return std::vector<std::string>{"--gallery", (d / "gallery-file").string()};
     },
     "", 0, 0, "", "save photo: could not write into", [](const fs::path& d) {
         EXPECT_EQ(readText(d / "gallery-file"), "mine");
         EXPECT_TRUE(fs::is_regular_file(d / "w" / "GalleryImageName.png"));
     }},
    // A damaged store: the rest is read, the original kept aside, the game plays.
    {"settings_store_damaged",
     [](const fs::path& d) {
         writeText(d / "w" / "settings.txt", kStore + "broken line\n");
         return std::vector<std::string>{};
     },
     "wait 1\nsetting isMuteOnOff true\n", 0, 0, "", "1 damaged line", [](const fs::path& d) {
         EXPECT_EQ(readText(d / "w" / "settings.txt.damaged"), kStore + "broken line\n");
         const std::string now = readText(d / "w" / "settings.txt");
         for (const char* kept : {"isSoundMute\tb:true", "level3\tb:true", "isMuteOnOff\tb:true"})
             EXPECT_NE(now.find(kept), std::string::npos) << kept;
     }},
    // Answers where there is no overlay, twice, and late: one overlay, taken down once.
    {"advert_answers_at_the_wrong_moments", nullptr,
     kAnswer + "  # the main menu has no overlay\nwait 2\ntap 116 562\nwait 1.5\n" + kAnswer + "\n" + kAnswer +
         "  # twice\nwait 0.5\n" + kAnswer + "  # late\nwait 0.5\ntree t.json\n",
     0, 0, "", "// ad Show remove from parent //", [](const fs::path& d) {
         const std::string log = readText(d / "e.jsonl");
         std::size_t removed = 0;
         for (const auto& line : lines(log)) removed += line.find("remove from parent") != std::string::npos;
         EXPECT_EQ(removed, 1u) << log;
         const std::string tree = readText(d / "t.json");
         EXPECT_NE(tree.find("GamePlaySceneSelection"), std::string::npos);
         EXPECT_EQ(tree.find("AdLoad.png"), std::string::npos) << "the overlay is down";
     }},
    // Host texts that are no JSON, or too deep, or not UTF-8: ignored, and the log stays JSON.
    {"host_texts_that_are_not_json", nullptr,
     "host {\"calling_method_name\":\"\xff\xfe\"}\nhost \xc3\x28\nhost " + std::string(5000, '[') +
         "\nhost {\"calling_method_name\":\"returnFromAD\\ud800\"}\nwait 0.5\n",
     0, 0, "", "\"event\":\"receive\"", nullptr},
    // Outputs that would land on a family's files, or on the script played.
    {"events_onto_the_settings_store",
     [](const fs::path&) { return std::vector<std::string>{"--events", "w/settings.txt"}; }, "wait 1\n", 0, 2,
     "the event log 'w/settings.txt' would overwrite the settings store", "", untouched("w/settings.txt", kStore)},
    {"events_onto_a_photo_in_the_gallery",
     [](const fs::path& d) {
         fs::create_directories(d / "g");
         writeText(d / "g" / "Clinic Day 1.png", "a child's photo");
         return std::vector<std::string>{"--events", "./g/../g/Clinic Day 1.png"};
     },
     "wait 1\n", 0, 2, "would write into the gallery", "", untouched("g/Clinic Day 1.png", "a child's photo")},
    {"shot_onto_the_script", nullptr, "wait 0.5\nshot ./s.script\n", 0, 2,
     "s.script:2: shot './s.script' would overwrite the script", "",
     untouched("s.script", "wait 0.5\nshot ./s.script\n")},
    {"tree_onto_a_link_to_the_store",
     [](const fs::path& d) {
         fs::create_symlink(d / "w" / "settings.txt", d / "store-link");
         return std::vector<std::string>{};
     },
     "wait 0.5\ntree store-link\n", 0, 2, "s.script:2: tree 'store-link' would overwrite the settings store", "",
     untouched("w/settings.txt", kStore)},
    {"shot_into_the_pack",
     [](const fs::path& d) {
         linkPack(d / "pack");
         return std::vector<std::string>{"--resources", (d / "pack").string()};
     },
     "wait 0.5\nshot pack/scene1/new.png\n", 0, 2, "would write into the resource pack", "",
     [](const fs::path& d) { EXPECT_FALSE(fs::exists(d / "pack" / "scene1" / "new.png")); }},
    // Two games on one folder: each keeps the other's change.
    {"two_games_share_the_store", nullptr, "wait 0.5\nsetting isMuteOnOff true\nwait 0.5\n", 0, 0, "", "", bothGamesKept,
     kOtherGame},
    // Damaged a second time: the first original is still there.
    {"settings_store_damaged_twice",
     [](const fs::path& d) {
         writeText(d / "w" / "settings.txt.damaged", "the first damage");
         writeText(d / "w" / "settings.txt", kStore + "second damage\n");
         return std::vector<std::string>{};
     },
     "wait 0.5\nsetting isMuteOnOff true\n", 0, 0, "", "settings.txt.damaged-2", [](const fs::path& d) {
         EXPECT_EQ(readText(d / "w" / "settings.txt.damaged"), "the first damage");
         EXPECT_EQ(readText(d / "w" / "settings.txt.damaged-2"), kStore + "second damage\n");
     }},
    // A store linked in from elsewhere stays linked, and the linked file is updated.
    {"settings_store_is_a_link",
     [](const fs::path& d) {
         fs::create_directories(d / "kept-elsewhere");
         writeText(d / "kept-elsewhere" / "settings.txt", kStore);
         fs::remove(d / "w" / "settings.txt");
         fs::create_symlink(d / "kept-elsewhere" / "settings.txt", d / "w" / "settings.txt");
         return std::vector<std::string>{};
     },
     "wait 0.5\nsetting isMuteOnOff true\n", 0, 0, "", "", [](const fs::path& d) {
         EXPECT_TRUE(fs::is_symlink(d / "w" / "settings.txt"));
         EXPECT_NE(readText(d / "kept-elsewhere" / "settings.txt").find("isMuteOnOff\tb:true"), std::string::npos);
     }},
    // Pictures held to their manifest, and their data to what it claims.
    {"pack_picture_larger_than_its_manifest",
     [](const fs::path& d) { return brokenPack(d, "AdLoad.png", pngClaiming(16384, 16384)); }, "wait 1\n", 0, 2,
     "AdLoad.png is 16384 x 16384, the manifest says 640 x 960", "", nothingRan},
    {"pack_picture_data_damaged",
     [](const fs::path& d) { return brokenPack(d, "back_btn.png", damagedPicture("back_btn.png", false)); },
     "wait 1\n", 0, 2, "back_btn.png has a damaged chunk (IDAT, CRC)", "", nothingRan},
    {"pack_picture_data_damaged_under_a_good_crc",
     [](const fs::path& d) { return brokenPack(d, "back_btn.png", damagedPicture("back_btn.png", true)); },
     "wait 1\n", 0, 2, "back_btn.png has damaged image data", "", nothingRan},
    {"pack_picture_of_no_pixels", [](const fs::path& d) { return brokenPack(d, "back_btn.png", pngClaiming(0, 0)); },
     "wait 1\n", 0, 2, "back_btn.png has no pixels (0 x 0)", "", nothingRan},
    // What the runner says of a script or flag it cannot take.
    {"script_with_carriage_return_line_ends", nullptr, "wait 1\rsetting isMuteOnOff true\r", 0, 2,
     "s.script: its lines end in carriage returns only", "", nothingRan},
    {"seed_too_large",
     [](const fs::path&) { return std::vector<std::string>{"--seed", "18446744073709551616"}; }, "wait 1\n", 0, 2,
     "'18446744073709551616' is too large", "", nothingRan},
};
#pragma GCC diagnostic pop

class BadInputs : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputs, EndAsTheTableSaysAndLoseNothing) {
    const BadInput& c = GetParam();
    const ScratchDir dir("bad-input-" + std::string(c.name));
    fs::create_directories(dir / "w");
    if (!fs::exists(dir / "w" / "settings.txt")) writeText(dir / "w" / "settings.txt", kStore);
    std::vector<std::string> extra = c.prepare ? c.prepare(dir) : std::vector<std::string>{};
    if (!fs::exists(dir / "w" / "settings.txt")) writeText(dir / "w" / "settings.txt", kStore);
    std::vector<std::string> args = {"--headless", "--host", "manual", "--writable", (dir / "w").string(),
                                     "--gallery", (dir / "g").string(), "--events", "e.jsonl"};
    if (c.script.empty()) {
        args.insert(args.end(), {"--script", (testFile("../../tools/scripts/level6.txt")).string()});
    } else {
        writeText(dir / "s.script", c.script);
        args.insert(args.end(), {"--script", "s.script"});
    }
    bool ownPack = false;
    for (const auto& a : extra) ownPack = ownPack || a == "--resources";
    if (!ownPack) args.insert(args.end(), {"--resources", resourceDir()});
    args.insert(args.end(), extra.begin(), extra.end());

    std::thread other;
    if (*c.otherGame && std::system("command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "the second game plays in a window, on an Xvfb display of its own: none here";
    if (*c.otherGame) {
        // From a folder of its own: each run keeps its output beside it.
        fs::create_directories(dir / "other");
        writeText(dir / "other" / "s.script", c.otherGame);
        // In software: the second game is there for its store, not its drawing, and
        // a window on the GPU leaves Mesa's memory for LeakSanitizer to report.
        std::vector<std::string> otherArgs = {"--writable", (dir / "w").string(), "--gallery", (dir / "g").string(),
                                              "--resources", resourceDir(), "--host", "manual", "--software",
                                              "--events", "e.jsonl", "--script", "s.script"};
        other = std::thread([otherArgs, folder = dir / "other"] {
            const RunResult o = runClinicDayOnADisplay(otherArgs, folder);
            EXPECT_EQ(o.exitCode, 0) << o.err;
        });
        // It has read the store once its first scene is up.
        for (int i = 0; i < 400 && readText(dir / "other" / "e.jsonl").find("\"scene\"") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    const RunResult r = c.diskBytes ? runClinicDayOnAFullDisk(args, dir, c.diskBytes) : runClinicDay(args, dir);
    if (other.joinable()) other.join();
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    if (*c.stderrSays) {
        EXPECT_NE(r.err.find(c.stderrSays), std::string::npos) << r.err;
        EXPECT_EQ(lines(r.err).back().rfind("clinic-day: ", 0), 0u) << r.err;
    }
    if (fs::exists(dir / "e.jsonl")) {
        const std::string log = readText(dir / "e.jsonl");
        std::string bad;
        EXPECT_TRUE(everyLineIsJson(log, bad)) << bad;
        if (*c.logSays) {
            EXPECT_NE(log.find(c.logSays), std::string::npos) << log;
        }
    } else {
        EXPECT_STREQ(c.logSays, "") << "no event log";
    }
    if (c.kept) c.kept(dir);
}

INSTANTIATE_TEST_SUITE_P(Runner, BadInputs, ::testing::ValuesIn(kBadInputs),
                         [](const ::testing::TestParamInfo<BadInput>& p) { return std::string(p.param.name); });

}  // namespace

// The advert road as a child meets it, played by the real program with the
// host answering by hand: the level map opens under the loading picture with
// its arrow dead, and only the host's "returnFromAD" gives the map back.
#include <gtest/gtest.h>

#include <jansson.h>

#include <functional>

#include "RunnerProcess.h"
#include "tests/support/Scratch.h"

namespace fs = std::filesystem;

namespace {

// Plays a scripted run of the real program, then judges it from what it left on disk: an event log
// with one JSON object per line, and node tree dumps. The log becomes a vector of Event in file
// order, so the order of things is checked by comparing indexes from indexOf. Each dump is held by
// a Tree, whose searches return pointers into it that last only as long as the Tree does. The test
// first fixes the order of advert, map and answer, then looks at the dumps for the overlay and the
// arrow.
struct Event {
    double t = 0;
    std::string event, text, name;
};

// A line that does not parse fails the test but is skipped, so reading goes on and indexes count
// only the parsed lines. A missing field stays 0 or empty.
std::vector<Event> readLog(const fs::path& file) {
    std::vector<Event> out;
    for (const std::string& line : lines(readText(file))) {
        json_t* o = json_loads(line.c_str(), 0, nullptr);
        if (!o) {
            ADD_FAILURE() << "not JSON: " << line;
            continue;
        }
        Event e;
        e.t = json_number_value(json_object_get(o, "t"));
        // Jansson gives null for a missing or non-string value, and a std::string must not be
        // built from null.
        auto str = [&](const char* key) {
            const char* s = json_string_value(json_object_get(o, key));
            return std::string(s ? s : "");
        };
        e.event = str("event");
        e.text = str("text");
        e.name = str("name");
        out.push_back(e);
        // The strings were copied into e first; what json_string_value returned dies with the
        // object.
        json_decref(o);
    }
    return out;
}

// Owns a parsed node tree.
struct Tree {
    // EXPECT does not stop the test, so root may stay null; find then returns null and the
    // destructor's json_decref accepts it.
    explicit Tree(const fs::path& file) {
        json_error_t error;
        root = json_load_file(file.c_str(), 0, &error);
        EXPECT_NE(root, nullptr) << file << ": " << error.text;
    }
    ~Tree() { json_decref(root); }
    // A copy would release the same root twice.
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    // The first node, depth first, for which `match` holds; null if none.
    const json_t* find(const std::function<bool(const json_t*)>& match) const {
        // A std::function rather than auto, because the lambda has to call itself by name.
        std::function<const json_t*(const json_t*)> walk = [&](const json_t* node) -> const json_t* {
            if (!node) return nullptr;
            if (match(node)) return node;
            const json_t* kids = json_object_get(node, "children");
            // A node without children gives a null array of size 0, which ends the walk there.
            for (std::size_t i = 0; i < json_array_size(kids); ++i)
                if (const json_t* hit = walk(json_array_get(kids, i))) return hit;
            return nullptr;
        };
        return walk(root);
    }
    const json_t* picture(const std::string& path) const {
        return find([&](const json_t* n) {
            const char* p = json_string_value(json_object_get(n, "picture"));
            return p && path == p;
        });
    }
    // The menu holding a button of this picture.
    const json_t* menuOf(const std::string& buttonPicture) const {
        // Only direct children count: a button nested deeper does not make the outer Menu match.
        return find([&](const json_t* n) {
            if (std::string(json_string_value(json_object_get(n, "type"))) != "Menu") return false;
            const json_t* kids = json_object_get(n, "children");
            for (std::size_t i = 0; i < json_array_size(kids); ++i) {
                const char* p = json_string_value(json_object_get(json_array_get(kids, i), "picture"));
                if (p && buttonPicture == p) return true;
            }
            return false;
        });
    }
    json_t* root = nullptr;
};

bool flag(const json_t* node, const char* key) { return json_is_true(json_object_get(node, key)); }

std::vector<double> box(const json_t* node) {
    std::vector<double> out;
    const json_t* b = json_object_get(node, "box");
    for (std::size_t i = 0; i < json_array_size(b); ++i) out.push_back(json_number_value(json_array_get(b, i)));
    return out;
}

// Returns log.size() when nothing matches, so a caller must check the result against the size
// before using it as an index.
std::size_t indexOf(const std::vector<Event>& log, const std::function<bool(const Event&)>& match,
                    std::size_t from = 0) {
    for (std::size_t i = from; i < log.size(); ++i)
        if (match(log[i])) return i;
    return log.size();
}

TEST(AdvertOverlay, TheMapWaitsUnderTheLoadingPictureUntilTheHostAnswers) {
    const ScratchDir dir("runner-advert");
    const RunResult r = runClinicDay({"--headless", "--host", "manual", "--resources", resourceDir(), "--writable",
                                      (dir / "w").string(), "--script", testFile("advert_overlay.script").string(),
                                      "--events", "events.jsonl"},
                                     dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<Event> log = readLog(dir / "events.jsonl");
    const std::size_t end = log.size();

    // Play: the map is built, which puts the overlay up and asks the host for an advert.
    const std::size_t adShow = indexOf(log, [](const Event& e) { return e.event == "log" && e.text == "ad Show"; });
    ASSERT_LT(adShow, end) << "no \"ad Show\"";
    // The sent message is JSON held as a string inside the log's JSON, so it is parsed a second
    // time. A text that does not parse simply does not match.
    const std::size_t send = indexOf(log, [](const Event& e) {
        if (e.event != "send") return false;
        json_t* o = json_loads(e.text.c_str(), 0, nullptr);
        const char* name = json_string_value(json_object_get(o, "calling_method_name"));
        const bool interstitial = name && std::string(name) == "loadAdMobInterstitial";
        json_decref(o);
        return interstitial;
    });
    ASSERT_LT(send, end) << "no loadAdMobInterstitial sent";
    const std::size_t mapScene =
        indexOf(log, [](const Event& e) { return e.event == "scene" && e.name == "GamePlaySceneSelection"; });
    ASSERT_LT(mapScene, end);
    EXPECT_LT(adShow, mapScene) << "the overlay is part of building the map";
    EXPECT_LT(send, mapScene);

    // Nothing answers by itself: only the script's host line comes back in.
    const std::size_t receive = indexOf(log, [](const Event& e) { return e.event == "receive"; });
    ASSERT_LT(receive, end);
    // This is the first receive in the log, so a match also shows that no other host message came
    // before it.
    EXPECT_EQ(log[receive].text, R"({"calling_method_name":"returnFromAD"})");
    EXPECT_GT(receive, send);
    EXPECT_GT(log[receive].t, 3.0) << "the answer came before the script gave it";
    const std::size_t removed = indexOf(
        log, [](const Event& e) { return e.event == "log" && e.text == "// ad Show remove from parent //"; });
    ASSERT_LT(removed, end);
    EXPECT_GT(removed, receive);

    // While the overlay is up: the picture covers the map and the arrow is locked.
    for (const char* name : {"overlay.json", "still_locked.json"}) {
        SCOPED_TRACE(name);
        Tree tree(dir / name);
        const json_t* layer = json_array_get(json_object_get(tree.root, "children"), 0);
        const char* type = json_string_value(json_object_get(layer, "type"));
        EXPECT_STREQ(type, "GamePlaySceneSelection");
        const json_t* overlay = tree.picture("AdLoad.png");
        ASSERT_NE(overlay, nullptr) << "no loading picture";
        EXPECT_TRUE(flag(overlay, "visible"));
        EXPECT_EQ(box(overlay), (std::vector<double>{0, 0, 640, 960})) << "it covers the whole screen";
        const json_t* arrows = tree.menuOf("back_btn.png");
        ASSERT_NE(arrows, nullptr);
        // The lock is read from the menu around the arrow, not from the button itself.
        EXPECT_FALSE(flag(arrows, "enabled"));
    }
    // The tap on the locked arrow led nowhere.
    EXPECT_GT(indexOf(log, [](const Event& e) { return e.event == "scene"; }, mapScene + 1), receive);

    // Answered: the picture is gone and the arrow works again.
    Tree answered(dir / "answered.json");
    // A dump that failed to load would give null here too, but the Tree constructor has already
    // failed the test in that case.
    EXPECT_EQ(answered.picture("AdLoad.png"), nullptr);
    const json_t* arrows = answered.menuOf("back_btn.png");
    ASSERT_NE(arrows, nullptr);
    EXPECT_TRUE(flag(arrows, "enabled"));
    // Searching from after the map keeps an earlier MainMenu event from counting as the way back.
    const std::size_t back =
        indexOf(log, [](const Event& e) { return e.event == "scene" && e.name == "MainMenu"; }, mapScene + 1);
    ASSERT_LT(back, end) << "the unlocked arrow should lead back to the main menu";
    EXPECT_GT(back, removed);
}

}  // namespace

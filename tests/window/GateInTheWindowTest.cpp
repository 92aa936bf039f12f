// The grown-ups' gate in the desktop's window, answered with the pointer as
// a grown-up would: the child presses "more fun" on the main menu, the game
// draws its question over the menu, a wrong answer opens nothing, and the
// right one opens the link (here through a stand-in for xdg-open that notes
// what it was asked to open). The game's log names the question and its
// answers in the order shown, which is how the test knows which is right.
#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "AtTheScreen.h"
#include "tests/support/Scratch.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kLink = "https://example.org/clinic-day-more-fun";
// Where the gate shows its three answers, left to right (design space).
constexpr float kAnswerX[3]{170, 320, 470};
constexpr float kAnswerY = 350;

struct Asked {
    int sum = 0;
    std::vector<int> answers;  // as shown, left to right
};

// The last question the game's log says it asked.
std::optional<Asked> lastAsked(const std::string& log) {
    static const std::regex line(R"(grown-ups' gate: What is (\d+) \+ (\d+)\? \((\d+), (\d+), (\d+)\))");
    std::optional<Asked> asked;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        asked = Asked{std::stoi(m[1]) + std::stoi(m[2]), {std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5])}};
    }
    return asked;
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

using GateInTheWindow = AtTheScreen;

TEST_F(GateInTheWindow, AWrongAnswerOpensNothingAndTheRightOneOpensTheLink) {
    if (std::getenv("SDL_RENDER_DRIVER")) GTEST_SKIP() << "the runner's own window: its default renderer's";
    const ScratchDir scratch("gate-window");
    const fs::path bin = scratch / "bin", opened = scratch / "opened.txt";
    fs::create_directories(bin);
    {
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << opened.string() << "'\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const fs::path err = scratch / "log.txt";
    const char* path = std::getenv("PATH");
    pid_ = startChild({CLINIC_DAY_EXE, "--writable", "w", "--resources", CLINIC_RESOURCE_DIR, "--more-apps", kLink},
                      scratch, {"SDL_AUDIODRIVER=dummy", "PATH=" + bin.string() + ":" + (path ? path : "/usr/bin")}, err);
    ASSERT_GT(pid_, 0);
    const Window game = windowNamed("Clinic Day");
    ASSERT_NE(game, static_cast<Window>(None)) << readText(err);
    // The menu is up and taking touches once it has asked for its banner.
    ASSERT_TRUE(waitFor([&] { return has(readText(err), "host: banner advert"); })) << readText(err);

    // First a wrong answer, then the right one, each to a question of its own.
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right ? "the right answer" : "a wrong answer");
        const std::size_t askedBefore = count(readText(err), "grown-ups' gate: What is");
        click(game, 640, 960, 140, 90);  // "more fun"
        ASSERT_TRUE(waitFor([&] { return count(readText(err), "grown-ups' gate: What is") > askedBefore; }))
            << "no question; the log:\n" << readText(err);
        const std::optional<Asked> asked = lastAsked(readText(err));
        ASSERT_TRUE(asked.has_value()) << readText(err);
        std::size_t pick = 0;
        while (pick < 3 && (asked->answers[pick] == asked->sum) != right) ++pick;
        ASSERT_LT(pick, 3u);

        const std::string before = readText(err);
        click(game, 640, 960, kAnswerX[pick], kAnswerY);
        const std::string outcome = right ? "grown-ups' gate: answered right" : "grown-ups' gate: answered wrong";
        ASSERT_TRUE(waitFor([&] { return count(readText(err), outcome) > count(before, outcome); }))
            << "after answering " << asked->answers[pick] << ": " << readText(err);
        if (right) {
            ASSERT_TRUE(waitFor([&] { return fs::exists(opened) && !readText(opened).empty(); })) << readText(err);
        } else {
            EXPECT_FALSE(has(readText(err), "more apps")) << readText(err);
            EXPECT_FALSE(fs::exists(opened)) << "a wrong answer opened " << readText(opened);
        }
    }
    EXPECT_EQ(count(readText(err), std::string("host: more apps: opening ") + kLink), 1u) << readText(err);
    EXPECT_EQ(readText(opened), std::string(kLink) + "\n") << "what xdg-open was asked to open";

    // The runner ends on the terminate signal as a finished run does.
    kill(pid_, SIGTERM);
    EXPECT_EQ(waitForTheChild(), 128 + SIGTERM) << readText(err);
}

}  // namespace

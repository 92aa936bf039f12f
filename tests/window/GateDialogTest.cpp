// The parental gate in the desktop's window, answered with the pointer as a
// grown-up would: the child presses "more fun" on the main menu, a dialog
// asks a sum with three answers, a wrong answer opens nothing, and the right
// one opens the link (here through a stand-in for xdg-open that notes what it
// was asked to open). The host's log names the question and the answers in
// the order shown, which is how the test knows which button is right.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "AtTheScreen.h"
#include "Pixels.h"
#include "tests/support/Scratch.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kLink = "https://example.org/clinic-day-more-fun";

struct Asked {
    int sum = 0;
    std::vector<int> answers;  // as shown, left to right
};

// The last question the host's log says it asked.
std::optional<Asked> lastAsked(const std::string& log) {
    static const std::regex line(R"(asking a grown-up: What is (\d+) \+ (\d+)\? \((\d+), (\d+), (\d+)\))");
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

struct Point {
    int x = 0, y = 0;
};

// The dialog's buttons, left to right, found as a person finds them: plain
// boxes of one colour, side by side, on the dialog's ground. A row of the
// dialog that crosses them shows as many long runs of one colour other than
// the ground's; their middles, on the middle such row, are where to click.
std::vector<Point> buttonsIn(const engine::Image& dialog, std::size_t expected) {
    constexpr int kShortestButton = 24;
    auto at = [&](int x, int y) {
        const std::uint8_t* p = dialog.rgba.data() + (static_cast<std::size_t>(y) * dialog.width + x) * 4;
        return (p[0] << 16) | (p[1] << 8) | p[2];
    };
    const int ground = at(0, 0);
    std::vector<std::vector<Point>> rows;
    for (int y = 0; y < dialog.height; ++y) {
        std::vector<Point> runs;
        for (int x = 0; x < dialog.width;) {
            const int colour = at(x, y);
            int end = x;
            while (end < dialog.width && at(end, y) == colour) ++end;
            if (colour != ground && end - x >= kShortestButton) runs.push_back({(x + end - 1) / 2, y});
            x = end;
        }
        if (runs.size() == expected) rows.push_back(runs);
    }
    if (rows.empty()) return {};
    return rows[rows.size() / 2];
}

using GateDialog = AtTheScreen;

TEST_F(GateDialog, AWrongAnswerOpensNothingAndTheRightOneOpensTheLink) {
    const ScratchDir scratch("gate-dialog");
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
    std::this_thread::sleep_for(std::chrono::seconds(3));

    // First a wrong answer, then the right one, each to a question of its own.
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right ? "the right answer" : "a wrong answer");
        const std::size_t askedBefore = count(readText(err), "asking a grown-up");
        click(game, 640, 960, 140, 90);  // "more fun"
        const Window dialog = dialogNamed(game, "Ask a grown-up");
        ASSERT_NE(dialog, static_cast<Window>(None)) << "no dialog; the log:\n" << readText(err);
        ASSERT_TRUE(waitFor([&] { return count(readText(err), "asking a grown-up") > askedBefore; })) << readText(err);
        const std::optional<Asked> asked = lastAsked(readText(err));
        ASSERT_TRUE(asked.has_value()) << readText(err);

        engine::Image shown;
        std::vector<Point> buttons;
        ASSERT_TRUE(waitFor([&] {
            buttons = readXWindow(display_, dialog, shown) ? buttonsIn(shown, 3) : std::vector<Point>{};
            return buttons.size() == 3;
        })) << "no three buttons in the dialog";
        std::size_t pick = 0;
        while (pick < 3 && (asked->answers[pick] == asked->sum) != right) ++pick;
        ASSERT_LT(pick, 3u);
        const std::string before = readText(err);
        clickXWindow(display_, dialog, buttons[pick].x, buttons[pick].y);

        const std::string outcome = right ? std::string("more apps: opening ") + kLink
                                          : "more apps: the gate's question was answered wrong, nothing opened";
        ASSERT_TRUE(waitFor([&] { return count(readText(err), outcome) > count(before, outcome); }))
            << "after answering " << asked->answers[pick] << ": " << readText(err);
        EXPECT_TRUE(waitFor([&] { return findXDialog(display_, game, "Ask a grown-up") == None; }))
            << "the dialog stayed up";
        if (!right) {
            EXPECT_FALSE(fs::exists(opened)) << "a wrong answer opened " << readText(opened);
        }
    }
    ASSERT_TRUE(waitFor([&] { return fs::exists(opened) && !readText(opened).empty(); }));
    EXPECT_EQ(readText(opened), std::string(kLink) + "\n") << "what xdg-open was asked to open";

    // The runner ends on the terminate signal as a finished run does.
    kill(pid_, SIGTERM);
    EXPECT_EQ(waitForChild(pid_), 128 + SIGTERM) << readText(err);
    pid_ = -1;
}

}  // namespace

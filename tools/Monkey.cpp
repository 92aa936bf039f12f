/*
 * Plays at random by turning a seeded number stream and the scene's node tree into script lines.
 * Each call of next gathers the buttons and pictures on show afresh, then picks a line by weighted
 * chance; hostText makes the host lines. A held finger or a stay in the background is remembered
 * between calls and narrows what may come next, and the two never hold at once. Choices draw from
 * the one state_, so adding or reordering a draw changes the play after it.
 */
#include "tools/Monkey.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "bridge/HostMessages.h"
#include "engine/core/graph/Menu.h"
#include "engine/core/graph/Node.h"
#include "engine/core/graph/Sprite.h"

namespace runner {

namespace {

struct Spot {
    float x, y;
};

// One hidden parent hides the whole branch, so the climb goes all the way to the top.
bool shown(const engine::Node& node) {
    for (const engine::Node* n = &node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// The content rectangle goes through the world transform, so scaled, turned or nested nodes are
// aimed at where they stand: a box at 100,200 sized 40 by 60 gives 120,230.
Spot centre(const engine::Node& node) {
    const engine::Rect local(0, 0, node.getContentSize().width, node.getContentSize().height);
    const engine::Rect box = node.nodeToWorldTransform().applyToRect(local);
    return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
}

// What a child could press (enabled buttons of enabled menus) and what she
// could pick up or rub (every picture on show), in drawing order.
void collect(const engine::Node& node, std::vector<Spot>& buttons, std::vector<Spot>& pictures, bool& overlay) {
    for (const engine::Node* child : node.getChildren()) {
        if (!child->isVisible()) continue;
        // A menu item stays in this branch even when it is locked, so a disabled button is never
        // listed as a picture. An item whose parent is no Menu is judged by its own switch alone.
        if (auto* item = dynamic_cast<const engine::MenuItemImage*>(child)) {
            auto* menu = dynamic_cast<const engine::Menu*>(item->getParent());
            // The walk skips hidden children but does not test the node it started from or that
            // node's parents; shown does.
            if (item->isEnabled() && (!menu || menu->isEnabled()) && shown(*item)) buttons.push_back(centre(*item));
        } else if (auto* sprite = dynamic_cast<const engine::Sprite*>(child)) {
            if (sprite->picture() == "AdLoad.png") overlay = true;
            const auto size = sprite->getContentSize();
            // The backgrounds cover the screen; a child aims at the things on them.
            if (size.width < 600 || size.height < 900) pictures.push_back(centre(*sprite));
        }
        collect(*child, buttons, pictures, overlay);
    }
}

std::string point(float x, float y) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.1f %.1f", static_cast<double>(x), static_cast<double>(y));
    return buf;
}

namespace msg = host_message;
// The host's answer, and every other name of the contract, and near misses
// of the answer a careless host might send.
const std::string kAnswer = msg::kReturnFromAD.name;
const std::string kAnswerText = bareMessageText(msg::kReturnFromAD);

// The cast to unsigned char matters: tolower and its kin are undefined for negative values other
// than EOF, and a plain char may be negative.
std::string withCase(std::string name, int (*change)(int)) {
    for (char& c : name) c = static_cast<char>(change(static_cast<unsigned char>(c)));
    return name;
}

const std::string kNames[] = {kAnswer,
                              msg::kLoadAdMobBanner.name,
                              msg::kLoadAdMobInterstitial.name,
                              msg::kSavePhoto.name,
                              msg::kLoadMoreApp.name,
                              withCase(kAnswer, [](int c) { return std::tolower(c); }),
                              "",
                              "nextScene",
                              static_cast<char>(std::toupper(kAnswer[0])) + kAnswer.substr(1),
                              kAnswer + " ",
                              kAnswer + "\\u0000x",
                              "\\u00e9t\\u00e9"};

}  // namespace

namespace {
// Each step can be undone modulo 2^64 (a shift folded in, an odd multiplier), so different inputs
// give different outputs, and two different seeds never share a starting state.
std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

// The seed is mixed first: splitmix64 steps its state by a constant, so two
// seeds taken as states would play the same game a step apart.
Monkey::Monkey(std::uint64_t seed) : state_(mix(seed ^ 0x632BE59BD9B4E5ull)) {}

std::uint64_t Monkey::bits() {
    // splitmix64: the same numbers on every machine and library.
    return mix(state_ += 0x9E3779B97F4A7C15ull);
}

// Of twelve equally likely cases three send the plain answer, so it comes one time in four; each
// of the other nine makes a kind of its own.
std::string Monkey::hostText() {
    // Names are pasted between the quotes as they stand, so a backslash sequence in kNames acts as
    // a JSON escape.
    const auto name = [&] { return kNames[below(std::size(kNames))]; };
    switch (below(12)) {
        case 0:
        case 1:
        case 2:
            return kAnswerText;
        case 3:
            return R"({"calling_method_name":")" + kAnswer + R"(","calling_method_params":{"x":)" +
                   std::to_string(below(1000)) + "}}";
        case 4:
            return R"({"calling_method_name":")" + name() + R"("})";
        case 5: {  // broken JSON
            static const std::string broken[] = {"{",
                                                 "}",
                                                 "[1,2",
                                                 "null",
                                                 "42",
                                                 "\"" + kAnswer + "\"",
                                                 "{\"calling_method_name\":",
                                                 "{\"calling_method_name\":1}",
                                                 "{\"calling_method_name\":null}",
                                                 "{\"calling_method_name\":[\"" + kAnswer + "\"]}",
                                                 "{'calling_method_name':'" + kAnswer + "'}",
                                                 "{\"a\" \"b\"}",
                                                 "\\u0000",
                                                 kAnswerText + "}",
                                                 "[]",
                                                 "{}"};
            return broken[below(std::size(broken))];
        }
        case 6: {  // deeply nested, in the parameters or alone
            // One time in ten the nesting may reach 20000 levels, otherwise 300 at most; the added
            // 1 rules out depth 0. Depth 2 with arrays gives [[1]].
            const std::size_t depth = 1 + below(below(10) == 0 ? 20000 : 300);
            const bool arrays = chance(0.5);
            std::string open, close;
            for (std::size_t i = 0; i < depth; ++i) {
                open += arrays ? "[" : "{\"a\":";
                close += arrays ? "]" : "}";
            }
            if (chance(0.5)) return open + "1" + close;
            return R"({"calling_method_name":")" + kAnswer + R"(","calling_method_params":)" + open + "1" + close + "}";
        }
        case 7: {  // very long
            const std::size_t length = 1000 + below(200000);
            std::string filler(length, static_cast<char>('a' + below(26)));
            if (chance(0.5)) return R"({"calling_method_name":")" + filler + R"("})";
            return R"({"calling_method_name":")" + kAnswer + R"(","calling_method_params":{"s":")" + filler + R"("}})";
        }
        case 8: {  // bytes that are not UTF-8 (never a line break: the script reads lines)
            std::string junk;
            for (std::size_t i = 0, n = 1 + below(40); i < n; ++i) {
                // Bytes start as 0x80 to 0xff; about one in five is swapped for 1 to 0x7f, so NUL
                // never occurs, and a newline drawn there becomes 0xff.
                auto c = static_cast<char>(0x80 + below(0x80));
                if (chance(0.2)) c = static_cast<char>(1 + below(0x7f));
                if (c == '\n') c = '\xff';
                junk += c;
            }
            if (chance(0.5)) return R"({"calling_method_name":")" + junk + R"("})";
            // Junk made only of blanks would leave the host line with no visible text, so one
            // stray lead byte goes in its place.
            return junk.find_first_not_of(" \t\r") == std::string::npos ? std::string("\xc3") : junk;
        }
        case 9: {  // a lone or wrong escape
            static const char* const escapes[] = {"\\ud800", "\\udfff", "\\ud800\\u0041", "\\u0000", "\\x41", "\\"};
            return R"({"calling_method_name":")" + kAnswer + std::string(escapes[below(std::size(escapes))]) +
                   R"("})";
        }
        case 10:
            return R"({"calling_method_params":)" + kAnswerText + "}";
        default:
            return R"({"calling_method_name":")" + name() + R"(","calling_method_params":{"bundleid":"x"}})";
    }
}

std::string Monkey::next(const engine::Node* scene) {
    std::vector<Spot> buttons, pictures;
    bool overlay = false;
    if (scene) collect(*scene, buttons, pictures, overlay);
    const auto anywhere = [&] {
        // Now and then off the edges too.
        return Spot{static_cast<float>(unit() * 760 - 60), static_cast<float>(unit() * 1080 - 60)};
    };
    const auto near = [&](Spot s) {
        return Spot{s.x + static_cast<float>(unit() * 16 - 8), s.y + static_cast<float>(unit() * 16 - 8)};
    };
    // With no buttons on show their share passes to the pictures, which then get 85 touches in 100
    // instead of 35; with neither, the touch lands anywhere.
    const auto aim = [&]() -> Spot {
        const double r = unit();
        if (r < 0.5 && !buttons.empty()) return near(buttons[below(buttons.size())]);
        if (r < 0.85 && !pictures.empty()) return near(pictures[below(pictures.size())]);
        return anywhere();
    };

    // While the app is away only a return, a wait or a host line can come, at odds of 2 to 1 to 1;
    // no touch is made until it is back.
    if (background_) {
        if (chance(0.5)) {
            background_ = false;
            return "foreground";
        }
        return chance(0.5) ? "wait " + std::to_string(below(3)) : "host " + hostText();
    }

    if (down_) {
        // A touch in progress: rub about, wander off, lift or be cancelled.
        const double r = unit();
        // Of 100 lines in a touch about 70 move, 23 lift and 7 cancel, so a touch has some 2.3
        // moves on average.
        if (r < 0.7) {
            // Braces evaluate left to right, so x takes the earlier draw and y the later with
            // every compiler; function arguments would not promise that order.
            Spot to = chance(0.6) ? Spot{lastX_ + static_cast<float>(unit() * 80 - 40),
                                         lastY_ + static_cast<float>(unit() * 80 - 40)}
                                  : aim();
            lastX_ = to.x;
            lastY_ = to.y;
            return "move " + point(to.x, to.y);
        }
        down_ = false;
        if (r < 0.93) return "up " + point(lastX_, lastY_);
        return "cancel " + point(lastX_, lastY_);
    }

    const double r = unit();
    // With the overlay up, 15 lines in 100 carry the plain answer that takes it down; hostText
    // alone would give it about 2.5 times in 100, a quarter of a tenth.
    if (overlay && r < 0.15) return "host " + kAnswerText;
    if (r < 0.40) {
        // The 0.8 draw is spent whether or not there are buttons. Where there are some, nine taps
        // in ten aim at one: 0.8, plus half of the remaining 0.2 through aim.
        const Spot s = chance(0.8) && !buttons.empty() ? near(buttons[below(buttons.size())]) : aim();
        return "tap " + point(s.x, s.y);
    }
    if (r < 0.55) {
        const Spot a = aim(), b = aim();
        return "drag " + point(a.x, a.y) + " " + point(b.x, b.y) + " " + std::to_string(1 + below(30));
    }
    if (r < 0.65) {
        const Spot a = aim();
        // From here next stays in the touch branch until it lifts or cancels, so only moves can
        // come in between.
        down_ = true;
        lastX_ = a.x;
        lastY_ = a.y;
        return "down " + point(a.x, a.y);
    }
    if (r < 0.82) {
        // Mostly short; now and then long enough for a level's sequences to end.
        const double seconds = chance(0.1) ? 2 + unit() * 6 : unit() * 1.5;
        char buf[32];
        std::snprintf(buf, sizeof buf, "wait %.3f", seconds);
        return buf;
    }
    if (r < 0.92) return "host " + hostText();
    if (r < 0.955) {
        static const char* const keys[] = {"isSoundMute", "isMuteOnOff", "level1", "moreAppsLink", "x"};
        return std::string("setting ") + keys[below(std::size(keys))] + (chance(0.5) ? " true" : " false");
    }
    if (r < 0.97) {
        background_ = true;
        return "background";
    }
    if (r < 0.985) return "tree monkey-tree.json";
    if (r < 0.99) return "shot monkey-shot.png";
    const Spot s = anywhere();
    return "up " + point(s.x, s.y);  // a lift with no touch down
}

}  // namespace runner

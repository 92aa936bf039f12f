/*
 * Reads a replay script into a list of commands, then plays that list against the engine.
 * parseScript checks the words, counts and ranges of each line and stores typed values in a
 * Command; playScript relies on those checks and does not repeat them. Time advances through
 * frame() for waits and through the Finger for touches, and both are given the afterFrame hook,
 * whose false ends the play early. That early end counts as success; only a shot or tree that
 * could not be written is a failure.
 */
#include "tools/Script.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string_view>

#include "engine/backends/headless/Finger.h"
#include "engine/backends/headless/Headless.h"
#include "engine/core/services/Application.h"
#include "engine/core/director/Director.h"
#include "engine/core/services/Settings.h"

namespace runner {

namespace {

using Kind = Command::Kind;

// In seconds of game time; at 1/60 s a frame, the longest wait is 216000 frames.
constexpr double kLongestWait = 3600;
// Far off any screen, yet a float holds it exactly enough; 1e300 would turn
// into an infinite point.
constexpr double kFarthestPoint = 1e6;

// Shared by the parser and the carriage-return check, so a new name reaches both. It also needs a
// case in the switch of parseScript and in that of playScript. Names match exactly, case included.
const std::map<std::string, Kind>& commandNames() {
    static const std::map<std::string, Kind> names = {
        {"wait", Kind::Wait},   {"down", Kind::Down},     {"move", Kind::Move},
        {"up", Kind::Up},       {"cancel", Kind::Cancel}, {"tap", Kind::Tap},
        {"drag", Kind::Drag},   {"host", Kind::Host},     {"shot", Kind::Shot},
        {"tree", Kind::Tree},   {"background", Kind::Background},
        {"foreground", Kind::Foreground},                 {"setting", Kind::Setting},
        {"quit", Kind::Quit}};
    return names;
}

// The whole word must be a number: "1.5s" fails on its tail. from_chars also reads "inf" and
// "nan", which isfinite turns away, so the range checks further on compare real values.
bool number(const std::string& word, double& out) {
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r");
    // Without this return a blank text would pass npos to substr, which throws.
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// A text with no line feed in which carriage returns part commands: a
// script from an old editor. A CR inside one line (a host text holding one)
// is not that.
bool carriageReturnLines(const std::string& text) {
    if (text.find('\n') != std::string::npos) return false;
    int commands = 0;
    std::istringstream pieces(text);
    for (std::string piece; std::getline(pieces, piece, '\r');) {
        std::istringstream words(piece);
        std::string first;
        words >> first;
        commands += commandNames().contains(first);
    }
    // Two are asked for, so one command with a stray CR is still read as a line: "wait 1\rquit"
    // counts 2, "host a\rb" counts 1.
    return commands >= 2;
}

// A script frame: one step of the engine and whatever the runner does between frames.
bool frame(const ScriptHooks& hooks) {
    engine::headless::Clock::stepFrames(1);
    return !hooks.afterFrame || hooks.afterFrame();
}

}  // namespace

std::optional<std::vector<Command>> parseScript(const std::string& text, const std::string& name,
                                                std::string& error) {
    std::vector<Command> out;
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    // Read as one long line, such a script would be refused for its first
    // word's sake: say what is really wrong with it.
    if (carriageReturnLines(text)) {
        error = name + ": its lines end in carriage returns only; save it with LF (or CRLF) line ends";
        return std::nullopt;
    }
    std::istringstream in(text.starts_with(kBom) ? text.substr(kBom.size()) : text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        // Blank and comment lines are counted too, so the number in a message matches the one an
        // editor shows.
        ++lineNo;
        auto fail = [&](const std::string& why) {
            error = name + ":" + std::to_string(lineNo) + ": " + why;
            return std::nullopt;
        };
        std::string keyword;
        std::istringstream words(raw);
        words >> keyword;
        // Reading a word skips a '\r' as white space, so an empty line of a CRLF file is blank
        // here as well.
        if (keyword.empty() || keyword[0] == '#') continue;
        auto it = commandNames().find(keyword);
        if (it == commandNames().end()) return fail("unknown command '" + keyword + "'");
        Command c;
        c.kind = it->second;
        c.line = lineNo;
        // `host` takes the rest of the line as it is: JSON may hold a '#'.
        if (c.kind == Kind::Host) {
            // The keyword is the line's first word, so find() meets it before any "host" inside
            // the JSON. trim() also drops the '\r' of a CRLF line.
            c.text = trim(raw.substr(raw.find("host") + 4));
            if (c.text.empty()) return fail("host needs the JSON text to send");
            out.push_back(c);
            continue;
        }
        std::string rest;
        std::getline(words, rest);
        // The cut falls at the first '#', even inside a word: "shot a#1.png" names the file "a".
        if (auto hash = rest.find('#'); hash != std::string::npos) rest.erase(hash);
        std::vector<std::string> args;
        std::istringstream argWords(rest);
        for (std::string w; argWords >> w;) args.push_back(w);
        std::vector<double> nums;
        const auto nearScreen = [](const std::vector<double>& points) {
            for (double v : points)
                if (std::abs(v) > kFarthestPoint) return false;
            return true;
        };
        // Checks the count before reading, so after true nums[0] to nums[count - 1] exist, in the
        // order written. It sets `error` itself, and the caller has only to return.
        auto numbers = [&](std::size_t count, const char* form) -> bool {
            if (args.size() != count) {
                error = name + ":" + std::to_string(lineNo) + ": " + keyword + " wants " + form;
                return false;
            }
            for (const auto& a : args) {
                double v = 0;
                if (!number(a, v)) {
                    error = name + ":" + std::to_string(lineNo) + ": '" + a + "' is not a number";
                    return false;
                }
                nums.push_back(v);
            }
            return true;
        };
        switch (c.kind) {
            case Kind::Wait:
                if (!numbers(1, "S (seconds)")) return std::nullopt;
                if (nums[0] < 0) return fail("wait wants seconds of zero or more");
                // Longer than any visit to a scene, and a typo (1e9) would never end.
                if (nums[0] > kLongestWait)
                    return fail("wait wants at most " + std::to_string(static_cast<int>(kLongestWait)) +
                                " seconds (an hour of game time)");
                c.seconds = nums[0];
                break;
            case Kind::Down:
            case Kind::Move:
            case Kind::Up:
            case Kind::Cancel:
            case Kind::Tap:
                if (!numbers(2, "X Y")) return std::nullopt;
                if (!nearScreen(nums)) return fail(keyword + " wants points within 1000000 of the origin");
                c.from = {static_cast<float>(nums[0]), static_cast<float>(nums[1])};
                break;
            case Kind::Drag:
                if (!numbers(5, "X1 Y1 X2 Y2 N")) return std::nullopt;
                // Only the first four numbers are coordinates; the fifth is the count of moves,
                // with limits of its own.
                if (!nearScreen({nums.begin(), nums.begin() + 4})) return fail(keyword + " wants points within 1000000 of the origin");
                // This must come before the cast to int below, which is undefined for a double out
                // of int's range. 2.5 is refused because its floor is 2.
                if (nums[4] < 1 || nums[4] > 100000 || nums[4] != std::floor(nums[4]))
                    return fail("drag wants a whole number of moves from 1 to 100000");
                c.from = {static_cast<float>(nums[0]), static_cast<float>(nums[1])};
                c.to = {static_cast<float>(nums[2]), static_cast<float>(nums[3])};
                c.steps = static_cast<int>(nums[4]);
                break;
            case Kind::Shot:
            case Kind::Tree:
                // Arguments are split at white space, so a file name with a space in it counts as
                // two and is refused.
                if (args.size() != 1) return fail(keyword + " wants one FILE");
                c.text = args[0];
                break;
            case Kind::Setting:
                if (args.size() != 2 || (args[1] != "true" && args[1] != "false"))
                    return fail("setting wants KEY true|false");
                c.text = args[0];
                c.flag = args[1] == "true";
                break;
            case Kind::Background:
            case Kind::Foreground:
            case Kind::Quit:
                if (!args.empty()) return fail(keyword + " takes no arguments");
                break;
            // Host lines were stored and left the loop body above; the case keeps the switch
            // covering every Kind.
            case Kind::Host:
                break;
        }
        out.push_back(c);
    }
    return out;
}

bool playScript(const std::vector<Command>& commands, const ScriptHooks& hooks, std::string& error) {
    // One Finger serves the whole script, so a down, its moves and its up may stand on separate
    // lines.
    engine::headless::Finger finger(engine::Director::instance(), hooks.afterFrame);
    for (const Command& c : commands) {
        bool going = true;
        switch (c.kind) {
            case Kind::Wait:
                // The number of frames is worked out once, and a false from the hook ends the wait
                // at that frame.
                for (std::uint64_t i = engine::headless::Clock::framesFor(c.seconds); i > 0 && going; --i)
                    going = frame(hooks);
                break;
            case Kind::Down: going = finger.down(c.from); break;
            case Kind::Move: going = finger.move(c.from); break;
            case Kind::Up: going = finger.up(c.from); break;
            case Kind::Cancel: going = finger.cancel(c.from); break;
            case Kind::Tap: going = finger.tap(c.from); break;
            case Kind::Drag: going = finger.drag(c.from, c.to, c.steps); break;
            case Kind::Host:
                if (hooks.hostSend) hooks.hostSend(c.text);
                break;
            case Kind::Shot:
            case Kind::Tree: {
                // Both commands differ only in the hook they call. An unset hook skips the command
                // without an error.
                const auto& write = c.kind == Kind::Shot ? hooks.shot : hooks.tree;
                std::string why;
                if (write && !write(c.text, why)) {
                    error = "line " + std::to_string(c.line) + ": " + why;
                    return false;
                }
                break;
            }
            case Kind::Background:
                if (auto* app = engine::Application::instance()) app->applicationDidEnterBackground();
                break;
            case Kind::Foreground:
                if (auto* app = engine::Application::instance()) app->applicationWillEnterForeground();
                break;
            case Kind::Setting:
                engine::Settings::instance().setBool(c.text, c.flag);
                break;
            case Kind::Quit:
                // Commands after a quit are not played, though parseScript has checked them.
                return true;
        }
        // Reached with false when a frame's hook asked to stop: the rest is dropped and `error`
        // stays untouched.
        if (!going) return true;
    }
    return true;
}

}  // namespace runner

// Fuzzes the replay script's parser with whatever bytes a file may hold.
// Besides crashes and sanitizer reports, it stops on a broken promise:
//   - a script that is accepted holds only commands the player can carry
//     out: waits of 0 … 3600 s, finite points, drags of 1 … 100000 moves,
//     host lines with text, file names for shots and trees;
//   - an accepted script written out again, one command a line, reads back
//     as the same commands (so what was checked is what runs);
//   - a refused one says why, naming the script and a line.
// Needs: clang with libFuzzer, AddressSanitizer and UBSan (fuzz/run.sh).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/Script.h"

namespace {

[[noreturn]] void broken(const char* promise) {
    std::fprintf(stderr, "script fuzzer: broken promise: %s\n", promise);
    std::abort();
}

void require(bool ok, const char* promise) {
    if (!ok) broken(promise);
}

std::string number(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

std::string point(engine::Vec2 p) { return number(p.x) + " " + number(p.y); }

// One command as a script line.
std::string lineFor(const runner::Command& c) {
    using K = runner::Command::Kind;
    switch (c.kind) {
        case K::Wait: return "wait " + number(c.seconds);
        case K::Down: return "down " + point(c.from);
        case K::Move: return "move " + point(c.from);
        case K::Up: return "up " + point(c.from);
        case K::Cancel: return "cancel " + point(c.from);
        case K::Tap: return "tap " + point(c.from);
        case K::Drag: return "drag " + point(c.from) + " " + point(c.to) + " " + std::to_string(c.steps);
        case K::Host: return "host " + c.text;
        case K::Shot: return "shot " + c.text;
        case K::Tree: return "tree " + c.text;
        case K::Background: return "background";
        case K::Foreground: return "foreground";
        case K::Setting: return "setting " + c.text + (c.flag ? " true" : " false");
        case K::Quit: return "quit";
    }
    return {};
}

bool same(const runner::Command& a, const runner::Command& b) {
    // Points went through float once already; written with 17 digits they come back the same.
    return a.kind == b.kind && a.seconds == b.seconds && a.from.x == b.from.x && a.from.y == b.from.y &&
           a.to.x == b.to.x && a.to.y == b.to.y && a.steps == b.steps && a.text == b.text && a.flag == b.flag;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto commands = runner::parseScript(text, "fuzz.txt", error);
    if (!commands) {
        require(error.starts_with("fuzz.txt:"), "a refusal names the script and its line");
        return 0;
    }
    using K = runner::Command::Kind;
    std::string again;
    for (const auto& c : *commands) {
        require(c.line >= 1, "every command knows its line");
        if (c.kind == K::Wait) require(c.seconds >= 0 && c.seconds <= 3600, "a wait ends within the hour");
        require(std::isfinite(c.from.x) && std::isfinite(c.from.y) && std::isfinite(c.to.x) && std::isfinite(c.to.y),
                "points are finite");
        if (c.kind == K::Drag) require(c.steps >= 1 && c.steps <= 100000, "a drag has 1 … 100000 moves");
        if (c.kind == K::Host) require(!c.text.empty(), "a host line has text");
        if (c.kind == K::Shot || c.kind == K::Tree || c.kind == K::Setting) require(!c.text.empty(), "a file or key");
        // A text holding a line break cannot come from one line, nor be written as one.
        require(c.text.find('\n') == std::string::npos, "a command's text is one line");
        again += lineFor(c) + "\n";
    }
    std::string why;
    const auto reread = runner::parseScript(again, "again.txt", why);
    require(reread.has_value(), "an accepted script written out again is accepted");
    require(reread->size() == commands->size(), "written out again, it has as many commands");
    for (std::size_t i = 0; i < commands->size(); ++i)
        require(same((*commands)[i], (*reread)[i]), "written out again, it reads back the same");
    return 0;
}

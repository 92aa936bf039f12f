#pragma once
// Replay scripts: one command a line, '#' starts a comment. The whole file is
// read and checked before anything runs, so a typo on line 40 does not leave
// half a session behind.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/Math.h"

namespace runner {

struct Command {
    enum class Kind { Wait, Down, Move, Up, Cancel, Tap, Drag, Host, Shot, Tree, Background, Foreground, Setting, Quit };
    Kind kind = Kind::Quit;
    int line = 0;
    double seconds = 0;              // wait
    engine::Vec2 from, to;           // touches (from), drag (from, to)
    int steps = 0;                   // drag
    std::string text;                // host text, shot/tree file, setting key
    bool flag = false;               // setting value
};

// Parses a script; on failure returns nullopt and an error naming the line.
std::optional<std::vector<Command>> parseScript(const std::string& text, const std::string& name,
                                                std::string& error);

// What a script drives besides the engine's clock.
struct ScriptHooks {
    std::function<void(const std::string&)> hostSend;                      // `host`
    std::function<bool(const std::string& file, std::string& error)> shot;  // `shot`
    std::function<bool(const std::string& file, std::string& error)> tree;  // `tree`
    std::function<bool()> afterFrame;  // after every frame; false stops the script
};

// Plays the commands in exact 1/60 s frames. Returns false (with `error`)
// when a command could not be carried out.
bool playScript(const std::vector<Command>& commands, const ScriptHooks& hooks, std::string& error);

}  // namespace runner

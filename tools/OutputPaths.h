#pragma once
// What a run's own outputs (the event log, a script's shots and trees) may
// never land on: the script being played, the settings store, anything in the
// gallery or the resource pack. A family's photos and settings are not
// scratch paper for a typo in a command line.
//
// Checked by what the files are, not by how they are named: "./s.script",
// "../x/s.script", a link to it and a hard link are all the script. A file
// that does not exist yet is compared by its folder's identity and its name.
#include <functional>
#include <string>
#include <vector>

#include "tools/RunnerOptions.h"
#include "tools/Script.h"

namespace runner {

class OutputGuard {
public:
    // A file no output may replace, and what to call it.
    void protectFile(const std::string& path, const std::string& what);
    // A folder no output may be written into, at any depth. The path is asked
    // for only when there is an output to check (finding it may cost).
    void protectFolder(std::function<std::string()> path, const std::string& what);

    // "" when an output may go to path; otherwise why not ("would overwrite
    // the settings store 'w/settings.txt'").
    std::string refusal(const std::string& path) const;

private:
    struct Guarded {
        std::string path, what;
    };
    std::vector<Guarded> files_;
    std::vector<std::pair<std::function<std::string()>, std::string>> folderSources_;
    mutable std::vector<Guarded> folders_;
    mutable bool foldersKnown_ = false;
};

// The first output of the run that the guard refuses, as the runner says it;
// "" when all may be written.
std::string refusedOutput(const OutputGuard& guard, const std::string& eventLog, const std::string& scriptName,
                          const std::vector<Command>& script);
// The same for a run of the runner: its event log and its script's outputs,
// kept off its script, its settings store, its gallery and its pack.
std::string refusedOutput(const RunnerOptions& opt, const std::vector<Command>& script, const std::string& store,
                          std::function<std::string()> gallery);

}  // namespace runner

#pragma once
// A program started by a window test on the test's own display: in a folder
// of the test's, its standard error kept in a file there, with settings of
// the test's own put before the inherited environment (the first of two
// settings of one name is the one read). Under the sanitizers its leak check
// is off: SDL unloads Mesa's GL libraries at exit, after which what they kept
// cannot be told from the program's own (tools/lsan-window.supp says more);
// the in-process tests keep those libraries loaded and check leaks there.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

// The child's pid, or -1 when it could not be started.
inline pid_t startChild(const std::vector<std::string>& args, const std::filesystem::path& folder,
                        const std::vector<std::string>& extraEnv, const std::filesystem::path& errFile) {
    std::vector<std::string> argStore = args;
    std::vector<char*> argv;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = extraEnv;
    env.emplace_back("ASAN_OPTIONS=detect_leaks=0");
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::string errPath = errFile.string();
    const std::string dir = folder.string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The program's relative paths are taken from its folder.
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// Its exit code once it has ended, -1 when it did not exit by itself.
inline int waitForChild(pid_t pid) {
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A file's text; empty when there is none.
inline std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

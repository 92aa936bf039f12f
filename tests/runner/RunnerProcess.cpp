/*
 * Starts the program under test as a child process, collects its exit code and printed text, and
 * prepares files the cases need. The public run functions all pass through one internal run(),
 * where a 0 for the signal or the byte limit means none. The child's standard output and error go
 * to two files in the run's folder, which the parent reads and removes once the child has ended.
 * The rest reads and writes whole files, links the resource pack into another folder and damages a
 * picture from it.
 */
#include "RunnerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// "a\nb" and "a\nb\n" both give two lines, and an empty text gives none.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::string resourceDir() { return CLINIC_RESOURCE_DIR; }

fs::path testFile(const std::string& name) { return fs::path(RUNNER_TEST_DIR) / name; }

namespace {
RunResult run(const std::vector<std::string>& args, const fs::path& folder, int signal, double afterSeconds,
              std::size_t fileLimit, bool onADisplay = false);
}  // namespace

RunResult runClinicDay(const std::vector<std::string>& args, const fs::path& folder) {
    return run(args, folder, 0, 0, 0);
}

RunResult runClinicDayThenSignal(const std::vector<std::string>& args, const fs::path& folder, int signal,
                                 double afterSeconds) {
    return run(args, folder, signal, afterSeconds, 0);
}

RunResult runClinicDayOnAFullDisk(const std::vector<std::string>& args, const fs::path& folder, std::size_t bytes) {
    return run(args, folder, 0, 0, bytes);
}

RunResult runClinicDayOnADisplay(const std::vector<std::string>& args, const fs::path& folder) {
    return run(args, folder, 0, 0, 0, true);
}

namespace {
RunResult run(const std::vector<std::string>& args, const fs::path& folder, int signal, double afterSeconds,
              std::size_t fileLimit, bool onADisplay) {
    fs::create_directories(folder);
    // The child opens these after its chdir, so `folder` has to be absolute for parent and child
    // to mean the same files.
    const fs::path outFile = folder / ".stdout", errFile = folder / ".stderr";
    // On a display: a fresh Xvfb of its own, which the script starts and stops (and which
    // takes SDL's video driver back from the dummy one set below).
    std::vector<std::string> argv;
    if (onADisplay) argv.push_back(testFile("../window/with-display.sh").string());
    argv.push_back(CLINIC_DAY_EXE);
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    // These pointers go into argv's strings, so argv must not change from here on.
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    // Set before the fork, as setenv is not among the calls allowed in the child below.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const pid_t pid = fork();
    if (pid == 0) {
        // The child: only async-signal-safe calls from here to exec.
        if (chdir(folder.c_str()) != 0) _exit(127);
        const int o = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0) _exit(127);
        if (fileLimit > 0) {
            // A write past the limit then fails with EFBIG instead of raising SIGXFSZ.
            ::signal(SIGXFSZ, SIG_IGN);
            // The limit and the ignored signal both outlast exec. The limit also holds for the two
            // output files.
            const rlimit limit{fileLimit, fileLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
        }
        dup2(o, 1);
        dup2(e, 2);
        execv(cargv[0], cargv.data());
        _exit(127);
    }
    RunResult r;
    if (pid > 0 && signal != 0) {
        usleep(static_cast<useconds_t>(afterSeconds * 1e6));
        kill(pid, signal);
    }
    int status = 0;
    // A child ended by a signal, or a failed fork, leaves exitCode at -1.
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    r.out = readText(outFile);
    r.err = readText(errFile);
    fs::remove(outFile);
    fs::remove(errFile);
    return r;
}
}  // namespace

void linkPack(const fs::path& to) {
    const fs::path from = resourceDir();
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
        const fs::path rel = fs::relative(entry.path(), from);
        const std::string name = rel.string();
        if (!entry.is_regular_file()) continue;
        if (!name.ends_with(".png") && !name.ends_with(".mp3") && name != "manifest.json") continue;
        fs::create_directories((to / rel).parent_path());
        // A case must remove the link before writing its own file: writing through it would change
        // the real pack.
        fs::create_symlink(entry.path(), to / rel);
    }
}

std::string damagedPicture(const std::string& name, bool fixCrc) {
    std::string png = readText(fs::path(resourceDir()) / name);
    const std::size_t idat = png.find("IDAT");
    const auto be32 = [&](std::size_t at) {
        return (static_cast<std::uint32_t>(static_cast<unsigned char>(png[at])) << 24) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + 1])) << 16) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + 2])) << 8) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + 3]));
    };
    // The four bytes before the chunk's type hold its length. Changing every seventh byte from
    // data byte 8 on alters 14 bytes of a 100-byte chunk.
    const std::uint32_t length = be32(idat - 4);
    // Past the zlib header, where the deflate blocks are.
    for (std::size_t i = idat + 4 + 8; i < idat + 4 + length; i += 7) png[i] = static_cast<char>(png[i] ^ 0x5a);
    if (fixCrc) {
        // The CRC covers the chunk's type and data but not its length field, hence 4 + length.
        const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(png.data() + idat), 4 + length);
        for (int k = 0; k < 4; ++k) png[idat + 4 + length + k] = static_cast<char>((crc >> (24 - 8 * k)) & 0xff);
    }
    return png;
}

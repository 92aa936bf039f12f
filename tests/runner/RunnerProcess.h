#pragma once
// Runs the real `clinic-day` program in a folder of its own, the way a
// person (or CI) runs it from a shell, and keeps what it printed.
#include <filesystem>
#include <string>
#include <vector>

struct RunResult {
    int exitCode = -1;  // -1: it did not exit by itself (killed by a signal)
    std::string out, err;
};

// Runs clinic-day with `args` in `folder` (made if needed), with no display
// and no sound card. Relative paths in args and scripts are taken from there.
RunResult runClinicDay(const std::vector<std::string>& args, const std::filesystem::path& folder);
// The same, sending `signal` to it `afterSeconds` after it started.
RunResult runClinicDayThenSignal(const std::vector<std::string>& args, const std::filesystem::path& folder,
                                 int signal, double afterSeconds);

// The same in a window on a display of its own (tests/window/with-display.sh):
// a window plays its script in real time. Exit code 77: no Xvfb here.
RunResult runClinicDayOnADisplay(const std::vector<std::string>& args, const std::filesystem::path& folder);

// The same, with no file it writes allowed past `bytes` (a full disk: writes
// beyond fail with EFBIG, as they would with ENOSPC).
RunResult runClinicDayOnAFullDisk(const std::vector<std::string>& args, const std::filesystem::path& folder,
                                  std::size_t bytes);

std::string readText(const std::filesystem::path& file);
void writeText(const std::filesystem::path& file, const std::string& text);

// The lines of a text, without their newlines.
std::vector<std::string> lines(const std::string& text);

// The build's pack laid out again in `to`: a link a file, so that a case
// can break one file without touching the real pack.
void linkPack(const std::filesystem::path& to);
// A real picture of the pack with bytes of its image data changed, its
// chunk's CRC left as it was (a copy damaged on the way) or made to match
// (damage a CRC cannot see, found only by inflating).
std::string damagedPicture(const std::string& name, bool fixCrc);

// The resource pack the build made, and this folder's own scripts.
std::string resourceDir();
std::filesystem::path testFile(const std::string& name);

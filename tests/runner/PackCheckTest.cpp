// The start-up check of the pack, remembered: a file found whole once is
// only stat'd again while the file system says it is the same file, and any
// change to it (a new file in its place, or a write in place whose size and
// write time were put back) has it checked in full again. The memo is
// trusted whole or not at all.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "RunnerProcess.h"
#include "tests/support/Scratch.h"
#include "tools/PackCheck.h"

namespace fs = std::filesystem;

namespace {

// Writes `bytes` over the file's own (same inode, same size), then puts its
// write time back: only its change time tells.
void overwriteInPlace(const fs::path& file, const std::string& bytes) {
    const auto written = fs::last_write_time(file);
    std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    f.close();
    fs::last_write_time(file, written);
}

// Every open or read of a file in the given folders, from the kernel.
class OpenWatch {
public:
    explicit OpenWatch(const fs::path& root) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        add(root);
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_directory()) add(e.path());
        seen();  // the walk above, opening the folders
    }
    ~OpenWatch() { ::close(fd_); }
    // The names opened or read since the last call.
    std::vector<std::string> seen() {
        std::vector<std::string> names;
        alignas(inotify_event) char buf[1 << 16];
        for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;)
            for (char* p = buf; p < buf + n;) {
                const auto* ev = reinterpret_cast<const inotify_event*>(p);
                names.push_back(ev->len ? ev->name : "(a folder)");
                p += sizeof(inotify_event) + ev->len;
            }
        return names;
    }

private:
    void add(const fs::path& dir) { ASSERT_GE(inotify_add_watch(fd_, dir.c_str(), IN_OPEN | IN_ACCESS), 0) << dir; }
    int fd_;
};

// Long enough for a file just written to count as settled.
void letTheFilesSettle() { std::this_thread::sleep_for(std::chrono::milliseconds(1100)); }

}  // namespace

TEST(PackCheck, APictureRememberedWholeIsCheckedAgainOnceItChanges) {
    const ScratchDir dir("pack-check-memo");
    linkPack(dir / "pack");
    const std::string pack = (dir / "pack").string(), memo = (dir / "pack-checked.txt").string();

    const auto first = runner::checkPack(pack, memo);
    EXPECT_TRUE(first.problems.empty());
    EXPECT_EQ(first.read, first.files) << "a first start checks every file";
    ASSERT_TRUE(fs::exists(memo)) << "the files found whole are remembered";
    const auto warm = runner::checkPack(pack, memo);
    EXPECT_TRUE(warm.problems.empty()) << "and the pack still passes on the memo";
    EXPECT_EQ(warm.read, 0u);

    // Damage that every chunk's CRC agrees with, in a file of the same size: only inflating finds it.
    fs::remove(dir / "pack" / "back_btn.png");
    writeText(dir / "pack" / "back_btn.png", damagedPicture("back_btn.png", true));
    const auto check = runner::checkPack(pack, memo);
    ASSERT_EQ(check.problems.size(), 1u);
    EXPECT_EQ(check.problems[0].rfind("back_btn.png has damaged image data", 0), 0u) << check.problems[0];
    EXPECT_EQ(check.read, 1u) << "the rest still stands on the memo";

    // Broken files on the many threads of a first start are still listed in the manifest's order.
    fs::remove(memo);
    fs::remove(dir / "pack" / "AdLoad.png");
    writeText(dir / "pack" / "AdLoad.png", damagedPicture("AdLoad.png", false));
    fs::remove(dir / "pack" / "sounds" / "bg.mp3");
    writeText(dir / "pack" / "sounds" / "bg.mp3", "RIFF....WAVE");
    const auto several = runner::checkPack(pack, memo);
    ASSERT_EQ(several.problems.size(), 3u);
    EXPECT_EQ(several.problems[0].rfind("back_btn.png has damaged image data", 0), 0u) << several.problems[0];
    EXPECT_EQ(several.problems[1], "AdLoad.png has a damaged chunk (IDAT, CRC)");
    EXPECT_EQ(several.problems[2], "sounds/bg.mp3 is not an MP3");
}

TEST(PackCheck, AWarmStartOpensNoFileAndAWriteInPlaceIsStillFound) {
    const ScratchDir dir("pack-check-warm");
    // Real files, not links to the build's pack: the kernel sees their opens here.
    fs::copy(resourceDir(), dir / "pack", fs::copy_options::recursive);
    const std::string pack = (dir / "pack").string(), memo = (dir / "pack-checked.txt").string();
    letTheFilesSettle();
    ASSERT_TRUE(runner::checkPack(pack, memo).problems.empty());

    OpenWatch watch(dir / "pack");
    const auto warm = runner::checkPack(pack, memo);
    EXPECT_TRUE(warm.problems.empty());
    EXPECT_EQ(warm.read, 0u);
    EXPECT_EQ(watch.seen(), std::vector<std::string>{}) << "a warm start only stats: no picture, sound or manifest is opened";

    // Written in place with the same size and its write time put back, as a
    // copy that keeps times would leave it: its change time gives it away.
    overwriteInPlace(dir / "pack" / "back_btn.png", damagedPicture("back_btn.png", true));
    const auto check = runner::checkPack(pack, memo);
    ASSERT_EQ(check.problems.size(), 1u);
    EXPECT_EQ(check.problems[0].rfind("back_btn.png has damaged image data", 0), 0u) << check.problems[0];
    EXPECT_EQ(check.read, 1u);
    EXPECT_EQ(watch.seen().empty(), false) << "that one file was read";

    // An install's way: a new file renamed over the old, of the same size and write time.
    const fs::path bg = dir / "pack" / "mainMenu" / "bg1.png";
    const auto written = fs::last_write_time(bg);
    writeText(dir / "pack" / "new.png", damagedPicture("mainMenu/bg1.png", false));
    fs::last_write_time(dir / "pack" / "new.png", written);
    fs::rename(dir / "pack" / "new.png", bg);
    const auto installed = runner::checkPack(pack, memo);
    ASSERT_EQ(installed.problems.size(), 2u);
    EXPECT_EQ(installed.problems[0], "mainMenu/bg1.png has a damaged chunk (IDAT, CRC)");
}

TEST(PackCheck, AFileChangedJustBeforeTheCheckIsNotRememberedYet) {
    // Changed in the same tick of the file system's clock as the check read
    // it, a file could change again unseen: it is checked until it settles.
    const ScratchDir dir("pack-check-settle");
    linkPack(dir / "pack");
    const std::string pack = (dir / "pack").string(), memo = (dir / "pack-checked.txt").string();
    fs::remove(dir / "pack" / "back_btn.png");
    writeText(dir / "pack" / "back_btn.png", readText(fs::path(resourceDir()) / "back_btn.png"));
    ASSERT_TRUE(runner::checkPack(pack, memo).problems.empty());
    const auto again = runner::checkPack(pack, memo);
    EXPECT_TRUE(again.problems.empty());
    EXPECT_EQ(again.read, 1u) << "the new file is read again, the rest stands on the memo";
    letTheFilesSettle();
    runner::checkPack(pack, memo);
    EXPECT_EQ(runner::checkPack(pack, memo).read, 0u) << "and once settled it is remembered too";
}

TEST(PackCheck, ATornOrDamagedMemoIsNotTrustedInPartAndIsWrittenAnew) {
    const ScratchDir dir("pack-check-torn");
    linkPack(dir / "pack");
    const std::string pack = (dir / "pack").string(), memo = (dir / "pack-checked.txt").string();
    ASSERT_TRUE(runner::checkPack(pack, memo).problems.empty());
    const std::string whole = readText(memo);

    // The picture damaged, and the memo's line for it made to vouch for the
    // damaged file: a memo trusted without its seal would let it through.
    fs::remove(dir / "pack" / "back_btn.png");
    writeText(dir / "pack" / "back_btn.png", damagedPicture("back_btn.png", true));
    struct stat st {};
    ASSERT_EQ(::stat((dir / "pack" / "back_btn.png").c_str(), &st), 0);
    const std::size_t line = whole.find("\nback_btn.png\t") + 1;
    ASSERT_NE(line, 0u);
    const std::size_t stampAt = whole.find('\t', whole.find('\t', line) + 1) + 1, lineEnd = whole.find('\n', line);
    char stamp[200];
    std::snprintf(stamp, sizeof stamp, "%llu\t%llu\t%lld\t%lld\t%lld", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino), static_cast<long long>(st.st_size),
                  static_cast<long long>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                  static_cast<long long>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec);
    const std::string forged = whole.substr(0, stampAt) + stamp + whole.substr(lineEnd);

    const std::size_t lastLine = whole.rfind('\n', whole.size() - 2) + 1;
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"torn in the middle", whole.substr(0, whole.size() / 2)},
        {"torn before its last newline", whole.substr(0, whole.size() - 1)},
        {"without its seal", whole.substr(0, lastLine)},
        {"one line vouching for another file, the seal left", forged},
        {"of the older kind", "clinic-day pictures inflated whole 1\nback_btn.png\t0123456789abcdef\n"},
        {"not ours at all", "anything at all\n"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        writeText(memo, c.text);
        const auto check = runner::checkPack(pack, memo);
        EXPECT_EQ(check.read, check.files) << c.what << ": nothing stands on it";
        ASSERT_EQ(check.problems.size(), 1u) << c.what;
        EXPECT_EQ(check.problems[0].rfind("back_btn.png has damaged image data", 0), 0u) << c.what;
        EXPECT_EQ(runner::checkPack(pack, memo).read, 1u) << c.what << ": written anew, all but the damaged file";
    }

    // The seal is against accidents: one made to match (by someone who can
    // write the user's own folder) is believed. This shows the forgery above
    // was a real one, stopped by its seal alone.
    const std::size_t sealAt = forged.rfind("sealed ");
    const std::string body = forged.substr(0, sealAt);
    char seal[64];
    std::snprintf(seal, sizeof seal, "sealed %zu %08lx\n",
                  static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n')) - 1,
                  crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    writeText(memo, body + seal);
    EXPECT_TRUE(runner::checkPack(pack, memo).problems.empty());
}

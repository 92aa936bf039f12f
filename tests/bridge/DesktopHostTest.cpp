// The desktop host: what it does with the game's other messages.
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>
#include <thread>

#include "BridgeFixture.h"
#include "engine/core/services/FileUtils.h"
#include "engine/core/services/Settings.h"
#include "engine/core/base/Values.h"
#include "engine/native/NativeCall.h"
#include "bridge/HostNames.h"
#include "host/DesktopHost.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Drives the installed desktop host from the game's side: a test fills in options_, installs the
// host, sends messages and then looks at the gallery folder, the captured standard output or the
// log. The gallery lies under the test's own root_ and need not exist until something is saved.
// Photos are picked up from a fixed name in the writable path, so a test writes that file before
// it sends savePhoto. Links are checked in two ways: by what is printed while opening is off, and
// by what a substitute xdg-open, placed first on the PATH, was given.
class DesktopHostTest : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        options_.galleryDir = (root_ / "gallery").string();
    }
    void TearDown() override {
        // The host goes first, while what the base fixture set up still stands. This also runs
        // after tests that installed no host.
        uninstallDesktopHost();
        BridgeTest::TearDown();
    }
    // A folder that does not exist counts as an empty gallery; iterating over it would throw.
    std::vector<fs::path> gallery() const {
        std::vector<fs::path> out;
        if (fs::exists(options_.galleryDir))
            for (const auto& e : fs::directory_iterator(options_.galleryDir)) out.push_back(e.path());
        // A directory iterator promises no order, so the paths are sorted to give each run the
        // same list.
        std::sort(out.begin(), out.end());
        return out;
    }
    DesktopHostOptions options_;
};

TEST_F(DesktopHostTest, every_saved_photo_gets_a_new_name_and_none_is_overwritten) {
    installDesktopHost(options_);
    const std::string photo = FileUtils::instance().writablePath() + "GalleryImageName.png";
    ASSERT_TRUE(FileUtils::writeFileAtomically(photo, "first"));
    SendMessageWithParams("savePhoto", nullptr);
    ASSERT_TRUE(FileUtils::writeFileAtomically(photo, "second"));
    SendMessageWithParams("savePhoto", nullptr);
    // No new photo is written before this save. That "second" turns up twice shows that saving
    // copies the photo and leaves the source where it was.
    SendMessageWithParams("savePhoto", nullptr);

    const auto saved = gallery();
    ASSERT_EQ(saved.size(), 3u) << "no temporary file is left behind either";
    std::vector<std::string> contents;
    for (const auto& p : saved) {
        // rfind with position 0 can match at the start alone, so this is a prefix test.
        EXPECT_EQ(p.filename().string().rfind("Clinic Day ", 0), 0u) << p;
        EXPECT_EQ(p.extension(), ".png");
        contents.push_back(*FileUtils::readFile(p.string()));
    }
    // Names do not sort in the order of saving: a space sorts before a dot, so a name ending in "
    // (2).png" comes ahead of the plain ".png" of the same second.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second", "second"}));
}

TEST_F(DesktopHostTest, photos_already_in_the_gallery_are_never_replaced) {
    // Photos from an earlier run under the names this second and the next
    // two would give, numbered ones included.
    fs::create_directories(options_.galleryDir);
    std::vector<fs::path> older;
    const std::time_t now = std::time(nullptr);
    // Covers three seconds, so a clock that ticks between this loop and the save still meets a
    // taken name. With two suffixes each that makes six files.
    for (std::time_t t = now; t <= now + 2; ++t) {
        std::tm local{};
        localtime_r(&t, &local);
        char stamp[32];
        // The stamp has to match the host's own naming in local time; with another format nothing
        // would collide and the test would prove nothing. It takes 19 characters and a terminator,
        // well within the 32.
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &local);
        for (const char* suffix : {"", " (2)"}) {
            older.push_back(fs::path(options_.galleryDir) / ("Clinic Day " + std::string(stamp) + suffix + ".png"));
            ASSERT_TRUE(FileUtils::writeFileAtomically(older.back().string(), "older"));
        }
    }
    installDesktopHost(options_);
    ASSERT_TRUE(FileUtils::writeFileAtomically(FileUtils::instance().writablePath() + "GalleryImageName.png", "new"));
    SendMessageWithParams("savePhoto", nullptr);

    for (const auto& p : older) EXPECT_EQ(*FileUtils::readFile(p.string()), "older") << p;
    const auto saved = gallery();
    // Six older photos and the new one make seven, so the new photo got a name of its own.
    ASSERT_EQ(saved.size(), older.size() + 1);
    std::size_t fresh = 0;
    // The comparison adds 0 or 1, which counts the files that hold the new photo.
    for (const auto& p : saved) fresh += *FileUtils::readFile(p.string()) == "new";
    EXPECT_EQ(fresh, 1u);
}

TEST_F(DesktopHostTest, no_photo_to_save_leaves_the_gallery_alone) {
    installDesktopHost(options_);
    SendMessageWithParams("savePhoto", nullptr);
    EXPECT_TRUE(gallery().empty());
}

TEST_F(DesktopHostTest, a_folder_or_an_empty_file_under_the_photos_name_is_not_saved_as_a_photo) {
    installDesktopHost(options_);
    const fs::path photo = fs::path(FileUtils::instance().writablePath()) / "GalleryImageName.png";
    // A directory now stands where the photo should be, so a check for mere existence would not be
    // enough to turn this save down.
    fs::create_directories(photo);
    SendMessageWithParams("savePhoto", nullptr);
    // Frees the name for the empty file. fs::remove takes away a directory only when it is empty,
    // which this one is.
    fs::remove(photo);
    ASSERT_TRUE(FileUtils::writeFileAtomically(photo.string(), ""));
    SendMessageWithParams("savePhoto", nullptr);
    EXPECT_TRUE(gallery().empty());
}

TEST_F(DesktopHostTest, a_saved_photo_is_readable_by_others_as_the_umask_allows) {
    installDesktopHost(options_);
    ASSERT_TRUE(FileUtils::writeFileAtomically(FileUtils::instance().writablePath() + "GalleryImageName.png", "p"));
    // The umask belongs to the whole process. It is put back before the first assertion, since a
    // failing ASSERT returns at once and would leave later tests with the changed mask.
    const mode_t before = umask(022);
    SendMessageWithParams("savePhoto", nullptr);
    umask(027);
    SendMessageWithParams("savePhoto", nullptr);
    umask(before);
    const auto saved = gallery();
    ASSERT_EQ(saved.size(), 2u);
    std::vector<fs::perms> modes;
    for (const auto& p : saved) modes.push_back(fs::status(p).permissions() & fs::perms::all);
    // Sorting by value makes the checks independent of file names: 0666 under umask 027 gives
    // 0640, which sorts before the 0644 that umask 022 gives.
    std::sort(modes.begin(), modes.end());
    const auto rw = fs::perms::owner_read | fs::perms::owner_write;
    EXPECT_EQ(modes[0], rw | fs::perms::group_read) << "umask 027";
    EXPECT_EQ(modes[1], rw | fs::perms::group_read | fs::perms::others_read) << "umask 022";
}

struct LinkCase {
    const char* link;
    bool shown;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LinkCase.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << '"' << c.link << '"'; }

class MoreAppsTest : public DesktopHostTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(MoreAppsTest, only_a_web_link_is_passed_on) {
    installDesktopHost(options_);  // allowOpen is off: the link is printed, never opened
    auto* params = Dictionary::create();
    params->set("bundleid", String::create(GetParam().link));
    ::testing::internal::CaptureStdout();
    SendMessageWithParams("loadMoreApp", params);
    const std::string out = ::testing::internal::GetCapturedStdout();
    // For a refused link the output must be empty: it is not printed, and the configured link does
    // not step in for it as it does when the message has no link.
    EXPECT_EQ(out, GetParam().shown ? "more apps: " + std::string(GetParam().link) + "\n" : "");
}

// The refused ones have another scheme, look like a command-line option, contain a space, have
// nothing after the scheme, or contain a line break that would print as a second line.
INSTANTIATE_TEST_SUITE_P(Host, MoreAppsTest,
                         ::testing::Values(LinkCase{"https://example.org/apps?id=1", true},
                                           LinkCase{"http://example.org/", true},
                                           LinkCase{"file:///etc/passwd", false}, LinkCase{"--help", false},
                                           LinkCase{"https://x.org/a b", false}, LinkCase{"https://", false},
                                           LinkCase{"https://x.org/\n--x", false}),
                         [](const auto& p) { return caseName(p.param.link); });

TEST_F(DesktopHostTest, a_message_without_a_link_falls_back_to_the_configured_one) {
    options_.moreAppsLink = "https://example.org/ours";
    installDesktopHost(options_);
    ::testing::internal::CaptureStdout();
    // Both ways of having no link are tried: no parameters at all, and a dictionary without
    // "bundleid".
    SendMessageWithParams("loadMoreApp", nullptr);
    SendMessageWithParams("loadMoreApp", Dictionary::create());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "more apps: https://example.org/ours\nmore apps: https://example.org/ours\n");
}

// Puts an opener of our own first on the PATH for the life of the test: it
// writes how many arguments it got and each of them, one a line.
class OpenerTest : public DesktopHostTest {
protected:
    void SetUp() override {
        DesktopHostTest::SetUp();
        const fs::path bin = root_ / "bin";
        fs::create_directories(bin);
        opened_ = root_ / "opened.txt";
        const fs::path opener = bin / "xdg-open";
        // The script writes to a ".part" file and then renames it, so whoever waits for opened.txt
        // to appear never reads it half written. printf repeats its format for each argument,
        // which puts the count and then each argument on its own line.
        ASSERT_TRUE(FileUtils::writeFileAtomically(
            opener.string(), "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + opened_.string() + ".part\" && mv \"" +
                                 opened_.string() + ".part\" \"" + opened_.string() + "\"\n"));
        // Without the execute bit the script could not be started as a program.
        fs::permissions(opener, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        // Copied into a string because the pointer from getenv may go stale once setenv changes
        // the variable. The old PATH stays behind the new folder, so the script still finds mv.
        oldPath_ = path ? path : "";
        ::setenv("PATH", (bin.string() + ":" + oldPath_).c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", oldPath_.c_str(), 1);
        DesktopHostTest::TearDown();
    }
    // The opener runs on its own; give it a while to have written.
    std::string whatTheOpenerGot() const {
        // Waits at most 1000 times 10 ms, about ten seconds, and stops as soon as the file is
        // there.
        for (int i = 0; i < 1000 && !fs::exists(opened_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        auto got = FileUtils::readFile(opened_.string());
        return got ? *got : std::string("(never opened)");
    }
    fs::path opened_;
    std::string oldPath_;
};

TEST_F(OpenerTest, when_allowed_the_link_goes_to_the_opener_as_one_argument_never_through_a_shell) {
    options_.allowOpen = true;
    installDesktopHost(options_);
    // Full of characters a shell would split on, expand or run. It has no space, since a link with
    // one is refused before it gets this far.
    const std::string link = "https://example.org/a;touch${IFS}x&y=$(id)`id`|'\"*";
    auto* params = Dictionary::create();
    params->set("bundleid", String::create(link));
    ::testing::internal::CaptureStdout();
    SendMessageWithParams("loadMoreApp", params);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "opened, so not printed";
    // "1" is the argument count; the link follows byte for byte.
    EXPECT_EQ(whatTheOpenerGot(), "1\n" + link + "\n");
}

TEST_F(DesktopHostTest, the_more_apps_link_is_a_setting_with_a_default) {
    Settings::instance().open((root_ / "w" / "settings.txt").string());
    EXPECT_EQ(moreAppsLink(), kDefaultMoreAppsLink);
    // The second reading must see the change, so the link may not be remembered from the first.
    Settings::instance().setString(kMoreAppsLinkKey, "https://example.org/ours");
    EXPECT_EQ(moreAppsLink(), "https://example.org/ours");
}

TEST_F(DesktopHostTest, banner_and_unknown_messages_are_logged_and_ignored) {
    installDesktopHost(options_);
    SendMessageWithParams("loadAdMobBanner", nullptr);
    SendMessageWithParams("somethingNew", nullptr);
    // Text no game would send, straight to the host's method.
    native::backend().findStaticMethod(kHostClass, kHostMethod, kHostMethodSignature)->callWithText("{\"nope\"");
    const auto logs = events("log");
    // One line for each of the three messages, in the order they were sent.
    ASSERT_EQ(logs.size(), 3u);
    EXPECT_NE(logs[0].find("banner"), std::string::npos);
    EXPECT_NE(logs[1].find("\"somethingNew\" ignored"), std::string::npos);
    EXPECT_NE(logs[2].find("unreadable message ignored"), std::string::npos);
    // None of the three makes the host send anything back to the game.
    EXPECT_TRUE(events("receive").empty());
}

TEST_F(OpenerTest, with_opening_not_allowed_a_link_is_shown_and_not_opened) {
    installDesktopHost(options_);
    ::testing::internal::CaptureStdout();
    SendMessageWithParams("loadMoreApp", nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "more apps: " + std::string(kDefaultMoreAppsLink) + "\n")
        << "shown to whoever reads the terminal, not opened";
    // That something does not happen cannot be polled for, so an opener started by mistake gets a
    // fixed time to leave its file.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(opened_));
}

// A desktop without xdg-utils: the link cannot be opened, and the log says
// so instead of claiming it was.
TEST_F(DesktopHostTest, an_opener_that_is_not_installed_is_reported_not_taken_for_a_success) {
    // An empty folder as the whole PATH leaves no xdg-open to be found, whatever the machine has
    // installed.
    const fs::path empty = root_ / "no-programs";
    fs::create_directories(empty);
    const char* path = std::getenv("PATH");
    const std::string oldPath = path ? path : "";
    ::setenv("PATH", empty.string().c_str(), 1);
    options_.allowOpen = true;
    installDesktopHost(options_);
    auto* params = Dictionary::create();
    params->set("bundleid", String::create("https://example.org/more"));
    SendMessageWithParams("loadMoreApp", params);
    ::setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(countLog("host: more apps: opening https://example.org/more"), 1u);
    // The middle part is the system's text for ENOENT. It is in the log once the send has
    // returned, so the host learns of a failed start before it goes on.
    EXPECT_EQ(countLog("host: more apps: xdg-open could not be started: No such file or directory (install xdg-utils)"),
              1u);
}

}  // namespace

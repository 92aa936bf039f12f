// The settings store when its file is not what it wrote: whatever is found,
// the game starts (on defaults where it must), says so once, and never
// destroys what a player set.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "EngineFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct StoreCase {
    const char* name;
    std::string content;
    bool musicMuted, effectsMuted;  // what the game then reads
    const char* logSays;            // part of the one log line, "" for none
    bool copiedAside;               // the file as found is kept in .damaged
};

void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

const std::string kHead = "clinic-day settings 1\n";

class SettingsFile : public EngineTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(SettingsFile, ReadsWhatItCanSaysSoOnceAndKeepsTheOriginal) {
    const StoreCase& c = GetParam();
    const fs::path file = root_ / "w" / "settings.txt";
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << c.content;

    Settings::instance().open(file.string());
    EXPECT_EQ(Settings::instance().getBool("isMuteOnOff"), c.musicMuted);
    EXPECT_EQ(Settings::instance().getBool("isSoundMute"), c.effectsMuted);
    int said = 0;
    for (const auto& line : logLines_) said += line.rfind("settings: ", 0) == 0;
    if (*c.logSays) {
        ASSERT_EQ(said, 1);
        EXPECT_NE(logLines_.back().find(c.logSays), std::string::npos) << logLines_.back();
    } else {
        EXPECT_EQ(said, 0);
    }
    EXPECT_EQ(fs::exists(file.string() + ".damaged"), c.copiedAside);
    if (c.copiedAside) {
        EXPECT_EQ(slurp(file.string() + ".damaged"), c.content);
    }

    // The next write is a whole, clean store holding what was read and the new key.
    Settings::instance().setBool("another", true);
    Settings::instance().open(file.string());
    EXPECT_EQ(Settings::instance().getBool("isMuteOnOff"), c.musicMuted);
    EXPECT_EQ(Settings::instance().getBool("isSoundMute"), c.effectsMuted);
    EXPECT_TRUE(Settings::instance().getBool("another"));
    EXPECT_EQ(slurp(file).rfind(kHead, 0), 0u);
    if (c.copiedAside) {
        EXPECT_EQ(slurp(file.string() + ".damaged"), c.content) << "the copy is never overwritten";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stores, SettingsFile,
    ::testing::Values(
        StoreCase{"clean", kHead + "isMuteOnOff\tb:true\nisSoundMute\tb:false\n", true, false, "", false},
        StoreCase{"crlf_line_ends", "clinic-day settings 1\r\nisMuteOnOff\tb:true\r\nisSoundMute\tb:true\r\n", true,
                  true, "", false},
        StoreCase{"one_bad_line_among_good", kHead + "isMuteOnOff\tb:true\nkey\tb:maybe\nisSoundMute\tb:true\n", true,
                  true, "1 damaged line", true},
        StoreCase{"line_without_tab", kHead + "isSoundMute\tb:true\nnotab\n", false, true, "1 damaged line", true},
        StoreCase{"bad_escape", kHead + "isMuteOnOff\tb:true\nk\\q\ts:x\n", true, false, "1 damaged line", true},
        StoreCase{"not_a_store", "garbage\nisMuteOnOff\tb:true\n", false, false, "not a settings file", true},
        StoreCase{"truncated_header", "clinic-day sett", false, false, "not a settings file", true},
        StoreCase{"empty_file", "", false, false, "", false},
        StoreCase{"blank_lines", kHead + "\nisSoundMute\tb:true\n\n", false, true, "", false}),
    [](const ::testing::TestParamInfo<StoreCase>& row) { return std::string(row.param.name); });

TEST_F(EngineTest, AFifoInTheStoresPlaceNeitherBlocksTheStartNorIsReplaced) {
    const fs::path file = root_ / "w" / "settings.txt";
    fs::create_directories(file.parent_path());
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    Settings::instance().open(file.string());  // returns: no reader waits on the FIFO
    EXPECT_FALSE(Settings::instance().getBool("isSoundMute"));
    Settings::instance().setBool("isSoundMute", true);
    EXPECT_TRUE(Settings::instance().getBool("isSoundMute")) << "kept for this run";
    EXPECT_TRUE(fs::is_fifo(file)) << "left as it was";
    ASSERT_EQ(logLines_.size(), 1u);
    EXPECT_NE(logLines_[0].find("is not a file"), std::string::npos) << logLines_[0];
}

TEST_F(EngineTest, AnUnreadableStoreIsLeftAsItIs) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const fs::path file = root_ / "w" / "settings.txt";
    fs::create_directories(file.parent_path());
    std::ofstream(file) << kHead << "isSoundMute\tb:true\n";
    fs::permissions(file, fs::perms::none);
    Settings::instance().open(file.string());
    Settings::instance().setBool("isMuteOnOff", true);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(slurp(file), kHead + "isSoundMute\tb:true\n");
    ASSERT_EQ(logLines_.size(), 1u);
    EXPECT_NE(logLines_[0].find("cannot read"), std::string::npos) << logLines_[0];
}

}  // namespace

// Texts the game keeps (a link, a name) may hold any character; each comes
// back from the file exactly, a carriage return at the end too, which the
// reader would otherwise take for half of a CRLF line end.
TEST_F(EngineTest, EveryCharacterOfAKeptTextComesBack) {
    const fs::path file = root_ / "w" / "settings.txt";
    fs::create_directories(file.parent_path());
    const std::vector<std::string> texts = {"ends in a CR\r", "\r", "a\r\nb", "tab\there", "back\\slash", "\n", ""};
    Settings::instance().open(file.string());
    for (std::size_t i = 0; i < texts.size(); ++i) Settings::instance().setString("text" + std::to_string(i), texts[i]);
    Settings::instance().setString("key ends in a CR\r", "x");
    Settings::instance().open(file.string());
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(Settings::instance().getString("text" + std::to_string(i), "(missing)"), texts[i]) << i;
    EXPECT_EQ(Settings::instance().getString("key ends in a CR\r", "(missing)"), "x");
    EXPECT_TRUE(logLines_.empty()) << logLines_.front();
}

namespace {

const std::string kStoreHead = "clinic-day settings 1\n";

fs::path storeIn(const fs::path& root) {
    fs::create_directories(root / "w");
    return root / "w" / "settings.txt";
}

}  // namespace

// Another game sharing the folder wrote its own change after this one read
// the store: the next write keeps it, and this game sees it from then on.
TEST_F(EngineTest, AChangeAnotherGameWroteMeanwhileIsKept) {
    const fs::path file = storeIn(root_);
    std::ofstream(file) << kStoreHead << "level3\tb:true\n";
    Settings::instance().open(file.string());
    std::ofstream(file, std::ios::trunc) << kStoreHead << "level3\tb:true\nisMuteOnOff\tb:true\n";  // the other game
    Settings::instance().setBool("isSoundMute", true);
    Settings::instance().flush();
    EXPECT_TRUE(Settings::instance().getBool("isMuteOnOff")) << "seen once merged";
    Settings::instance().open(file.string());
    for (const char* key : {"level3", "isMuteOnOff", "isSoundMute"})
        EXPECT_TRUE(Settings::instance().getBool(key)) << key;
    // Taking a key out is a change too: the other game's key stays.
    std::ofstream(file, std::ios::trunc) << kStoreHead << "level3\tb:true\nisMuteOnOff\tb:true\nisSoundMute\tb:true\n"
                                         << "theirs\ts:kept\n";
    Settings::instance().clear();
    Settings::instance().setBool("mine", true);
    Settings::instance().open(file.string());
    EXPECT_EQ(Settings::instance().keys(), std::vector<std::string>{"mine"}) << "a clear clears what was there";
}

// Many changes in a row (a child tapping the mute switch) all reach the file,
// the last one winning, whatever the writer managed to batch.
TEST_F(EngineTest, EveryChangeInARowReachesTheFileAndTheLastWins) {
    const fs::path file = storeIn(root_);
    Settings::instance().open(file.string());
    for (int i = 0; i < 200; ++i) {
        Settings::instance().setBool("isSoundMute", i % 2 == 0);
        Settings::instance().setString("k" + std::to_string(i % 7), std::to_string(i));
    }
    Settings::instance().flush();
    Settings::instance().open(file.string());
    EXPECT_FALSE(Settings::instance().getBool("isSoundMute", true));
    for (int k = 0; k < 7; ++k) {
        const int last = 199 - ((199 - k) % 7);
        EXPECT_EQ(Settings::instance().getString("k" + std::to_string(k)), std::to_string(last)) << k;
    }
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

// Damaged once, played, damaged again: each original has a copy of its own,
// and a start on the same damaged bytes again makes no third.
TEST_F(EngineTest, EachDamageKeepsItsOwnCopyOfTheOriginal) {
    const fs::path file = storeIn(root_);
    const std::string first = kStoreHead + "isSoundMute\tb:true\nbroken\n";
    const std::string second = "not a store at all\n";
    std::ofstream(file, std::ios::binary) << first;
    Settings::instance().open(file.string());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << second;
    Settings::instance().open(file.string());
    Settings::instance().open(file.string());
    EXPECT_EQ(slurp(file.string() + ".damaged"), first);
    EXPECT_EQ(slurp(file.string() + ".damaged-2"), second);
    EXPECT_FALSE(fs::exists(file.string() + ".damaged-3")) << "the same bytes are kept once";
    ASSERT_FALSE(logLines_.empty());
    EXPECT_NE(logLines_.back().find("settings.txt.damaged-2"), std::string::npos) << logLines_.back();
}

// A store kept elsewhere and linked into the folder stays linked, and the
// linked file is the one that changes.
TEST_F(EngineTest, AStoreThatIsALinkIsWrittenThroughToItsFile) {
    const fs::path file = storeIn(root_);
    fs::create_directories(root_ / "elsewhere");
    const fs::path real = root_ / "elsewhere" / "store.txt";
    std::ofstream(real) << kStoreHead << "level3\tb:true\n";
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(real, file);
    Settings::instance().open(file.string());
    Settings::instance().setBool("isMuteOnOff", true);
    Settings::instance().flush();
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(slurp(real), kStoreHead + "isMuteOnOff\tb:true\nlevel3\tb:true\n");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
        << "the file keeps its permissions";
}

// The primitive every whole-file write stands on: a name planted in advance
// (a link to a file we must not touch) is refused, never written through.
TEST_F(EngineTest, AFileCreatedExclusivelyRefusesAPlantedLink) {
    const fs::path victim = root_ / "victim.txt";
    std::ofstream(victim) << "mine";
    const fs::path planted = root_ / "planted";
    fs::create_symlink(victim, planted);
    errno = 0;
    EXPECT_EQ(FileUtils::createExclusively(planted.string()), -1);
    EXPECT_EQ(errno, EEXIST);
    bool taken = false;
    EXPECT_FALSE(FileUtils::writeNewFile(planted.string(), "theirs", taken));
    EXPECT_TRUE(taken);
    EXPECT_EQ(slurp(victim), "mine");
}

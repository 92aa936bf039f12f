// The voice, heard as a child hears it: every level reads its start card out
// once the card has come down, with the music lowered under it; Level 6 says
// each bubble in its speaker's voice and offers the next turn only once the
// words are said; leaving a scene stops what it was saying; and with the
// voice switched off nothing is said and every turn keeps its reading time.
#include <algorithm>
#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "LevelTest.h"
#include "engine/core/services/Audio.h"
#include "engine/core/services/FileUtils.h"
#include "engine/core/services/Mp3Length.h"
#include "engine/core/services/Settings.h"
#include "engine/core/base/Trace.h"
#include "scenes/GamePlayScene6.h"
#include "scenes/SceneOrder.h"
#include "toolkit/Music.h"

using namespace engine;

namespace {

constexpr double kFrameTime = 1.0 / 60;
// The start card has come down 0.25 + 1 s after the level is built.
constexpr double kCardDown = 1.25;
constexpr double kCardLeaves = 0.25 + 1 + 10;

struct Said {
    double at;
    std::string path, text;
};

class VoiceTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        session_->listen([this](const std::string& event, const TraceFields& fields) {
            if (event != "voice") return;
            Said s{now(), "", ""};
            for (const auto& [key, value] : fields) {
                if (key == "path") s.path = std::get<std::string>(value);
                if (key == "text") s.text = std::get<std::string>(value);
            }
            said_.push_back(s);
        });
    }
    // Builds the scene at `place` and answers its advert; returns when it was built.
    double open(int place) {
        const double built = now();
        Director::instance().runWithScene(sceneAt(place));
        answerAdvert();
        return built;
    }
    static void muteVoice() { Settings::instance().setBool(kVoiceMuteKey, true); }
    // How long the pack's line plays.
    static double lengthOf(const std::string& path) {
        const auto bytes = FileUtils::readFile(FileUtils::instance().fullPathFor(path));
        return bytes ? mp3Length(*bytes).value_or(0) : 0;
    }
    float musicGain() const { return audio_->musicGain(); }

    std::vector<Said> said_;
};

struct Card {
    int level;
    const char* words;  // the card's title and line, as it shows them
};
const Card kCards[] = {
    {1, "Getting ready. Brush, comb and pack the bag for the clinic!"},
    {2, "Kitty care. Chase the germs, find the key and scrub kitty clean!"},
    {3, "Clean-up time. Wash, snip, dry and shoo the bugs away!"},
    {4, "Build the bridge. Put the four pieces in place, one by one!"},
    {5, "Puppy check-up. Look, measure and make the puppy well!"},
    {6, "Say cheese! Tap the bubbles to chat, then take a photo!"},
};

class StartCardVoiceTest : public VoiceTest, public ::testing::WithParamInterface<Card> {};

TEST_P(StartCardVoiceTest, IsReadOutOnceTheCardIsDownWithTheMusicLowUnderIt) {
    const Card& card = GetParam();
    const double built = open(card.level);
    wait(built + kCardDown - kFrameTime - now());
    EXPECT_TRUE(said_.empty());
    EXPECT_FLOAT_EQ(musicGain(), 1.0f);
    wait(2 * kFrameTime);
    ASSERT_EQ(said_.size(), 1u);
    EXPECT_EQ(said_[0].path, "voice/start_s" + std::to_string(card.level) + ".mp3");
    EXPECT_EQ(said_[0].text, card.words);
    EXPECT_NEAR(said_[0].at - built, kCardDown, 0.6 * kFrameTime);
    EXPECT_LE(musicGain(), 0.5f);
    // Said in full while the card is still there to look at; then the music comes back.
    const double length = lengthOf(said_[0].path);
    EXPECT_GT(length, 1.0);
    EXPECT_LT(kCardDown + length, kCardLeaves);
    wait(length + kFrameTime);
    EXPECT_FLOAT_EQ(musicGain(), 1.0f);
    EXPECT_FALSE(Audio::isVoiceSpeaking());
}

TEST_P(StartCardVoiceTest, IsNotSaidWithTheVoiceOff) {
    muteVoice();
    wait(open(GetParam().level) + kCardLeaves + 0.1 - now());
    EXPECT_TRUE(said_.empty());
    EXPECT_TRUE(audio_->voices().empty());
    EXPECT_FLOAT_EQ(musicGain(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, StartCardVoiceTest, ::testing::ValuesIn(kCards),
                         [](const auto& p) { return "Level" + std::to_string(p.param.level); });

TEST_F(VoiceTest, UnderAnAdvertTheCardIsReadOnlyOnceTheAdvertHasClosed) {
    Director::instance().runWithScene(sceneAt(2));
    wait(4);
    EXPECT_TRUE(said_.empty());
    answerAdvert();
    frames(2);
    ASSERT_EQ(said_.size(), 1u);
    EXPECT_EQ(said_[0].path, "voice/start_s2.mp3");
}

TEST_F(VoiceTest, AnAdvertThatOutlastsTheCardLeavesItUnread) {
    Director::instance().runWithScene(sceneAt(3));
    wait(kCardLeaves + 0.5);
    answerAdvert();
    wait(1);
    EXPECT_TRUE(said_.empty());
}

TEST_F(VoiceTest, LeavingALevelStopsWhatItWasSayingAndTheNextLevelSpeaksForItself) {
    wait(open(1) + kCardDown + 0.5 - now());
    ASSERT_TRUE(Audio::isVoiceSpeaking());
    tap(LevelTest<GamePlayScene6>::kNextArrow);  // every level has its arrows there
    EXPECT_FALSE(Audio::isVoiceSpeaking());
    EXPECT_FLOAT_EQ(musicGain(), 1.0f);
    ASSERT_FALSE(audio_->voices().empty());
    EXPECT_TRUE(audio_->voices().back().stopped);
    answerAdvert();
    wait(kCardDown + 0.9);  // the fade, then Level 2's card
    ASSERT_EQ(said_.size(), 2u);
    EXPECT_EQ(said_[1].path, "voice/start_s2.mp3");
}

// Level 6: the bubbles and who says them.
struct Bubble {
    bool girl;
    double reading;  // the turn's reading time
    const char* words;
};
constexpr std::array<Bubble, 11> kBubbles{{
    {false, 2.0, "Hello! Welcome to my clinic!"},
    {false, 2.0, "How can I help you today?"},
    {true, 2.0, "My puppy feels a bit poorly."},
    {false, 2.0, "Let's have a look at him!"},
    {false, 3.5, "His heart is strong and happy."},
    {false, 3.8, "A spoon of medicine will help."},
    {false, 4.0, "Lots of rest and cuddles too!"},
    {false, 4.0, "He'll be playing again soon!"},
    {false, 2.8, "You were both very brave!"},
    {false, 2.8, "Shall we take a photo?"},
    {true, 2.5, "Yes please! Smile and say cheese!"},
}};
constexpr Vec2 kAreaA{314, 712}, kAreaB{174, 300};
// The bubble shrinks as the rest begins: the next turn comes 0.75 s after the reading time.
constexpr double kShrinkAndRest = 0.75;

class ConversationVoiceTest : public VoiceTest {
protected:
    void startTalking() {
        wait(open(6) + kCardLeaves + 0.05 - now());
        level_ = layerAs<GamePlayScene6>();
        ASSERT_NE(level_, nullptr);
        ASSERT_TRUE(level_->turnArmed(1));
    }
    // Taps turn n and answers how long after the tap turn n + 1 (or the end) came.
    double playTurn(int n) {
        said_.clear();
        tap(kBubbles[std::size_t(n - 1)].girl ? kAreaB : kAreaA);
        const double tapped = now() - kFrameTime;  // the finger came down a frame before it lifted
        const bool last = n == 11;
        if (!waitUntil([&] { return last ? heard(kCompletion, tapped) > 0 : level_->turnArmed(n + 1); }, 10)) return -1;
        return now() - tapped;
    }
    // A wait ends on the first frame at or after its time.
    static void expectOnTheFrameOf(double took, double expected) {
        EXPECT_GT(took, expected - 0.5 * kFrameTime);
        EXPECT_LT(took, expected + kFrameTime);
    }
    static constexpr const char* kCompletion = "sounds/completion.mp3";
    GamePlayScene6* level_ = nullptr;
};

TEST_F(ConversationVoiceTest, EachBubbleIsSaidInItsSpeakersVoiceAndTheNextTurnComesWhenTheWordsAreDone) {
    startTalking();
    for (int n = 1; n <= 11; ++n) {
        SCOPED_TRACE("turn " + std::to_string(n));
        const Bubble& b = kBubbles[std::size_t(n - 1)];
        const double took = playTurn(n);
        ASSERT_EQ(said_.size(), 1u);
        EXPECT_EQ(said_[0].path, "voice/s6_bubble" + std::to_string(n) + ".mp3");
        EXPECT_EQ(said_[0].text, b.words);
        const double length = lengthOf(said_[0].path);
        EXPECT_GT(length, 0.5);
        // Written to fit its bubble at a natural pace: no turn waits longer than the Part's time.
        EXPECT_LE(length, b.reading);
        const double expected = std::max(b.reading, length) + kShrinkAndRest;
        expectOnTheFrameOf(took, expected);
    }
}

TEST_F(ConversationVoiceTest, TheGirlAndTheDoctorHaveVoicesOfTheirOwn) {
    // The speaker is the line's voice: the girl's two lines are hers, the rest the doctor's.
    const auto manifest = FileUtils::readFile(FileUtils::instance().fullPathFor("manifest.json"));
    ASSERT_TRUE(manifest);
    for (int n = 1; n <= 11; ++n) {
        const std::string path = "\"path\": \"voice/s6_bubble" + std::to_string(n) + ".mp3\"";
        const auto at = manifest->find(path);
        ASSERT_NE(at, std::string::npos) << path;
        const std::string entry = manifest->substr(at, manifest->find('\n', at) - at);
        const char* who = kBubbles[std::size_t(n - 1)].girl ? "\"speaker\": \"girl\"" : "\"speaker\": \"doctor\"";
        EXPECT_NE(entry.find(who), std::string::npos) << entry;
    }
}

TEST_F(ConversationVoiceTest, ALineLongerThanItsBubbleHoldsTheNextTurnUntilItEnds) {
    // A pack whose first line takes 3.5 s, longer than the turn's 2 s.
    const auto own = root_ / "long-line";
    std::filesystem::create_directories(own / "voice");
    std::string mp3;
    for (int i = 0; i < 134; ++i) {  // 134 frames of 1152 samples: 3.50 s
        std::string f = {char(0xFF), char(0xFB), char(0x90), char(0xC4)};
        f.resize(417, '\0');
        mp3 += f;
    }
    std::ofstream(own / "voice" / "s6_bubble1.mp3", std::ios::binary) << mp3;
    auto roots = FileUtils::instance().searchPaths();
    roots.insert(roots.begin(), own.string() + "/");
    FileUtils::instance().setSearchPaths(roots);
    const double length = 134 * 1152.0 / 44100;

    startTalking();
    expectOnTheFrameOf(playTurn(1), length + kShrinkAndRest);
    expectOnTheFrameOf(playTurn(2), kBubbles[1].reading + kShrinkAndRest);
}

TEST_F(ConversationVoiceTest, WithTheVoiceOffNothingIsSaidAndEveryTurnKeepsItsReadingTime) {
    muteVoice();
    startTalking();
    for (int n = 1; n <= 11; ++n) {
        SCOPED_TRACE("turn " + std::to_string(n));
        expectOnTheFrameOf(playTurn(n), kBubbles[std::size_t(n - 1)].reading + kShrinkAndRest);
    }
    EXPECT_TRUE(said_.empty());
    EXPECT_TRUE(audio_->voices().empty());
    EXPECT_FLOAT_EQ(musicGain(), 1.0f);
}

}  // namespace

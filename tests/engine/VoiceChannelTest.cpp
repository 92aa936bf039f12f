// The voice channel of the sound engine: a line lowers the music while it
// speaks and brings it back when it ends, on the game clock; a new line cuts
// the one before; effects and the voice leave each other alone; and how long
// a line lasts is read from the MP3 file itself.
#include <algorithm>
#include <fstream>
#include <optional>
#include <string>

#include "EngineFixture.h"
#include "engine/core/services/Audio.h"
#include "engine/core/services/Mp3Length.h"

using engine::Audio;

namespace {

// MPEG-1 layer III, 128 kbit/s, 44.1 kHz, mono: 417 bytes a frame of 1152 samples.
std::string frame(const std::string& payload = "") {
    std::string f = {char(0xFF), char(0xFB), char(0x90), char(0xC4)};
    f += payload;
    f.resize(417, '\0');
    return f;
}
// The encoder's info frame first (it holds no sound), then `frames` frames of sound.
std::string mp3Of(int frames, bool infoFrame = true) {
    std::string b;
    if (infoFrame) b += frame(std::string(17, '\0') + "Info");
    for (int i = 0; i < frames; ++i) b += frame();
    return b;
}
constexpr double kFrameSeconds = 1152.0 / 44100.0;

class VoiceChannelTest : public EngineTest {
protected:
    // A line of `frames` MP3 frames under the resource folder.
    void line(const std::string& name, int frames) {
        const auto path = root_ / "res" / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << mp3Of(frames);
    }
    std::size_t voiceEvents() const { return std::size_t(std::count(events_.begin(), events_.end(), "voice")); }
};

TEST(Mp3LengthTest, CountsTheFramesOfSoundAndLeavesOutTagsAndTheInfoFrame) {
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<double> seconds;
    };
    const std::string id3 = std::string("ID3\x03\x00\x00\x00\x00\x00\x0A", 10) + std::string(10, '\xFF');
    const Case cases[] = {
        {"info frame and 100 frames", mp3Of(100), 100 * kFrameSeconds},
        {"no info frame", mp3Of(100, false), 100 * kFrameSeconds},
        {"an ID3v2 tag before (with sync-like bytes in it)", id3 + mp3Of(10), 10 * kFrameSeconds},
        {"junk before the first frame", std::string("junk") + mp3Of(5, false), 5 * kFrameSeconds},
        {"no frame at all", std::string(1000, 'x'), std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = engine::mp3Length(c.bytes);
        ASSERT_EQ(got.has_value(), c.seconds.has_value());
        if (got) {
            EXPECT_NEAR(*got, *c.seconds, 1e-9);
        }
    }
}

TEST_F(VoiceChannelTest, TheMusicIsLowWhileALineSpeaksAndBackOnTheFrameItEnds) {
    line("voice/a.mp3", 100);  // 2.612 s: 157 frames of the game clock
    Audio::playBackgroundMusic("voice/a.mp3", true);
    const double length = Audio::playVoice("voice/a.mp3", "Hello!");
    EXPECT_NEAR(length, 100 * kFrameSeconds, 1e-9);
    EXPECT_TRUE(Audio::isVoiceSpeaking());
    EXPECT_FLOAT_EQ(audio_->musicGain(), Audio::kMusicUnderVoice);
    EXPECT_LT(Audio::kMusicUnderVoice, 0.5f);  // clearly quieter, not a nudge
    frames(156);
    EXPECT_TRUE(Audio::isVoiceSpeaking());
    EXPECT_FLOAT_EQ(audio_->musicGain(), Audio::kMusicUnderVoice);
    frames(1);
    EXPECT_FALSE(Audio::isVoiceSpeaking());
    EXPECT_FLOAT_EQ(audio_->musicGain(), 1.0f);
    ASSERT_EQ(audio_->voices().size(), 1u);
    EXPECT_TRUE(audio_->voices()[0].stopped);
}

TEST_F(VoiceChannelTest, ANewLineCutsTheOneBeforeAndTheMusicStaysLowForTheNewOne) {
    line("voice/a.mp3", 100);
    line("voice/b.mp3", 50);  // 1.306 s: 79 frames
    Audio::playVoice("voice/a.mp3", "First");
    frames(30);
    Audio::playVoice("voice/b.mp3", "Second");
    ASSERT_EQ(audio_->voices().size(), 2u);
    EXPECT_TRUE(audio_->voices()[0].stopped);
    EXPECT_FALSE(audio_->voices()[1].stopped);
    frames(78);
    EXPECT_FLOAT_EQ(audio_->musicGain(), Audio::kMusicUnderVoice);
    frames(1);
    EXPECT_FLOAT_EQ(audio_->musicGain(), 1.0f);
}

TEST_F(VoiceChannelTest, EffectsAndTheVoiceLeaveEachOtherAlone) {
    line("voice/a.mp3", 100);
    line("sounds/click.mp3", 2);
    Audio::playEffect("sounds/click.mp3", false, 1, 0, 1);
    Audio::playVoice("voice/a.mp3", "Hello!");
    EXPECT_FALSE(audio_->effects()[0].stopped);  // a line does not stop an effect
    Audio::stopAllEffects();
    EXPECT_TRUE(Audio::isVoiceSpeaking());  // nor stopping the effects a line
    EXPECT_FALSE(audio_->voices()[0].stopped);
    Audio::stopVoice();
    EXPECT_TRUE(audio_->voices()[0].stopped);
    EXPECT_FLOAT_EQ(audio_->musicGain(), 1.0f);
}

TEST_F(VoiceChannelTest, EachLineIsTracedWithItsPathAndWordsAMissingOneTooButSilently) {
    line("voice/a.mp3", 10);
    Audio::playVoice("voice/a.mp3", "Tap the bubble!");
    EXPECT_EQ(Audio::playVoice("voice/none.mp3", "Nobody says this"), 0.0);
    EXPECT_EQ(voiceEvents(), 2u);
    EXPECT_NE(std::find(logLines_.begin(), logLines_.end(), "Tap the bubble!"), logLines_.end());
    EXPECT_NE(std::find(logLines_.begin(), logLines_.end(), "missing sound: voice/none.mp3"), logLines_.end());
    // The missing line cut the one before and leaves the music as it was.
    EXPECT_FALSE(Audio::isVoiceSpeaking());
    EXPECT_FLOAT_EQ(audio_->musicGain(), 1.0f);
}

TEST_F(VoiceChannelTest, AFileThatHoldsNoSoundSpeaksNothingAndSaysSoOnce) {
    const auto path = root_ / "res" / "voice" / "bad.mp3";
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "not an mp3";
    EXPECT_EQ(Audio::playVoice("voice/bad.mp3", "x"), 0.0);
    EXPECT_EQ(Audio::playVoice("voice/bad.mp3", "x"), 0.0);
    EXPECT_TRUE(audio_->voices().empty());
    const auto said = std::count_if(logLines_.begin(), logLines_.end(),
                                    [](const std::string& l) { return l.starts_with("unreadable voice line"); });
    EXPECT_EQ(said, 1);
}

}  // namespace

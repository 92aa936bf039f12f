// The mixer's decoded clips: kept for when they are heard again, within a
// budget, the clips heard longest ago going first, and never one that is
// still playing. On SDL's dummy sound device, which plays in real time.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/backends/sdl/MixerAudio.h"
#include "tests/support/Scratch.h"

namespace {

using engine::sdl::MixerAudio;

// A WAV of a soft tone in the mixer's own format (44.1 kHz, 16-bit stereo),
// so the clip decoded from it is its data, byte for byte.
constexpr int kRate = 44100;
constexpr std::size_t kBytesAFrame = 4;

void put32(std::ofstream& out, std::uint32_t v) {
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    out.write(b, 4);
}
void put16(std::ofstream& out, std::uint16_t v) {
    const char b[2] = {char(v), char(v >> 8)};
    out.write(b, 2);
}

// Returns the clip's size in bytes once decoded.
std::size_t writeWav(const std::filesystem::path& path, double seconds) {
    const auto frames = static_cast<std::uint32_t>(seconds * kRate);
    const std::uint32_t data = frames * kBytesAFrame;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    put32(out, 36 + data);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 2);
    put32(out, kRate);
    put32(out, kRate * kBytesAFrame);
    put16(out, kBytesAFrame);
    put16(out, 16);
    out.write("data", 4);
    put32(out, data);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const auto s = static_cast<std::uint16_t>(static_cast<std::int16_t>((i % 100) * 20 - 1000));
        put16(out, s);
        put16(out, s);
    }
    return data;
}

class MixerClips : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads its driver from the environment (a hint would outlive the test).
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio_ = engine::sdl::openAudio();
        mixer_ = dynamic_cast<MixerAudio*>(audio_.get());
        if (!mixer_) GTEST_SKIP() << "no sound device, not even SDL's dummy one";
        int rate = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        if (rate != kRate || format != AUDIO_S16SYS || channels != 2)
            GTEST_SKIP() << "the mixer opened in another format than the clips are written in";
    }
    void TearDown() override { audio_.reset(); }

    std::string clip(const std::string& name, double seconds) {
        const std::filesystem::path path = scratch_ / (name + ".wav");
        bytes_[name] = writeWav(path, seconds);
        return path.string();
    }
    std::size_t bytes(const std::string& name) { return bytes_[name]; }
    // An effect heard to its end (the device is stopped short of it).
    void hearEffect(engine::EffectId id, const std::string& path) {
        mixer_->playEffect(id, path, false, 1, 0, 1);
        ASSERT_GE(mixer_->channelOf(id), 0) << path << " did not play";
        Mix_HaltGroup(1);
    }

    ScratchDir scratch_{"mixer-clips"};
    std::shared_ptr<engine::AudioBackend> audio_;
    MixerAudio* mixer_ = nullptr;
    std::map<std::string, std::size_t> bytes_;
};

TEST_F(MixerClips, ClipsHeardLongestAgoGoFirstAndComeBackWhenHeardAgain) {
    const std::string a = clip("a", 0.2), b = clip("b", 0.2), c = clip("c", 0.2);
    mixer_->setClipBudget(bytes("a") + bytes("b"));
    hearEffect(1, a);
    hearEffect(2, b);
    hearEffect(3, a);  // a is now the more recent of the two
    EXPECT_TRUE(mixer_->keepsClip(a));
    EXPECT_TRUE(mixer_->keepsClip(b));
    EXPECT_EQ(mixer_->keptClipBytes(), bytes("a") + bytes("b"));

    hearEffect(4, c);
    EXPECT_TRUE(mixer_->keepsClip(a));
    EXPECT_FALSE(mixer_->keepsClip(b)) << "b was heard longest ago";
    EXPECT_TRUE(mixer_->keepsClip(c));
    EXPECT_EQ(mixer_->keptClipBytes(), bytes("a") + bytes("c"));

    // b is read again from its file and plays; a, heard before c, makes way.
    hearEffect(5, b);
    EXPECT_TRUE(mixer_->keepsClip(b));
    EXPECT_FALSE(mixer_->keepsClip(a));
    EXPECT_LE(mixer_->keptClipBytes(), bytes("b") + bytes("c"));
}

TEST_F(MixerClips, AClipStillPlayingIsNeverFreedUnderTheMixer) {
    // A long line on the voice's channel and a looping effect, both still
    // playing while a run of short effects goes past a budget of one clip.
    const std::string line = clip("line", 3.0), hum = clip("hum", 0.3);
    mixer_->setClipBudget(0);
    mixer_->playVoice(line);
    mixer_->playEffect(7, hum, true, 1, 0, 1);
    const int humChannel = mixer_->channelOf(7);
    ASSERT_GE(humChannel, 0);
    ASSERT_TRUE(Mix_Playing(0));
    for (int i = 0; i < 6; ++i) {
        const std::string path = clip("tick" + std::to_string(i), 0.1);
        mixer_->playEffect(10 + i, path, false, 1, 0, 1);
        Mix_HaltChannel(mixer_->channelOf(10 + i));
    }
    EXPECT_TRUE(mixer_->keepsClip(line));
    EXPECT_TRUE(mixer_->keepsClip(hum));
    // What the channels play is still whole.
    ASSERT_TRUE(Mix_Playing(0));
    ASSERT_NE(Mix_GetChunk(0), nullptr);
    EXPECT_EQ(Mix_GetChunk(0)->alen, bytes("line"));
    ASSERT_TRUE(Mix_Playing(humChannel));
    EXPECT_EQ(Mix_GetChunk(humChannel)->alen, bytes("hum"));
    // Of the ticks, none playing, only the last one heard can be left.
    EXPECT_LE(mixer_->keptClipBytes(), bytes("line") + bytes("hum") + bytes("tick5"));

    // Once they stop, they go at the next clip read.
    mixer_->stopVoice();
    mixer_->stopAllEffects();
    for (int wait = 0; wait < 200 && Mix_Playing(-1); ++wait) SDL_Delay(5);
    ASSERT_FALSE(Mix_Playing(-1)) << "the fade-outs never ended";
    hearEffect(20, clip("last", 0.1));
    EXPECT_FALSE(mixer_->keepsClip(line));
    EXPECT_FALSE(mixer_->keepsClip(hum));
}

TEST_F(MixerClips, AFileThatCannotBePlayedPlaysNothingAndCostsNothing) {
    const std::filesystem::path broken = scratch_ / "broken.mp3";
    std::ofstream(broken) << "not a sound";
    mixer_->playVoice(broken.string());
    mixer_->playEffect(1, broken.string(), false, 1, 0, 1);
    EXPECT_EQ(mixer_->channelOf(1), -1);
    EXPECT_FALSE(mixer_->keepsClip(broken.string()));
    EXPECT_EQ(mixer_->keptClipBytes(), 0u);
}

}  // namespace

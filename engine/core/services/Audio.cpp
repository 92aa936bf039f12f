/*
 * Passes sound requests to one shared backend and keeps the spoken line's clock itself. Paths are
 * resolved first: a missing file still reaches the backend as an empty path for music and effects,
 * while a voice line goes no further. playVoice measures the file, lowers the music and starts a
 * countdown; advance runs it down, and endVoice then stops the line and restores the music. This
 * state is shared and unlocked, so calls must come from one thread.
 */
#include "engine/core/services/Audio.h"

#include <map>

#include "engine/core/services/Mp3Length.h"
#include "engine/core/base/Trace.h"
#include "engine/core/services/FileUtils.h"

namespace engine {

namespace {
std::shared_ptr<AudioBackend>& current() {
    static std::shared_ptr<AudioBackend> b = std::make_shared<SilentAudio>();
    return b;
}
EffectId& lastId() {
    static EffectId id = 0;
    return id;
}
struct Voice {
    double left = 0;  // seconds still to speak
    bool speaking = false;
};
Voice& voice() {
    static Voice v;
    return v;
}
// A line's length, read once per file.
double lengthOf(const std::string& fullPath) {
    static std::map<std::string, double> lengths;
    auto it = lengths.find(fullPath);
    if (it != lengths.end()) return it->second;
    const auto bytes = FileUtils::readFile(fullPath);
    const auto length = bytes ? mp3Length(*bytes) : std::nullopt;
    if (!length) logOnce("voice:" + fullPath, "unreadable voice line: " + fullPath);
    // A failure is kept too, as 0, so a bad file is not read again; playVoice takes 0 as nothing
    // to speak.
    return lengths[fullPath] = length.value_or(0.0);
}
void endVoice() {
    if (!voice().speaking) return;
    voice() = {};
    current()->stopVoice();
    current()->setMusicGain(1.0f);
}
std::string resolve(const std::string& path) {
    std::string full = FileUtils::instance().fullPathFor(path);
    if (full.empty()) logOnce("sound:" + path, "missing sound: " + path);
    return full;
}
}  // namespace

void Audio::setBackend(std::shared_ptr<AudioBackend> backend) {
    // Null becomes a silent backend, so backend() can dereference without a check.
    current() = backend ? std::move(backend) : std::make_shared<SilentAudio>();
    voice() = {};
}

AudioBackend& Audio::backend() { return *current(); }

void Audio::playBackgroundMusic(const std::string& path, bool loop) {
    Trace::emit("music", {{"path", path}, {"loop", loop}});
    current()->playBackgroundMusic(resolve(path), loop);
}

void Audio::stopBackgroundMusic() { current()->stopBackgroundMusic(); }

EffectId Audio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    EffectId id = ++lastId();
    if (id == 0) id = ++lastId();  // after wrapping round, 0 still means "no effect"
    Trace::emit("effect", {{"path", path}, {"loop", loop}, {"id", static_cast<std::int64_t>(id)}});
    current()->playEffect(id, resolve(path), loop, pitch, pan, gain);
    return id;
}

void Audio::stopAllEffects() {
    Trace::emit("stop_effects");
    current()->stopAllEffects();
}

double Audio::playVoice(const std::string& path, const std::string& text) {
    Trace::emit("voice", {{"path", path}, {"text", text}});
    const std::string full = resolve(path);
    const double length = full.empty() ? 0.0 : lengthOf(full);
    // Runs even when the new line is missing or empty, so the old one stops either way.
    endVoice();
    if (length <= 0) return 0;
    current()->setMusicGain(kMusicUnderVoice);
    current()->playVoice(full);
    voice() = {length, true};
    return length;
}

void Audio::stopVoice() { endVoice(); }

bool Audio::isVoiceSpeaking() { return voice().speaking; }

void Audio::advance(double dt) {
    if (!voice().speaking) return;
    voice().left -= dt;
    // Ten steps of 0.1 taken from 1.0 leave about 1.4e-16, not 0; without the margin the line
    // would last a frame longer.
    if (voice().left <= 1e-9) endVoice();  // sums of frames are not exact in binary
}

}  // namespace engine

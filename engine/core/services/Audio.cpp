#include "engine/core/services/Audio.h"

#include "engine/core/services/FileUtils.h"
#include "engine/core/base/Trace.h"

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
std::string resolve(const std::string& path) {
    std::string full = FileUtils::instance().fullPathFor(path);
    if (full.empty()) logOnce("sound:" + path, "missing sound: " + path);
    return full;
}
}  // namespace

void Audio::setBackend(std::shared_ptr<AudioBackend> backend) {
    current() = backend ? std::move(backend) : std::make_shared<SilentAudio>();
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

}  // namespace engine

// The runner's sound module (clinic-day-sound.so): the mixer, for a window.
#include "engine/backends/sdl/MixerAudio.h"
#include "tools/SdlSide.h"

extern "C" __attribute__((visibility("default"))) void clinic_day_open_sound(
    std::shared_ptr<engine::AudioBackend>& out) {
    out = engine::sdl::openAudio();
}

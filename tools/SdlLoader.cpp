#include "tools/SdlLoader.h"

#include <dlfcn.h>
#include <sched.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/core/render/PicturesAhead.h"
#include "engine/core/render/Texture.h"

#ifndef CLINIC_SDL_MODULE_FROM_PROGRAM
#define CLINIC_SDL_MODULE_FROM_PROGRAM "."
#endif

namespace fs = std::filesystem;

namespace runner {

std::string programFolder() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.parent_path().string();
}

std::string modulePath(const std::string& name) {
    const fs::path here = programFolder();
    if (here.empty()) return name;
    const fs::path built = here / name;
    const fs::path installed = (here / CLINIC_SDL_MODULE_FROM_PROGRAM / name).lexically_normal();
    std::error_code ec;
    if (!fs::exists(built, ec) && fs::exists(installed, ec)) return installed.string();
    return built.string();
}

namespace {

// The module's entry `symbol`, the module opened if it was not; null, with
// `why`, when it cannot be. Modules stay open for the rest of the run:
// textures and sounds the engine keeps hold code of theirs to the end.
void* entryOf(const std::string& module, const std::string& what, const char* symbol, std::string& why) {
    // Every symbol bound now: a module that does not fit the program fails
    // here, in one line, not half way through a frame.
    void* opened = dlopen(modulePath(module).c_str(), RTLD_NOW | RTLD_LOCAL);
    void* entry = opened ? dlsym(opened, symbol) : nullptr;
    if (!entry) {
        const char* error = dlerror();
        why = "cannot load the " + what + " module: " + (error ? error : "no entry in it");
    }
    return entry;
}

std::mutex opening;
SdlSide* side = nullptr;
std::string failure;

}  // namespace

SdlSide* openedSdlSide() {
    const std::lock_guard lock(opening);
    return side;
}

SdlSide* openSdlSide(std::string& why) {
    const std::lock_guard lock(opening);
    if (!side && failure.empty()) {
        if (auto* entry = reinterpret_cast<SdlSide* (*)()>(entryOf("clinic-day-sdl.so", "SDL", "clinic_day_sdl_side", failure)))
            side = entry();
    }
    why = failure;
    return side;
}

std::shared_ptr<engine::AudioBackend> openSound(std::string& why) {
    using Entry = void (*)(std::shared_ptr<engine::AudioBackend>&);
    std::shared_ptr<engine::AudioBackend> sound;
    if (auto* entry = reinterpret_cast<Entry>(entryOf("clinic-day-sound.so", "sound", "clinic_day_open_sound", why)))
        entry(sound);
    return sound;
}

DrawnOnDemand::~DrawnOnDemand() {
    if (opening_.joinable()) opening_.join();
    // Pictures read for a frame never drawn (the scene went first) go with it.
    engine::PicturesAhead::instance().clear();
}

void DrawnOnDemand::open() {
    std::string why;
    SdlSide* side = openSdlSide(why);
    if (!side) {
        why_ = why;
        return;
    }
    real_ = side->memoryRenderer(width_, height_, why);
    if (!real_) why_ = "cannot make the renderer: " + why;
}

std::vector<std::string> DrawnOnDemand::readAheadOf(const engine::DrawList& items, unsigned readers) {
    std::vector<const engine::Texture*> large;
    for (const engine::DrawItem& item : items) {
        const engine::Texture* t = item.texture;
        if (!t || !t->pixels().empty() || t->fullPath().empty()) continue;
        if (std::int64_t{t->width()} * t->height() < kReadAheadPixels) continue;
        if (std::find(large.begin(), large.end(), t) == large.end()) large.push_back(t);
    }
    std::stable_sort(large.begin(), large.end(), [](const engine::Texture* a, const engine::Texture* b) {
        return std::int64_t{a->width()} * a->height() > std::int64_t{b->width()} * b->height();
    });
    std::vector<std::string> paths;
    for (const engine::Texture* t : large)
        if (paths.size() < readers && std::find(paths.begin(), paths.end(), t->fullPath()) == paths.end())
            paths.push_back(t->fullPath());
    return paths;
}

unsigned DrawnOnDemand::spareCores() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int cores = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
    // The engine's thread plays on and the opening thread loads SDL: a
    // reader beside them on a machine with no core to spare slows both
    // (pinned to two cores, the level6 replay took longer with them).
    return cores > 2 ? static_cast<unsigned>(cores - 2) : 0u;
}

void DrawnOnDemand::expectDrawing(const engine::DrawList& items) {
    if (tried_) return;
    tried_ = ahead_ = true;
    // The frame's large pictures are the floor of its drawing, and reading
    // them needs no SDL: they are read now, side by side with the opening,
    // one a core to spare, the largest first, and the renderer's picture
    // reader takes them when the frame comes.
    readingAhead_ = true;
    engine::PicturesAhead::instance().read(readAheadOf(items, spareCores()));
    // Loading SDL and its libraries takes some milliseconds, most of them
    // the dynamic loader's: a replay plays that long meanwhile. The engine's
    // thread touches none of real_ and why_ until it has joined the thread.
    opening_ = std::thread([this] { open(); });
}

bool DrawnOnDemand::ready() {
    if (!real_) {
        if (opening_.joinable()) {
            opening_.join();
        } else if (!tried_) {
            tried_ = true;
            open();
        }
    }
    if (!real_) fatal_(why_);
    return real_ != nullptr;
}

void DrawnOnDemand::render(const engine::DrawList& items, float designWidth, float designHeight) {
    if (ready()) real_->render(items, designWidth, designHeight);
    // The frame they were read for is drawn: what it did not take is let go.
    if (readingAhead_) engine::PicturesAhead::instance().sweep(true);
    readingAhead_ = false;
}

void DrawnOnDemand::prepare(const engine::DrawList& items) {
    // While the renderer is being made, the hint goes (the frame reads what it needs).
    if (!opening_.joinable() && real_) real_->prepare(items);
}

bool DrawnOnDemand::readPixels(engine::Image& out) { return real_ && real_->readPixels(out); }

bool DrawnOnDemand::writePng(const engine::Image& image, const std::string& path) {
    return real_ && real_->writePng(image, path);
}

}  // namespace runner

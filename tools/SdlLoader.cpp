#include "tools/SdlLoader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#ifndef CLINIC_SDL_MODULE_FROM_PROGRAM
#define CLINIC_SDL_MODULE_FROM_PROGRAM "."
#endif

namespace fs = std::filesystem;

namespace runner {

namespace {
constexpr const char* kModuleName = "clinic-day-sdl.so";
}  // namespace

std::string programFolder() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.parent_path().string();
}

std::string sdlModulePath() {
    const fs::path here = programFolder();
    if (here.empty()) return kModuleName;
    const fs::path built = here / kModuleName;
    const fs::path installed = (here / CLINIC_SDL_MODULE_FROM_PROGRAM / kModuleName).lexically_normal();
    std::error_code ec;
    if (!fs::exists(built, ec) && fs::exists(installed, ec)) return installed.string();
    return built.string();
}

namespace {
SdlSide* side = nullptr;
std::string failure;
}  // namespace

SdlSide* openedSdlSide() { return side; }

SdlSide* openSdlSide(std::string& why) {
    if (side || !failure.empty()) {
        why = failure;
        return side;
    }
    // Every symbol bound now: a module that does not fit the program fails
    // here, in one line, not half way through a frame.
    if (void* module = dlopen(sdlModulePath().c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (auto* entry = reinterpret_cast<SdlSide* (*)()>(dlsym(module, "clinic_day_sdl_side"))) side = entry();
    }
    // The module stays open for the rest of the run: textures the engine
    // keeps hold code of it to the end.
    if (!side) {
        const char* error = dlerror();
        failure = std::string("cannot load the SDL module: ") + (error ? error : "no entry in it");
    }
    why = failure;
    return side;
}

void DrawnOnDemand::render(const engine::DrawList& items, float designWidth, float designHeight) {
    if (!real_) {
        std::string why;
        SdlSide* side = openSdlSide(why);
        if (!side) return fatal_(why);
        real_ = side->memoryRenderer(width_, height_, why);
        if (!real_) return fatal_("cannot make the renderer: " + why);
    }
    real_->render(items, designWidth, designHeight);
}

void DrawnOnDemand::prepare(const engine::DrawList& items) {
    if (real_) real_->prepare(items);
}

bool DrawnOnDemand::readPixels(engine::Image& out) { return real_ && real_->readPixels(out); }

bool DrawnOnDemand::writePng(const engine::Image& image, const std::string& path) {
    return real_ && real_->writePng(image, path);
}

}  // namespace runner

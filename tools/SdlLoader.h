#pragma once
// The runner's way to its SDL modules (SdlSide.h): found beside the
// program, each opened once, when first needed.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/render/Render.h"
#include "tools/SdlSide.h"

namespace runner {

// The folder the running program is in (from /proc/self/exe); "" if unknown.
std::string programFolder();

// A module's file (`name`, e.g. "clinic-day-sdl.so"): beside the program in
// a build, in the library folder of an installed one (whichever is there;
// the build's when neither is).
std::string modulePath(const std::string& name);

// The SDL side, the module opened on the first call; null, with one line
// saying why (dlerror's text in it), when it cannot be opened.
SdlSide* openSdlSide(std::string& why);
// The SDL side if it was opened, else null (nothing is opened).
SdlSide* openedSdlSide();
// The window's sound (opening the sound module); null, with one line saying
// why, when the module cannot be opened.
std::shared_ptr<engine::AudioBackend> openSound(std::string& why);

// A headless run's renderer: draws in software as every headless run does,
// but opens the SDL module (and makes the real renderer) only on the first
// frame drawn, so a run that draws nothing never loads SDL. A hint to get
// pictures ready before then is dropped (it is only a hint). When the
// module or its renderer cannot be had, `fatal` is told why; it does not
// return.
class DrawnOnDemand : public engine::RenderBackend {
public:
    using Fatal = std::function<void(const std::string&)>;
    DrawnOnDemand(int width, int height, Fatal fatal) : width_(width), height_(height), fatal_(std::move(fatal)) {}

    void render(const engine::DrawList& items, float designWidth, float designHeight) override;
    void prepare(const engine::DrawList& items) override;
    bool readPixels(engine::Image& out) override;
    bool writePng(const engine::Image& image, const std::string& path) override;

    int width() const { return width_; }
    int height() const { return height_; }
    // True once the first frame was drawn (and SDL loaded for it).
    bool opened() const { return real_ != nullptr; }

private:
    int width_, height_;
    Fatal fatal_;
    std::shared_ptr<engine::RenderBackend> real_;
};

}  // namespace runner

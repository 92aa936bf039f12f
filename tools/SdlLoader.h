#pragma once
// The runner's way to its SDL modules (SdlSide.h): found beside the
// program, each opened once, when first needed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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
// saying why (dlerror's text in it), when it cannot be opened. Safe from
// any thread: a second caller waits for the first.
SdlSide* openSdlSide(std::string& why);
// The SDL side if it was opened, else null (nothing is opened).
SdlSide* openedSdlSide();
// The window's sound (opening the sound module); null, with one line saying
// why, when the module cannot be opened.
std::shared_ptr<engine::AudioBackend> openSound(std::string& why);

// A headless run's renderer: draws in software as every headless run does,
// but opens the SDL module (and makes the real renderer) only on the first
// frame drawn, so a run that draws nothing never loads SDL. A hint to get
// pictures ready before then is dropped (it is only a hint). Told that
// frames are coming (expectDrawing), it opens the module and makes the
// renderer on a thread of its own while the game plays on, and has the
// large pictures it was told of read from their files meanwhile (see
// PicturesAhead.h); the first frame only waits for what is left of that,
// and lets go of what it did not use. When the module or its
// renderer cannot be had, `fatal` is told why at the first frame; it does
// not return.
class DrawnOnDemand : public engine::RenderBackend {
public:
    using Fatal = std::function<void(const std::string&)>;
    DrawnOnDemand(int width, int height, Fatal fatal) : width_(width), height_(height), fatal_(std::move(fatal)) {}
    ~DrawnOnDemand() override;
    DrawnOnDemand(const DrawnOnDemand&) = delete;
    DrawnOnDemand& operator=(const DrawnOnDemand&) = delete;

    void render(const engine::DrawList& items, float designWidth, float designHeight) override;
    void prepare(const engine::DrawList& items) override;
    void expectDrawing(const engine::DrawList& items) override;

    // The pictures that expectDrawing has read ahead: the files of those of
    // `items` with at least kReadAheadPixels pixels (Level 6's room and
    // photo frame, whole-screen pictures; not its small ones), each once,
    // the largest first, `readers` of them at most.
    static constexpr std::int64_t kReadAheadPixels = 512 * 512;
    static std::vector<std::string> readAheadOf(const engine::DrawList& items, unsigned readers);
    // The cores this process may run on beyond the engine's thread and the
    // opening's: one reader each.
    static unsigned spareCores();
    bool readPixels(engine::Image& out) override;
    bool writePng(const engine::Image& image, const std::string& path) override;

    int width() const { return width_; }
    int height() const { return height_; }
    // True once the real renderer is here: the first frame was drawn (and
    // SDL loaded for it), or the opening begun by expectDrawing was waited for.
    bool opened() const { return !opening_.joinable() && real_ != nullptr; }
    // Whether expectDrawing began opening SDL ahead of the first frame.
    bool openedAhead() const { return ahead_; }

private:
    // Opens the module and makes the renderer into real_, or says why not in why_.
    void open();
    // The renderer, opened now or waited for; false once fatal_ has been told.
    bool ready();

    int width_, height_;
    Fatal fatal_;
    std::shared_ptr<engine::RenderBackend> real_;
    std::string why_;
    std::thread opening_;  // the opening begun by expectDrawing, joined before real_ is used
    bool ahead_ = false;
    bool tried_ = false;
    bool readingAhead_ = false;  // pictures are read for the first frame drawn
};

}  // namespace runner

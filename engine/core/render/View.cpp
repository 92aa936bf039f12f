/*
 * Makes views through the platform's factory, or plain 640 x 960 ones without it, and maps surface
 * pixels into design space.
 */
#include "engine/core/render/View.h"

namespace engine {

namespace {
View::Factory& factory() {
    static View::Factory f;
    return f;
}
}  // namespace

void View::setFactory(Factory f) { factory() = std::move(f); }

View* View::create(const std::string& title) {
    if (factory()) return factory()(title);
    return createAutoreleased<View>(title, Size{640, 960});
}

bool View::init(const std::string& title, Size frameSizeInPixels) {
    title_ = title;
    frame_ = frameSizeInPixels;
    return true;
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    design_ = {width, height};
    policy_ = policy;
}

Vec2 View::pixelToDesign(Vec2 pixel) const {
    if (frame_.width <= 0 || frame_.height <= 0) return {};
    // Flips y as well as scaling: with a 320 x 480 frame and a 640 x 960 design, pixel (80, 120)
    // becomes (160, 720).
    return {pixel.x * design_.width / frame_.width,
            (frame_.height - pixel.y) * design_.height / frame_.height};
}

}  // namespace engine

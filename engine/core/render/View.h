#pragma once
// The drawing surface: its size in pixels and how the design space maps onto it.
#include <functional>
#include <string>

#include "engine/core/base/Math.h"
#include "engine/core/base/Ref.h"

namespace engine {

// The whole design space is scaled independently in x and y to cover the surface.
enum class ResolutionPolicy { ExactFit };

class View : public Ref {
public:
    using Factory = std::function<View*(const std::string& title)>;
    // The platform says how views are made (a window, an offscreen surface).
    static void setFactory(Factory factory);
    // A new view from the platform's factory; a windowless one of design size otherwise.
    static View* create(const std::string& title);

    bool init(const std::string& title, Size frameSizeInPixels);
    const std::string& title() const { return title_; }
    Size frameSize() const { return frame_; }
    void setFrameSize(Size pixels) { frame_ = pixels; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size designResolutionSize() const { return design_; }

    // A point on the surface (pixels, y down from the top) in design space.
    Vec2 pixelToDesign(Vec2 pixel) const;

private:
    std::string title_;
    Size frame_{640, 960};
    Size design_{640, 960};
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
};

}  // namespace engine

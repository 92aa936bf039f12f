/*
 * Bounds a transformed rectangle by mapping its four corners and taking the smallest upright box
 * round them.
 */
#include "engine/core/base/Math.h"

#include <algorithm>

namespace engine {

Rect AffineTransform::applyToRect(const Rect& r) const {
    const Vec2 corners[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                             apply({r.maxX(), r.maxY()}), apply({r.minX(), r.maxY()})};
    return boundsOf(corners);
}

Rect boundsOf(const Vec2 (&corners)[4]) {
    // Starts from a real corner, not zero, so a quad spanning x 10 to 20 is not stretched back to
    // 0.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine

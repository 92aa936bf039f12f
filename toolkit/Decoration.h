#pragma once
// Scenery that goes round and round while a scene is shown: a picture, where
// it starts, its z, and the legs of its endless round. Each leg is a plain
// straight move to a point, a rest, or a turn, with no easing; the first leg
// sets off from the start position, and every later round from wherever the
// last leg ended.
#include <vector>

#include "engine/core/actions/Action.h"
#include "toolkit/Placed.h"

struct Leg {
    enum class Kind { MoveTo, Rest, Turn };
    Kind kind;
    double seconds;
    engine::Vec2 to{};   // MoveTo: where the leg ends (the parent's space)
    float degrees = 0;   // Turn: positive turns clockwise

    static Leg moveTo(float x, float y, double seconds) { return {Kind::MoveTo, seconds, {x, y}, 0}; }
    static Leg rest(double seconds) { return {Kind::Rest, seconds, {}, 0}; }
    static Leg turn(float degrees, double seconds) { return {Kind::Turn, seconds, {}, degrees}; }
};

struct Decoration {
    Placed placed;
    std::vector<Leg> legs;
    engine::Vec2 anchor{0.5f, 0.5f};  // trees stand on their foot
};

// The legs one after another, repeated for ever.
engine::Action* roundOf(const std::vector<Leg>& legs);

// A sprite of the row, anchored and placed, added to `parent` and set going.
engine::Sprite* decorate(engine::Node* parent, const Decoration& decoration);

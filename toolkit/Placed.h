#pragma once
// A picture and where it stands: one row of a scene's layout table.
#include "engine/core/Sprite.h"

struct Placed {
    const char* picture;
    engine::Vec2 at;
};

// A sprite of the picture, at its place, added to `parent` at z.
inline engine::Sprite* place(engine::Node* parent, const Placed& p, int z = 0) {
    auto* sprite = engine::Sprite::create(p.picture);
    sprite->setPosition(p.at);
    parent->addChild(sprite, z);
    return sprite;
}

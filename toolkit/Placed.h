#pragma once
// A picture, where it stands in its parent and its z among its siblings:
// one row of a scene's layout table.
#include "engine/core/graph/Sprite.h"

struct Placed {
    const char* picture;
    engine::Vec2 at;
    int z = 0;
};

// A sprite of the picture, at its place, added to `parent` at the row's z.
inline engine::Sprite* place(engine::Node* parent, const Placed& p) {
    auto* sprite = engine::Sprite::create(p.picture);
    sprite->setPosition(p.at);
    parent->addChild(sprite, p.z);
    return sprite;
}

// The same at another z than the row gives (tables that share one z).
inline engine::Sprite* place(engine::Node* parent, const Placed& p, int z) {
    return place(parent, Placed{p.picture, p.at, z});
}

/*
 * Keeps a node's texture, picture name and content size together and turns them into one quad when
 * drawn. The create functions go through the init functions, which both end in one of the
 * setTexture overloads. What those store is what draw later hands to drawPicture, along with the
 * node's opacity.
 */
#include "engine/core/graph/Sprite.h"

#include "engine/core/director/Director.h"
#include "engine/core/render/TextureCache.h"

namespace engine {

Sprite* Sprite::create(const std::string& path) {
    auto* sprite = createAutoreleased<Sprite>();
    sprite->initWithFile(path);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    auto* sprite = createAutoreleased<Sprite>();
    sprite->initWithTexture(texture);
    return sprite;
}

bool Sprite::initWithFile(const std::string& path) {
    setTexture(path);
    return true;
}

bool Sprite::initWithTexture(Texture* texture) {
    setTexture(texture);
    return true;
}

void Sprite::setTexture(Texture* texture) {
    texture_ = texture;
    // A null texture empties the sprite but leaves the earlier picture name and content size
    // standing.
    if (texture) {
        picture_ = texture->key();
        setContentSize(texture->size());
    }
}

void Sprite::setTexture(const std::string& path) {
    // The path is kept even when no picture comes back; the size then falls to 0.
    picture_ = path;
    Texture* texture = Director::instance().textureCache().addImage(path);
    texture_ = texture;
    setContentSize(texture ? texture->size() : Size{});
}

void drawPicture(DrawList& out, const AffineTransform& m, const Texture* texture, Size size,
                 std::uint8_t opacity, BlendMode blend) {
    DrawItem item;
    item.texture = texture;
    item.corners[0] = m.apply({0, 0});
    item.corners[1] = m.apply({size.width, 0});
    item.corners[2] = m.apply({size.width, size.height});
    item.corners[3] = m.apply({0, size.height});
    // White leaves the picture's own colours as they are, so only alpha varies: opacity 51 gives
    // 0.2.
    item.color = {1, 1, 1, opacity / 255.0f};
    item.blend = blend;
    out.push_back(item);
}

void Sprite::draw(DrawList& out, const AffineTransform& nodeToWorld) const {
    if (!texture_ || getOpacity() == 0) return;
    drawPicture(out, nodeToWorld, texture_.get(), getContentSize(), getOpacity(), blend_);
}

}  // namespace engine

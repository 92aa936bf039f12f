#pragma once
// A node that shows a picture. Its content size is the picture's size.
#include <string>

#include "engine/core/graph/Node.h"
#include "engine/core/render/Texture.h"

namespace engine {

class Sprite : public Node {
public:
    // A sprite of the picture at path; a missing picture gives an empty
    // sprite (nothing drawn, size 0) and one line in the log.
    static Sprite* create(const std::string& path);
    static Sprite* createWithTexture(Texture* texture);
    const char* typeName() const override { return "Sprite"; }

    bool init() override { return true; }
    bool initWithFile(const std::string& path);
    bool initWithTexture(Texture* texture);

    // Shows another picture; the content size follows it.
    void setTexture(Texture* texture);
    void setTexture(const std::string& path);
    Texture* getTexture() const { return texture_.get(); }
    // The path the sprite was made from or last given.
    const std::string& picture() const { return picture_; }

    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode blendMode() const { return blend_; }

    void draw(DrawList& out, const AffineTransform& nodeToWorld) const override;

private:
    RefPtr<Texture> texture_;
    std::string picture_;
    BlendMode blend_ = BlendMode::Alpha;
};

// Adds one picture quad covering `size` in node space.
void drawPicture(DrawList& out, const AffineTransform& nodeToWorld, const Texture* texture,
                 Size size, std::uint8_t opacity, BlendMode blend);

}  // namespace engine

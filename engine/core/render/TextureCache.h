#pragma once
// Pictures by name, loaded on first use and shared by every node that shows them.
#include <functional>
#include <map>
#include <string>

#include "engine/core/render/Texture.h"

namespace engine {

class TextureCache {
public:
    // The picture for a resource path (or an absolute path); null, logged once, when missing.
    Texture* addImage(const std::string& path);
    // Keeps a generated picture under a key of its own.
    void addTexture(const std::string& key, Texture* texture);
    Texture* textureForKey(const std::string& key) const;

    // Forgets every picture; nodes keep the ones they show until they go.
    void removeAllTextures();
    // Forgets the pictures that no node shows any more.
    void removeUnusedTextures();
    std::size_t count() const { return textures_.size(); }
    // The cached pictures something besides the cache still holds: those a
    // scene shows. The rest wait for removeUnusedTextures.
    std::size_t inUse() const;

    // Hears every path asked of addImage, loaded or cached or missing, by
    // every cache; for tools that check a resource pack against the game.
    // Returns the previous observer so that a scoped user can put it back.
    using RequestObserver = std::function<void(const std::string& path)>;
    static RequestObserver setRequestObserver(RequestObserver observer);

private:
    std::map<std::string, RefPtr<Texture>> textures_;
};

}  // namespace engine

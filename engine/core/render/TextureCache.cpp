/*
 * Keeps pictures in a map by the path they were asked for and loads a file on its first request.
 * The map holds a reference to each picture, so a count of 1 means that nothing else does; inUse
 * and removeUnusedTextures both rest on that. The request observer lives outside the caches and is
 * shared by them all.
 */
#include "engine/core/render/TextureCache.h"

#include "engine/core/services/FileUtils.h"
#include "engine/core/base/Trace.h"

namespace engine {

namespace {
TextureCache::RequestObserver& requestObserver() {
    static TextureCache::RequestObserver observer;
    return observer;
}
}  // namespace

TextureCache::RequestObserver TextureCache::setRequestObserver(RequestObserver observer) {
    RequestObserver old = std::move(requestObserver());
    requestObserver() = std::move(observer);
    return old;
}

Texture* TextureCache::addImage(const std::string& path) {
    if (requestObserver()) requestObserver()(path);
    if (auto* t = textureForKey(path)) return t;
    const std::string full = FileUtils::instance().fullPathFor(path);
    std::string why;
    Texture* texture = full.empty() ? nullptr : Texture::createFromFile(path, full, &why);
    if (!texture) {
        // A picture that is there but cannot be drawn is named for what it is.
        logOnce("picture:" + path, full.empty() ? "missing picture: " + path : "damaged picture: " + path + " " + why);
        return nullptr;
    }
    // Reached only on success, so a missing or damaged file is tried again at the next request.
    textures_[path] = texture;
    return texture;
}

void TextureCache::addTexture(const std::string& key, Texture* texture) {
    if (texture) textures_[key] = texture;
}

Texture* TextureCache::textureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second.get();
}

std::size_t TextureCache::inUse() const {
    std::size_t held = 0;
    for (const auto& entry : textures_) held += entry.second->referenceCount() > 1;
    return held;
}

void TextureCache::removeAllTextures() { textures_.clear(); }

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // erase gives the next entry, as the erased iterator can no longer be advanced.
        if (it->second->referenceCount() == 1) it = textures_.erase(it);
        else ++it;
    }
}

}  // namespace engine

#include "engine/backends/sdl/PictureDecoder.h"

#include <chrono>

#include <SDL_image.h>

#include "engine/core/director/Director.h"
#include "engine/core/render/TextureCache.h"

namespace engine::sdl {

namespace {

// Every picture in ARGB8888: the format SDL's blitters are made for (with
// RGBA, SDL 2.26 falls back to its slow generic blitter), and one a GPU
// texture takes as it is.
SDL_Surface* argbSurfaceFor(const Texture& texture) {
    SDL_Surface* source = nullptr;
    if (!texture.pixels().empty())
        source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(texture.pixels().data()), texture.width(),
                                                    texture.height(), 32, texture.width() * 4, SDL_PIXELFORMAT_RGBA32);
    else if (!texture.fullPath().empty())
        source = IMG_Load(texture.fullPath().c_str());
    if (!source) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(source);
    return argb;
}

const std::thread::id kFirstThread = std::this_thread::get_id();

}  // namespace

SdlThreadBuffersReturned::~SdlThreadBuffersReturned() {
    if (std::this_thread::get_id() != kFirstThread) SDL_TLSCleanup();
}

DecodedPicture::DecodedPicture(const Texture& texture, bool keepStraight) : argb(argbSurfaceFor(texture)) {
    if (!argb) return;
    width = argb->w;
    height = argb->h;
    premultiplied.resize(static_cast<std::size_t>(argb->w) * argb->h);
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            const Uint32 p = row[x];
            const Uint32 a = p >> 24;
            opaque = opaque && a == 0xff;
            white = white && (a == 0 || (p & 0xffffff) == 0xffffff);
            auto mul = [a](Uint32 c) { return (c * a + 127) / 255; };
            premultiplied[static_cast<std::size_t>(y) * argb->w + x] =
                (a << 24) | (mul((p >> 16) & 0xff) << 16) | (mul((p >> 8) & 0xff) << 8) | mul(p & 0xff);
        }
    }
    if (!keepStraight) {
        SDL_FreeSurface(argb);
        argb = nullptr;
    }
}

DecodedPicture::~DecodedPicture() {
    if (argb) SDL_FreeSurface(argb);
}

PictureDecoder::PictureDecoder(bool keepStraight) : keepStraight_(keepStraight) {
    // SDL_image sets its PNG reader up on first use; done here, once, before
    // any reading thread could race to do it.
    IMG_Init(IMG_INIT_PNG);
}

void PictureDecoder::readAhead(const DrawList& items, const std::function<bool(const Texture*)>& ready) {
    std::vector<std::pair<const Texture*, std::promise<std::shared_ptr<DecodedPicture>>>> work;
    for (const DrawItem& item : items) {
        const Texture* t = item.texture;
        if (!t || ahead_.count(t) || ready(t)) continue;
        std::promise<std::shared_ptr<DecodedPicture>> promise;
        ahead_[t] = {RefPtr<Texture>(const_cast<Texture*>(t)), promise.get_future().share()};
        work.emplace_back(t, std::move(promise));
    }
    if (work.empty()) return;
    Reader reader;
    // The textures stay alive in ahead_ until their promise is kept and
    // taken; the thread reads only their paths and pixels, which never change.
    reader.thread = std::thread([work = std::move(work), done = reader.done, straight = keepStraight_]() mutable {
        {
            const SdlThreadBuffersReturned returned;
            // Each promise goes once kept: a promise holds what it was given
            // as long as it lives, and the rest of the batch is still ahead.
            for (auto& [texture, promise] : work)
                std::promise<std::shared_ptr<DecodedPicture>>(std::move(promise))
                    .set_value(std::make_shared<DecodedPicture>(*texture, straight));
        }
        done->store(true, std::memory_order_release);
    });
    threads_.push_back(std::move(reader));
}

std::shared_ptr<DecodedPicture> PictureDecoder::take(const Texture& texture) {
    if (auto it = ahead_.find(&texture); it != ahead_.end()) {
        std::shared_ptr<DecodedPicture> decoded = it->second.pixels.get();
        ahead_.erase(it);
        return decoded;
    }
    return std::make_shared<DecodedPicture>(texture, keepStraight_);
}

std::vector<const Texture*> PictureDecoder::readAlready() const {
    std::vector<const Texture*> done;
    for (const auto& [texture, ahead] : ahead_)
        if (ahead.pixels.wait_for(std::chrono::seconds(0)) == std::future_status::ready) done.push_back(texture);
    return done;
}

void PictureDecoder::stop() {
    for (auto& r : threads_) r.thread.join();
    threads_.clear();
    ahead_.clear();
}

void PictureDecoder::dropUnshown() {
    if (idle()) return;
    const TextureCache& cache = Director::instance().textureCache();
    for (auto it = ahead_.begin(); it != ahead_.end();) {
        const bool done = it->second.pixels.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        // Shown by nothing: held by us alone, or by us and the texture cache
        // (which keeps a picture of a scene long gone until it is swept).
        const Texture* t = it->second.texture.get();
        const unsigned unshown = cache.textureForKey(t->key()) == t ? 2 : 1;
        if (done && t->referenceCount() <= unshown) {
            it = ahead_.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(threads_, [](Reader& r) {
        if (!r.done->load(std::memory_order_acquire)) return false;
        r.thread.join();  // it has kept its last promise and is returning
        return true;
    });
}

}  // namespace engine::sdl

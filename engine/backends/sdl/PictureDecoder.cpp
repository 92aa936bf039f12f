#include "engine/backends/sdl/PictureDecoder.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include <SDL_image.h>
#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "engine/core/render/PicturesAhead.h"
#include "engine/core/director/Director.h"
#include "engine/core/render/TextureCache.h"

namespace engine::sdl {

namespace {

#ifndef CLINIC_SDL_IMAGE_LIBRARY
#define CLINIC_SDL_IMAGE_LIBRARY "libSDL2_image-2.0.so.0"
#endif

// SDL_image, for the pictures our own reader leaves to it. The pack's are
// all plain PNGs, so a run normally never needs it: it is opened on the
// first such picture, not with the program (it and the image libraries it
// brings cost a sixth of what loading SDL costs). Opened once, set up
// before any reader uses it, even with several threads asking at once.
SDL_Surface* loadWithSdlImage(const char* path) {
    struct SdlImage {
        decltype(&IMG_Load) load = nullptr;
        std::string why;
        SdlImage() {
            void* library = dlopen(CLINIC_SDL_IMAGE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
            auto* init = library ? reinterpret_cast<decltype(&IMG_Init)>(dlsym(library, "IMG_Init")) : nullptr;
            load = library ? reinterpret_cast<decltype(&IMG_Load)>(dlsym(library, "IMG_Load")) : nullptr;
            if (!init || !load) {
                const char* error = dlerror();
                why = std::string("cannot load SDL_image: ") + (error ? error : "no IMG_Load in it");
                load = nullptr;
                return;
            }
            init(IMG_INIT_PNG);
        }
    };
    static const SdlImage image;
    if (!image.load) {
        SDL_SetError("%s", image.why.c_str());
        return nullptr;
    }
    return image.load(path);
}

// The thread that loaded this code: the program's first, unless a runner
// loads its SDL module on a thread of its own (that one ends, and its id
// may be given to a later thread), so the first thread is asked for.
bool onTheFirstThread() {
#if defined(__linux__)
    return ::getpid() == static_cast<pid_t>(::syscall(SYS_gettid));
#else
    static const std::thread::id first = std::this_thread::get_id();
    return std::this_thread::get_id() == first;
#endif
}

}  // namespace

SdlThreadBuffersReturned::~SdlThreadBuffersReturned() {
    if (!onTheFirstThread()) SDL_TLSCleanup();
}

// Every picture in ARGB8888: the format SDL's blitters are made for (with
// RGBA, SDL 2.26 falls back to its slow generic blitter), and one a GPU
// texture takes as it is. The rows laid become the premultiplied copy; an
// opaque picture (the room's background, the photo) is its own
// premultiplied copy and needs no second buffer, the others get theirs (or,
// for a decoder that keeps no straight pixels, none) and are premultiplied
// in place.
bool DecodedPicture::adopt(ArgbPicture&& laid, bool keepStraight) {
    const int pitch = laid.width * 4;
    width = laid.width;
    height = laid.height;
    opaque = laid.opaque;
    premultiplied = std::move(laid.pixels);
    // Opaque rows are their own premultiplied copy, and what they say of
    // white was seen as they were laid: no second pass over them (a room's
    // background is the largest picture of its first frame).
    if (opaque) {
        white = laid.white;
        if (keepStraight) {
            argb = SDL_CreateRGBSurfaceWithFormatFrom(premultiplied.data(), width, height, 32, pitch,
                                                      SDL_PIXELFORMAT_ARGB8888);
            if (!argb) {
                undo();
                return false;
            }
        }
        return true;
    }
    if (!keepStraight) {
        opaque = white = true;
        for (int y = 0; y < height; ++y) {
            std::uint32_t* row = premultiplied.data() + static_cast<std::size_t>(y) * width;
            premultiply(row, row);
        }
        return true;
    }
    if ((argb = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888))) {
        for (int y = 0; y < height; ++y)
            std::memcpy(static_cast<Uint8*>(argb->pixels) + y * argb->pitch,
                        premultiplied.data() + static_cast<std::size_t>(y) * width, pitch);
    }
    if (!argb) {
        undo();
        return false;
    }
    opaque = white = true;
    for (int y = 0; y < height; ++y)
        premultiply(straightRow(y), premultiplied.data() + static_cast<std::size_t>(y) * width);
    return true;
}

void DecodedPicture::undo() {
    if (argb) SDL_FreeSurface(argb);
    argb = nullptr;
    premultiplied.clear();
    opaque = white = true;
    width = height = 0;
}

const std::uint32_t* DecodedPicture::straightRow(int y) const {
    return reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
}

void DecodedPicture::premultiply(const std::uint32_t* row, std::uint32_t* out) {
    for (int x = 0; x < width; ++x) {
        const Uint32 p = row[x];
        const Uint32 a = p >> 24;
        opaque = opaque && a == 0xff;
        white = white && (a == 0 || (p & 0xffffff) == 0xffffff);
        auto mul = [a](Uint32 c) { return (c * a + 127) / 255; };
        // Most pixels of most pictures are solid or empty: nothing to multiply.
        out[x] = a == 0xff ? p
                 : a == 0  ? 0
                           : (a << 24) | (mul((p >> 16) & 0xff) << 16) | (mul((p >> 8) & 0xff) << 8) | mul(p & 0xff);
    }
}

DecodedPicture::DecodedPicture(const Texture& texture, bool keepStraight) {
    ArgbPicture laid;
    if (!texture.pixels().empty()) {
        // A made picture: RGBA rows from the top.
        const int w = texture.width(), h = texture.height();
        ArgbRows rows(laid);
        if (w <= 0 || h <= 0 || texture.pixels().size() < static_cast<std::size_t>(w) * h * 4 || !rows.begin(w, h))
            return;
        for (int y = 0; y < h; ++y) rows.row(y, texture.pixels().data() + static_cast<std::size_t>(y) * w * 4, 4);
        adopt(std::move(laid), keepStraight);
        return;
    }
    if (texture.fullPath().empty()) return;
    // Read ahead of the renderer (a headless capture's large pictures), or here.
    if (PicturesAhead::instance().take(texture.fullPath(), laid) || readArgbPng(texture.fullPath(), laid)) {
        adopt(std::move(laid), keepStraight);
        return;
    }
    // Any other picture file, or a damaged one: SDL_image's verdict.
    SDL_Surface* source = loadWithSdlImage(texture.fullPath().c_str());
    if (!source) return;
    argb = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(source);
    if (!argb) return;
    width = argb->w;
    height = argb->h;
    premultiplied.resize(static_cast<std::size_t>(argb->w) * argb->h);
    for (int y = 0; y < argb->h; ++y)
        premultiply(straightRow(y), premultiplied.data() + static_cast<std::size_t>(y) * width);
    if (!keepStraight) {
        SDL_FreeSurface(argb);
        argb = nullptr;
    }
}

DecodedPicture::~DecodedPicture() {
    if (argb) SDL_FreeSurface(argb);
}

PictureDecoder::PictureDecoder(bool keepStraight) : keepStraight_(keepStraight) {}

void PictureDecoder::Batch::read(Job& job) const {
    std::promise<std::shared_ptr<DecodedPicture>> promise(std::move(job.promise));
    // A failure to allocate is the taker's to meet, as if it had read the picture itself.
    try {
        promise.set_value(std::make_shared<DecodedPicture>(*job.texture, keepStraight));
    } catch (...) {
        promise.set_exception(std::current_exception());
    }
}

bool PictureDecoder::Batch::readNext() {
    for (std::size_t i = next.fetch_add(1); i < jobs.size(); i = next.fetch_add(1)) {
        if (jobs[i].claimed.exchange(true)) continue;  // taken by the engine's thread
        read(jobs[i]);
        return true;
    }
    return false;
}

void largestFirst(std::vector<const Texture*>& pictures) {
    std::stable_sort(pictures.begin(), pictures.end(), [](const Texture* a, const Texture* b) {
        return std::int64_t{a->width()} * a->height() > std::int64_t{b->width()} * b->height();
    });
}

std::shared_ptr<PictureDecoder::Batch> PictureDecoder::gather(const DrawList& items,
                                                              const std::function<bool(const Texture*)>& ready,
                                                              bool forTheFrame) {
    std::vector<const Texture*> fresh;
    for (const DrawItem& item : items) {
        const Texture* t = item.texture;
        if (!t || ahead_.count(t) || ready(t) || std::find(fresh.begin(), fresh.end(), t) != fresh.end()) continue;
        fresh.push_back(t);
    }
    if (fresh.empty()) return nullptr;
    // A fade's one thread reads in drawing order, the first shown first. A
    // frame waits for all of its pictures, and so for the thread that has
    // the longest to read: the large ones are begun first, side by side,
    // and the small ones fill in around them. (In drawing order, Level 6's
    // photo frame, drawn last, was begun only once the rest were read.)
    if (forTheFrame) largestFirst(fresh);
    auto batch = std::make_shared<Batch>(fresh.size(), keepStraight_);
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        batch->jobs[i].texture = fresh[i];
        ahead_[fresh[i]] = {RefPtr<Texture>(const_cast<Texture*>(fresh[i])),
                            batch->jobs[i].promise.get_future().share(), batch, i};
    }
    return batch;
}

void PictureDecoder::start(const std::shared_ptr<Batch>& batch, unsigned threads, bool forTheFrame) {
    // The textures stay alive in ahead_ until their promise is kept and
    // taken; the threads read only their paths and pixels, which never change.
    for (unsigned i = 0; i < threads; ++i) {
        Reader reader;
        reader.thread = std::thread([batch, done = reader.done] {
            {
                const SdlThreadBuffersReturned returned;
                while (batch->readNext()) {
                }
            }
            done->store(true, std::memory_order_release);
        });
        if (forTheFrame) reader.frame = batch;
        threads_.push_back(std::move(reader));
        ++started_;
    }
}

void PictureDecoder::readAhead(const DrawList& items, const std::function<bool(const Texture*)>& ready) {
    if (auto batch = gather(items, ready, false)) start(batch, 1, false);
}

void PictureDecoder::readFrame(const DrawList& items, const std::function<bool(const Texture*)>& ready) {
    const std::shared_ptr<Batch> batch = gather(items, ready, true);
    if (!batch) return;
    // A lone new picture is read by the engine's thread as it is drawn; more
    // are shared with up to one thread a core, the engine's thread the last.
    // Four at most: a frame seldom brings more large pictures than that
    // (Level 6's capture, three), and each thread started costs its start.
    static const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    batch->engineHelps = true;
    const auto others = static_cast<unsigned>(std::min<std::size_t>(batch->jobs.size(), cores) - 1);
    if (others > 0) start(batch, others, true);
}

std::shared_ptr<DecodedPicture> PictureDecoder::take(const Texture& texture) {
    if (auto it = ahead_.find(&texture); it != ahead_.end()) {
        Ahead ahead = std::move(it->second);
        ahead_.erase(it);
        // A picture no thread has begun is read here rather than waited
        // for behind the rest of its batch (a fade's one reader may still be
        // on the pictures drawn before it). Of a frame's batch, the engine's
        // thread also reads others while it waits: the frame needs them all.
        Batch& batch = *ahead.batch;
        if (!batch.jobs[ahead.job].claimed.exchange(true)) batch.read(batch.jobs[ahead.job]);
        if (batch.engineHelps) {
            while (ahead.pixels.wait_for(std::chrono::seconds(0)) != std::future_status::ready && batch.readNext()) {
            }
        }
        return ahead.pixels.get();
    }
    return std::make_shared<DecodedPicture>(texture, keepStraight_);
}

bool PictureDecoder::shownByNothing(const Texture& texture) {
    // Held by us alone, or by us and the texture cache (which keeps a
    // picture of a scene long gone until it is swept).
    const TextureCache& cache = Director::instance().textureCache();
    const unsigned unshown = cache.textureForKey(texture.key()) == &texture ? 2 : 1;
    return texture.referenceCount() <= unshown;
}

std::vector<const Texture*> PictureDecoder::readAlready() const {
    // A picture nothing shows any more is left for dropUnshown: taken, it
    // would lose its last holder (ours) while its taker still used it.
    // Its reading may have ended just after this frame's dropUnshown ran.
    std::vector<const Texture*> done;
    for (const auto& [texture, ahead] : ahead_)
        if (ahead.pixels.wait_for(std::chrono::seconds(0)) == std::future_status::ready && !shownByNothing(*texture))
            done.push_back(texture);
    return done;
}

void PictureDecoder::stop() {
    for (auto& r : threads_) r.thread.join();
    threads_.clear();
    ahead_.clear();
}

void PictureDecoder::finishFrame() {
    // The frame has taken every picture it drew; what is left of its batch
    // (pictures it listed but did not draw) is read on this thread while the
    // helpers finish theirs. A helper left running would be joined a frame
    // later, or never if no frame followed.
    std::erase_if(threads_, [](Reader& r) {
        if (!r.frame) return false;
        while (r.frame->readNext()) {
        }
        r.thread.join();
        return true;
    });
}

void PictureDecoder::dropUnshown() {
    if (idle()) return;
    // Threads first: every picture of a thread joined here is read, and
    // those nothing shows go below, in the same call. Once no thread is
    // left, nothing they read is left behind unshown (it is never offered
    // for upload, so only this lets go of it).
    std::erase_if(threads_, [](Reader& r) {
        if (!r.done->load(std::memory_order_acquire)) return false;
        r.thread.join();  // it has kept its last promise and is returning
        return true;
    });
    for (auto it = ahead_.begin(); it != ahead_.end();) {
        const bool done = it->second.pixels.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        if (done && shownByNothing(*it->second.texture)) {
            it = ahead_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::sdl

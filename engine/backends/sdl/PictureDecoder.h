#pragma once
// Reading pictures for the SDL renderers, on the engine's thread or ahead of
// time on threads of their own: a picture file (or a made picture's pixels)
// becomes ARGB8888 pixels and a premultiplied copy, the forms both renderers
// draw from. A scene about to be faded in has its pictures read while the
// fade runs, so the frame that first shows it does not stall.
// Needs: SDL2 (no video subsystem), SDL2_image for PNG files.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include <SDL.h>

#include "engine/core/base/Ref.h"
#include "engine/core/render/Render.h"
#include "engine/core/render/Texture.h"

namespace engine::sdl {

// A picture read and got ready for drawing, on any thread.
struct DecodedPicture {
    SDL_Surface* argb = nullptr;  // null: the picture could not be read (or was not asked for)
    int width = 0, height = 0;    // 0: the picture could not be read
    // The same pixels premultiplied by their alpha, one ARGB word each, rows from the top.
    std::vector<std::uint32_t> premultiplied;
    bool opaque = true;  // no pixel lets anything through
    bool white = true;   // every pixel that shows is white: only its coverage matters
    // Straight pixels too, or only the premultiplied copy (all a GPU uploads).
    explicit DecodedPicture(const Texture& texture, bool keepStraight = true);
    ~DecodedPicture();
    DecodedPicture(const DecodedPicture&) = delete;
    DecodedPicture& operator=(const DecodedPicture&) = delete;
};

class PictureDecoder {
public:
    // keepStraight off: each picture is kept premultiplied only, its straight
    // pixels let go of as soon as the copy is made (argb is null).
    explicit PictureDecoder(bool keepStraight = true);
    ~PictureDecoder() { stop(); }
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Starts reading, on a thread of its own, the pictures of `items` that
    // are neither being read nor, by `ready`, already drawable.
    void readAhead(const DrawList& items, const std::function<bool(const Texture*)>& ready);
    // The picture, read: what was read ahead (waiting for it if it must) or read now.
    std::shared_ptr<DecodedPicture> take(const Texture& texture);
    // The pictures read ahead whose reading is done, not yet taken, in no
    // particular order: a renderer that can keep a picture more cheaply than
    // its two decoded copies (a GPU, as a texture) takes them as they come.
    std::vector<const Texture*> readAlready() const;
    // Lets go of pictures read ahead that nothing shows any more, and joins
    // the threads that are done. Called once a frame.
    void dropUnshown();
    // Waits for every thread and lets go of what they read.
    void stop();

    bool idle() const { return ahead_.empty() && threads_.empty(); }
    // Pictures read ahead and not yet taken or let go, and the threads not
    // yet joined: both come back down once nothing shows them.
    std::size_t readAheadCount() const { return ahead_.size(); }
    std::size_t threadCount() const { return threads_.size(); }

private:
    using Result = std::shared_future<std::shared_ptr<DecodedPicture>>;
    struct Ahead {
        RefPtr<Texture> texture;  // kept until it is taken or no longer shown
        Result pixels;
    };
    std::map<const Texture*, Ahead> ahead_;
    // A thread is joined once it has kept all its promises, whether or not
    // what it read was ever drawn: a long session starts one at every fade.
    // It says so itself rather than being asked through its results, which
    // would keep every picture it read decoded until the last was done.
    struct Reader {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
    };
    std::vector<Reader> threads_;
    bool keepStraight_ = true;
};

// SDL keeps an error buffer per thread and frees it only for threads it made
// itself; a thread of ours that called SDL holds one of these while it works,
// and hands its buffer back when done.
struct SdlThreadBuffersReturned {
    ~SdlThreadBuffersReturned();
};

}  // namespace engine::sdl

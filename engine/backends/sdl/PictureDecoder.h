#pragma once
// Reading pictures for the SDL renderers, on the engine's thread or ahead of
// time on threads of their own: a picture file (or a made picture's pixels)
// becomes ARGB8888 pixels and a premultiplied copy, the forms both renderers
// draw from. A scene about to be faded in has its pictures read while the
// fade runs, so the frame that first shows it does not stall; a frame that
// shows many new pictures at once (a capture drawn headless: the whole room)
// has them read on several threads, the engine's own among them.
// Needs: SDL2 (no video subsystem), libdeflate and SDL2_image for PNG files.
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

namespace engine {
struct ArgbPicture;
}

namespace engine::sdl {

// A picture read and got ready for drawing, on any thread.
struct DecodedPicture {
    // Null: the picture could not be read, or only its premultiplied copy
    // was asked for. An opaque picture's surface has no pixels of its own:
    // it shows those of `premultiplied` (the same words), which stay where
    // they are when the vector is moved.
    SDL_Surface* argb = nullptr;
    int width = 0, height = 0;  // 0: the picture could not be read
    // The same pixels premultiplied by their alpha, one ARGB word each, rows from the top.
    std::vector<std::uint32_t> premultiplied;
    bool opaque = true;  // no pixel lets anything through
    bool white = true;   // every pixel that shows is white: only its coverage matters
    // Straight pixels too, or only the premultiplied copy (all a GPU uploads).
    explicit DecodedPicture(const Texture& texture, bool keepStraight = true);
    ~DecodedPicture();
    DecodedPicture(const DecodedPicture&) = delete;
    DecodedPicture& operator=(const DecodedPicture&) = delete;

private:
    // Takes the laid rows as this picture's own; false (nothing kept) when
    // SDL cannot make the surface.
    bool adopt(ArgbPicture&& laid, bool keepStraight);
    // Lets go of what was made for a picture that could not be finished.
    void undo();
    const std::uint32_t* straightRow(int y) const;  // row `y` of `argb`
    // One row of straight pixels premultiplied into `out` (which may be the
    // row itself), and what it says of opaque and white.
    void premultiply(const std::uint32_t* row, std::uint32_t* out);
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
    // are neither being read nor, by `ready`, already drawable, in the order
    // `items` draws them.
    void readAhead(const DrawList& items, const std::function<bool(const Texture*)>& ready);
    // Has the pictures of the frame about to be drawn from `items` read on
    // as many threads as there are cores (up to 4) when more than one is
    // new; the engine's thread reads its share as it takes them.
    void readFrame(const DrawList& items, const std::function<bool(const Texture*)>& ready);
    // The picture, read: what was read ahead (waited for if it must be) or read now.
    std::shared_ptr<DecodedPicture> take(const Texture& texture);
    // The pictures read ahead whose reading is done, not yet taken, and
    // still shown by something, in no particular order: a renderer that can
    // keep a picture more cheaply than its two decoded copies (a GPU, as a
    // texture) takes them as they come.
    std::vector<const Texture*> readAlready() const;
    // Lets go of pictures read ahead that nothing shows any more, and joins
    // the threads that are done. Called once a frame.
    void dropUnshown();
    // Once a frame is drawn: the threads that helped read its pictures are
    // joined, what they had not begun read here, so none outlives its frame.
    void finishFrame();
    // Waits for every thread and lets go of what they read.
    void stop();

    bool idle() const { return ahead_.empty() && threads_.empty(); }
    // Pictures read ahead and not yet taken or let go, and the threads not
    // yet joined: both come back down once nothing shows them.
    std::size_t readAheadCount() const { return ahead_.size(); }
    std::size_t threadCount() const { return threads_.size(); }
    // Every thread started so far, joined or not.
    std::size_t threadsStarted() const { return started_; }

private:
    using Result = std::shared_future<std::shared_ptr<DecodedPicture>>;
    // Pictures handed to threads together. Each is read once, by whichever
    // thread claims it first: one of the batch's own or, for a frame's
    // batch, the engine's, which reads a picture it takes that no thread has
    // begun, and the rest while it waits. The batch outlives its threads and
    // its pictures' takers alike; it touches no texture's reference count.
    struct Batch {
        struct Job {
            const Texture* texture;
            std::promise<std::shared_ptr<DecodedPicture>> promise;
            std::atomic<bool> claimed{false};
        };
        std::vector<Job> jobs;
        std::atomic<std::size_t> next{0};
        bool engineHelps = false;  // the engine's thread reads the rest while it waits
        bool keepStraight = true;
        Batch(std::size_t count, bool straight) : jobs(count), keepStraight(straight) {}
        // Reads the job's picture and keeps its promise; the promise goes
        // once kept, as it would hold the picture for as long as it lived.
        void read(Job& job) const;
        // Reads the next picture no thread has claimed; false when none is left.
        bool readNext();
    };
    struct Ahead {
        RefPtr<Texture> texture;  // kept until it is taken or no longer shown
        Result pixels;
        std::shared_ptr<Batch> batch;
        std::size_t job = 0;
    };
    // The new pictures of `items`, entered in ahead_, in a batch of their own
    // (null: none); in drawing order, or for a frame's batch largest first.
    std::shared_ptr<Batch> gather(const DrawList& items, const std::function<bool(const Texture*)>& ready,
                                  bool forTheFrame);
    void start(const std::shared_ptr<Batch>& batch, unsigned threads, bool forTheFrame);
    static bool shownByNothing(const Texture& texture);
    std::map<const Texture*, Ahead> ahead_;
    // A thread is joined once it has kept all its promises, whether or not
    // what it read was ever drawn: a long session starts one at every fade.
    // It says so itself rather than being asked through its results, which
    // would keep every picture it read decoded until the last was done.
    struct Reader {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
        std::shared_ptr<Batch> frame;  // the frame's batch it helps with; null for a fade's reader
    };
    std::vector<Reader> threads_;
    std::size_t started_ = 0;
    bool keepStraight_ = true;
};

// The order a frame's new pictures are read in: the most pixels first,
// pictures of one size in the order given.
void largestFirst(std::vector<const Texture*>& pictures);

// SDL keeps an error buffer per thread and frees it only for threads it made
// itself; a thread of ours that called SDL holds one of these while it works,
// and hands its buffer back when done.
struct SdlThreadBuffersReturned {
    ~SdlThreadBuffersReturned();
};

}  // namespace engine::sdl

#pragma once
// Pictures read into pixels before any renderer exists. A headless run
// makes its renderer only when it first draws (the SDL module is opened
// then, or on a thread of its own when a capture is announced); the large
// pictures of that capture's frame need not wait for it: their files are
// inflated and laid as ARGB rows here, on threads of their own, and the
// renderer's picture reader takes them as it would have read them.
// No SDL here: only the pack's plain PNGs (PngDecoder.h) are read ahead.
#include <cstddef>
#include <cstdint>
#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/render/PngDecoder.h"

namespace engine {

// A picture as ARGB8888 words, straight (not premultiplied), rows from the top.
struct ArgbPicture {
    int width = 0, height = 0;  // 0: nothing read
    std::vector<std::uint32_t> pixels;
    bool opaque = true;  // every pixel's alpha is 255
    bool white = true;   // every pixel that is not fully clear is white
};

// Lays rows handed on by a PNG reader (RGB or RGBA bytes) into `picture`.
class ArgbRows : public PngRows {
public:
    explicit ArgbRows(ArgbPicture& picture) : p_(picture) {}
    bool begin(int width, int height) override;
    void row(int y, const std::uint8_t* pixels, int channels) override;

private:
    ArgbPicture& p_;
};

// The plain PNG file at `path` read into `out`; false, `out` left empty,
// for any other file, a damaged one or one that cannot be read.
bool readArgbPng(const std::string& path, ArgbPicture& out);

// The pictures being read ahead, by file path. One for the process: the
// runner starts readers, the SDL module's picture reader takes from them.
class PicturesAhead {
public:
    static PicturesAhead& instance();
    ~PicturesAhead() { clear(); }

    // Starts reading each file of `paths` not already being read, one thread a file.
    void read(const std::vector<std::string>& paths);
    // The picture of `path` if it is being read ahead: waited for, moved
    // into `out`, and forgotten. False when it was not asked for, or its
    // file is not one read here (the caller reads it itself). Any thread.
    bool take(const std::string& path, ArgbPicture& out);
    // Joins the readers that are done; with `all`, also lets go of every
    // picture not taken and waits for the readers still at work.
    void sweep(bool all);
    void clear() { sweep(true); }

    // Pictures read or being read, not yet taken; readers not yet joined;
    // files whose reading was ever begun.
    std::size_t waiting() const;
    std::size_t readers() const;
    std::size_t started() const;

private:
    using Result = std::shared_future<std::shared_ptr<ArgbPicture>>;
    struct Reader {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    mutable std::mutex mutex_;
    std::map<std::string, Result> pictures_;
    std::vector<Reader> readers_;
    std::size_t started_ = 0;
};

}  // namespace engine

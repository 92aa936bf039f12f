#include "engine/backends/sdl/FrameRenderer.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include "engine/backends/sdl/PictureDecoder.h"

namespace engine::sdl {

namespace {
// SDL_image's PNG writer does not look at what its writes return: on a full
// disk it reports success over a cut-off file. So the picture is made in
// memory, and our own writes, each one checked, put it on disk.
struct Grown {
    std::vector<std::uint8_t> bytes;
    std::size_t at = 0;
};
Grown& grownOf(SDL_RWops* rw) { return *static_cast<Grown*>(rw->hidden.unknown.data1); }
Sint64 SDLCALL grownSize(SDL_RWops* rw) { return static_cast<Sint64>(grownOf(rw).bytes.size()); }
Sint64 SDLCALL grownSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    Grown& g = grownOf(rw);
    const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? static_cast<Sint64>(g.at)
                                                                          : static_cast<Sint64>(g.bytes.size());
    if (base + offset < 0) return -1;
    g.at = static_cast<std::size_t>(base + offset);
    return static_cast<Sint64>(g.at);
}
size_t SDLCALL grownRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
size_t SDLCALL grownWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    Grown& g = grownOf(rw);
    const std::size_t n = size * count;
    if (g.bytes.size() < g.at + n) g.bytes.resize(g.at + n);
    std::memcpy(g.bytes.data() + g.at, data, n);
    g.at += n;
    return count;
}
int SDLCALL grownClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

bool encodePng(SDL_Surface* surface, std::vector<std::uint8_t>& out) {
    Grown grown;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return false;
    rw->size = grownSize;
    rw->seek = grownSeek;
    rw->read = grownRead;
    rw->write = grownWrite;
    rw->close = grownClose;
    rw->hidden.unknown.data1 = &grown;
    const bool ok = IMG_SavePNG_RW(surface, rw, 0) == 0;
    SDL_FreeRW(rw);
    if (ok) out = std::move(grown.bytes);
    return ok && !out.empty();
}

// Every byte written, or false: a short write, a full disk, a failed close.
bool writeAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    const bool closed = ::close(fd) == 0;
    return closed && done == bytes.size();
}
}  // namespace

bool FrameRenderer::writePng(const Image& image, const std::string& path) {
    const SdlThreadBuffersReturned returned;
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                                        image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    std::vector<std::uint8_t> png;
    const bool encoded = encodePng(s, png);
    SDL_FreeSurface(s);
    if (!encoded) return false;
    // Written beside the target and renamed over it: a reader finds the whole
    // picture or none, and a failed write leaves nothing at that name.
    static std::atomic<unsigned> serial{0};
    const std::string temp = path + ".part-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    bool ok = writeAll(temp, png);
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
    return ok;
}

}  // namespace engine::sdl

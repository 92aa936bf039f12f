#include "engine/backends/sdl/FrameRenderer.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "engine/backends/sdl/PngEncoder.h"

namespace engine::sdl {

namespace {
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
    // Made in memory first: each of our own writes is checked, so a full
    // disk is a failure and never a cut-off file reported as written.
    std::vector<std::uint8_t> png;
    if (!encodePng(image, png)) return false;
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

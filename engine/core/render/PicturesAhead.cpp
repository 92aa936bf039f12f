/*
 * Reads PNG files into ARGB words on background threads and hands each result over once.
 * PicturesAhead::read stores a future under the path and starts a thread, which fills the matching
 * promise through readArgbPng. PicturesAhead::take removes the future and waits on it, while sweep
 * joins the threads. The mutex guards the map, the reader list and the counter, and is never held
 * during a wait or a join.
 */
#include "engine/core/render/PicturesAhead.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace engine {

bool ArgbRows::begin(int width, int height) {
    p_.width = width;
    p_.height = height;
    // The cast comes first so that the product is worked out in std::size_t and not in int.
    p_.pixels.resize(static_cast<std::size_t>(width) * height);
    return true;
}

void ArgbRows::row(int y, const std::uint8_t* pixels, int channels) {
    std::uint32_t* out = p_.pixels.data() + static_cast<std::size_t>(y) * p_.width;
    bool opaque = true, white = true;
    for (int x = 0; x < p_.width; ++x, pixels += channels) {
        const std::uint32_t r = pixels[0], g = pixels[1], b = pixels[2], a = channels == 4 ? pixels[3] : 0xff;
        opaque = opaque && a == 0xff;
        // The AND of the three is 0xff only when each is 0xff. Fully clear pixels are passed over,
        // whatever their colour.
        white = white && (a == 0 || (r & g & b) == 0xff);
        // Alpha 255 with red 16, green 32 and blue 48 gives 0xff102030.
        out[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
    p_.opaque = p_.opaque && opaque;
    p_.white = p_.white && white;
}

namespace {

// The whole file; empty when it is not a plain file or cannot be read.
std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::error_code failed;
    if (!std::filesystem::is_regular_file(path, failed)) return bytes;
    const std::uintmax_t size = std::filesystem::file_size(path, failed);
    if (failed || size == 0 || size > (std::uintmax_t{1} << 30)) return bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    bytes.resize(static_cast<std::size_t>(size));
    // A file that yields fewer bytes than its stated size counts as unreadable; no partial content
    // is returned.
    if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
    std::fclose(f);
    return bytes;
}

}  // namespace

bool readArgbPng(const std::string& path, ArgbPicture& out) {
    out = ArgbPicture{};
    ArgbRows rows(out);
    if (readPlainPng(fileBytes(path), rows)) return true;
    // Rows laid before the fault was met are thrown away.
    out = ArgbPicture{};
    return false;
}

PicturesAhead& PicturesAhead::instance() {
    static PicturesAhead ahead;
    return ahead;
}

void PicturesAhead::read(const std::vector<std::string>& paths) {
    const std::lock_guard lock(mutex_);
    for (const std::string& path : paths) {
        // This also skips a path repeated within one call. Once taken, a path is no longer in the
        // map and can be read again.
        if (path.empty() || pictures_.count(path)) continue;
        std::promise<std::shared_ptr<ArgbPicture>> promise;
        pictures_[path] = promise.get_future().share();
        // The flag is shared because the thread writes it while the Reader holding the other
        // reference is moved about.
        Reader reader{{}, std::make_shared<std::atomic<bool>>(false)};
        reader.thread = std::thread([path, promise = std::move(promise), done = reader.done]() mutable {
            // A picture that cannot be read here (or memory that runs out)
            // is null: its taker reads the file itself and meets the fault.
            std::shared_ptr<ArgbPicture> picture;
            try {
                picture = std::make_shared<ArgbPicture>();
                if (!readArgbPng(path, *picture)) picture.reset();
            } catch (...) {
                picture.reset();
            }
            promise.set_value(std::move(picture));
            // Set last, after the result is out, so a sweep that sees it joins a thread with
            // almost nothing left to do.
            done->store(true, std::memory_order_release);
        });
        readers_.push_back(std::move(reader));
        ++started_;
    }
}

bool PicturesAhead::take(const std::string& path, ArgbPicture& out) {
    Result result;
    {
        const std::lock_guard lock(mutex_);
        const auto it = pictures_.find(path);
        if (it == pictures_.end()) return false;
        // Moving the future out and erasing the entry under the lock gives the picture to one
        // caller; a second take of the same path returns false. The wait comes after the lock is
        // released, so other paths can be read or taken meanwhile.
        result = std::move(it->second);
        pictures_.erase(it);
    }
    const std::shared_ptr<ArgbPicture> picture = result.get();
    if (!picture) return false;
    out = std::move(*picture);
    return true;
}

void PicturesAhead::sweep(bool all) {
    std::vector<Reader> ending;
    {
        const std::lock_guard lock(mutex_);
        if (all) pictures_.clear();
        std::erase_if(readers_, [&](Reader& r) {
            if (!all && !r.done->load(std::memory_order_acquire)) return false;
            // The thread must be moved out before its entry is erased, since destroying a
            // std::thread that is still joinable ends the process.
            ending.push_back(std::move(r));
            return true;
        });
    }
    for (Reader& r : ending) r.thread.join();
}

std::size_t PicturesAhead::waiting() const {
    const std::lock_guard lock(mutex_);
    return pictures_.size();
}

std::size_t PicturesAhead::readers() const {
    const std::lock_guard lock(mutex_);
    return readers_.size();
}

std::size_t PicturesAhead::started() const {
    const std::lock_guard lock(mutex_);
    return started_;
}

}  // namespace engine

/*
 * Reads the JSON manifest into a Manifest and turns the pack's PNG and MP3 files into plain pixels
 * and samples that can be measured. packFile maps a pack path to a file on disk, or to an empty
 * string that the decoders answer with nullopt. Pictures go through loadPng and imageOf, whether
 * decoded alone or painted together by composeOnScreen. Sounds are streamed through LAME's decoder
 * in pieces, keeping the totals, the peak and the two ends instead of the whole signal.
 */
#include "Pack.h"

#include <cairo.h>
#include <jansson.h>
#include <lame/lame.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <stdexcept>
#include <type_traits>

namespace pack {

bool Manifest::has(const std::string& path) const {
    if (pictures.contains(path)) return true;
    for (const auto& s : sounds)
        if (s == path) return true;
    return false;
}

namespace {
// A missing key or a value that is not a string gives "", so incomplete entries do not stop the
// reading.
std::string text(json_t* object, const char* key) {
    json_t* v = json_object_get(object, key);
    return json_is_string(v) ? json_string_value(v) : "";
}
}  // namespace

// Throws when the file does not load or parse; beyond that, missing parts are read as empty or
// zero. The json_t pointers taken from root are borrowed, so root alone is released and the
// strings are copied out.
Manifest readManifest(const std::string& file) {
    json_error_t error;
    std::unique_ptr<json_t, decltype(&json_decref)> root(json_load_file(file.c_str(), 0, &error), json_decref);
    if (!root) throw std::runtime_error(file + ":" + std::to_string(error.line) + ": " + error.text);
    Manifest m;
    std::set<std::string> seen;
    // Pictures and sounds share one set, so a path used once in each list counts as a duplicate. A
    // path named three times is listed twice.
    auto note = [&](const std::string& path) {
        if (!seen.insert(path).second) m.duplicates.push_back(path);
    };
    json_t* pictures = json_object_get(root.get(), "pictures");
    for (std::size_t i = 0; i < json_array_size(pictures); ++i) {
        json_t* entry = json_array_get(pictures, i);
        Picture p;
        p.path = text(entry, "path");
        json_t* size = json_object_get(entry, "size");
        p.width = static_cast<int>(json_number_value(json_array_get(size, 0)));
        p.height = static_cast<int>(json_number_value(json_array_get(size, 1)));
        // Without this object frame stays -1; with it, a missing "frame" reads as 0.
        if (json_t* a = json_object_get(entry, "animation")) {
            p.animationPrefix = text(a, "prefix");
            p.startsFrom = text(a, "startsFrom");
            p.frame = static_cast<int>(json_integer_value(json_object_get(a, "frame")));
            p.frameCount = static_cast<int>(json_integer_value(json_object_get(a, "count")));
        }
        json_t* bleed = json_object_get(entry, "bleed");
        for (std::size_t k = 0; k < json_array_size(bleed); ++k)
            if (json_is_string(json_array_get(bleed, k))) p.bleed.insert(json_string_value(json_array_get(bleed, k)));
        note(p.path);
        // A repeated picture path replaces the earlier entry, whereas sounds keeps repeats; note
        // has already recorded either case.
        m.pictures[p.path] = p;
    }
    json_t* sounds = json_object_get(root.get(), "sounds");
    for (std::size_t i = 0; i < json_array_size(sounds); ++i) {
        std::string path = text(json_array_get(sounds, i), "path");
        note(path);
        m.sounds.push_back(path);
    }
    return m;
}

std::string packFile(const std::string& path) {
    const std::filesystem::path file = std::filesystem::path(CLINIC_RESOURCE_DIR) / path;
    return std::filesystem::is_regular_file(file) ? file.string() : std::string();
}

namespace {
using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

Surface loadPng(const std::string& file) {
    if (file.empty()) return Surface(nullptr, cairo_surface_destroy);
    Surface surface(cairo_image_surface_create_from_png(file.c_str()), cairo_surface_destroy);
    // On failure cairo returns a surface in an error state, not a null pointer, so the status
    // decides and the null result tells callers.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) surface.reset();
    return surface;
}

// Expects 32-bit pixels. Rows are found by the stride, which may be wider than the picture, and
// copied into arrays without padding: in a picture 640 wide, (3, 2) lands at index 1283.
Image imageOf(cairo_surface_t* surface) {
    // Completes pending drawing before the pixel memory is read directly.
    cairo_surface_flush(surface);
    Image image;
    image.width = cairo_image_surface_get_width(surface);
    image.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    const std::size_t pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    image.alpha.resize(pixels, 255);
    image.argb.resize(pixels, 0);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            std::uint32_t px;
            std::memcpy(&px, data + y * stride + x * 4, 4);
            const auto i = static_cast<std::size_t>(y * image.width + x);
            // Without an alpha channel the top byte is undefined, so it is set to opaque.
            if (format != CAIRO_FORMAT_ARGB32) px |= 0xFF000000u;
            image.argb[i] = px;
            image.alpha[i] = static_cast<unsigned char>(px >> 24);
        }
    return image;
}
}  // namespace

std::optional<Image> decodePng(const std::string& file) {
    Surface surface = loadPng(file);
    if (!surface) return std::nullopt;
    return imageOf(surface.get());
}

// The screen starts transparent and later pictures are painted over earlier ones. One picture that
// fails to load drops the whole result.
std::optional<Image> composeOnScreen(const std::vector<Placed>& pictures) {
    Surface screen(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 960), cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(screen.get()), cairo_destroy);
    for (const Placed& p : pictures) {
        Surface picture = loadPng(packFile(p.path));
        if (!picture) return std::nullopt;
        const double w = cairo_image_surface_get_width(picture.get()), h = cairo_image_surface_get_height(picture.get());
        // Turns a centre with y up into cairo's top left corner with y down: a 200 x 100 picture
        // centred on (340, 352) is placed at (240, 558).
        cairo_set_source_surface(cr.get(), picture.get(), p.x - w / 2, 960 - p.y - h / 2);
        cairo_paint(cr.get());
    }
    return imageOf(screen.get());
}

namespace {
// Where the first audio frame starts: after an ID3v2 tag, if there is one.
std::size_t firstFrame(const std::vector<unsigned char>& bytes) {
    if (bytes.size() >= 10 && bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3')
        return 10 + ((bytes[6] & 0x7Fu) << 21 | (bytes[7] & 0x7Fu) << 14 | (bytes[8] & 0x7Fu) << 7 | (bytes[9] & 0x7Fu));
    return 0;
}
// An MPEG audio Layer III frame header: eleven set sync bits, layer bits 01,
// a bitrate index that is neither free nor bad, a known sample rate.
bool layer3Header(const std::vector<unsigned char>& b, std::size_t at) {
    // Also covers an empty file and a tag whose stated size runs past the end.
    if (at + 4 > b.size()) return false;
    const bool sync = b[at] == 0xFF && (b[at + 1] & 0xE0) == 0xE0;
    const bool layer3 = ((b[at + 1] >> 1) & 0x3) == 0x1;
    const int bitrate = b[at + 2] >> 4, rate = (b[at + 2] >> 2) & 0x3;
    // FF FB 90 passes: the sync bits are set, the layer bits are 01, the bitrate index is 9 and
    // the rate index 0.
    return sync && layer3 && bitrate != 0 && bitrate != 15 && rate != 3;
}
}  // namespace

std::optional<Sound> decodeMp3(const std::string& file) {
    if (file.empty()) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!layer3Header(bytes, firstFrame(bytes))) return std::nullopt;

    std::unique_ptr<std::remove_pointer_t<hip_t>, decltype(&hip_decode_exit)> hip(hip_decode_init(), hip_decode_exit);
    if (!hip) return std::nullopt;
    Sound sound;
    constexpr std::size_t kEdge = 4096;
    std::vector<short> left(1152 * 64), right(1152 * 64);
    mp3data_struct header{};
    // Must run before the next decode call, which reuses left and right. Zero (nothing yet) and
    // negative (error) results add nothing.
    auto take = [&](int n) {
        if (n <= 0) return;
        sound.samples += n;
        for (int i = 0; i < n; ++i) {
            if (sound.head.size() < kEdge) sound.head.push_back(left[static_cast<std::size_t>(i)]);
            sound.tail.push_back(left[static_cast<std::size_t>(i)]);
        }
        // Trimming waits until tail exceeds 16384 samples, then keeps the last 4096, so the erase
        // does not run for each decoded block. The final trim after the loop brings any remaining
        // excess down to 4096.
        if (sound.tail.size() > 4 * kEdge)
            sound.tail.erase(sound.tail.begin(), sound.tail.end() - static_cast<long>(kEdge));
        for (int i = 0; i < n; ++i)
            for (short s : {left[static_cast<std::size_t>(i)], right[static_cast<std::size_t>(i)]})
                sound.peak = std::max(sound.peak, std::abs(static_cast<int>(s)));
    };
    auto decode = [&](const unsigned char* data, std::size_t n) {
        const int got = hip_decode_headers(hip.get(), const_cast<unsigned char*>(data), n, left.data(), right.data(), &header);
        // A call may come back before a header is parsed, so the rate and channels are taken when
        // one is known and kept otherwise.
        if (header.header_parsed) {
            sound.sampleRate = header.samplerate;
            sound.channels = header.stereo;
        }
        take(got);
        return got;
    };
    // Feed the file in small pieces; after each the decoder may answer
    // "nothing yet" once before it gives what it holds, so ask until it has
    // said nothing twice running.
    constexpr std::size_t kPiece = 4096;
    for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
        if (decode(bytes.data() + at, std::min(kPiece, bytes.size() - at)) < 0) return std::nullopt;
        for (int quiet = 0; quiet < 2;) {
            // An empty input adds no bytes and asks for samples still held from earlier pieces.
            // Any output resets the count of quiet answers.
            const int got = decode(nullptr, 0);
            if (got < 0) return std::nullopt;
            quiet = got == 0 ? quiet + 1 : 0;
        }
    }
    // Input that ends without a parsed header or a decoded sample counts as a failure, even though
    // its first header looked valid.
    if (sound.sampleRate == 0 || sound.samples == 0) return std::nullopt;
    if (sound.tail.size() > kEdge) sound.tail.erase(sound.tail.begin(), sound.tail.end() - static_cast<long>(kEdge));
    return sound;
}

}  // namespace pack

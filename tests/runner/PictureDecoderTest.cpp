// Reading pictures ahead on a thread of their own: what is read is handed
// over whole, and let go of as soon as whoever took it does, not when the
// thread's last picture is read (a scene's worth would sit decoded twice
// over, beside the textures made of it, until then).
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "OffscreenFixture.h"
#include "engine/backends/sdl/PictureDecoder.h"
#include "engine/backends/sdl/PngEncoder.h"
#include "engine/core/base/Ref.h"
#include "tests/support/Scratch.h"

using namespace engine;

namespace {

// Read as the software renderer reads (straight pixels kept, for SDL's
// blitters) and as the GPU's does (premultiplied only): the same picture.
class ReadAhead : public OffscreenTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ReadAhead, APictureGoesOnceItsTakerLetsGoOfIt) {
    const bool straight = GetParam();
    const RefPtr<Texture> first(solid("ahead-first", 64, 48, Rgba{200, 40, 40, 255}));
    const RefPtr<Texture> second(solid("ahead-second", 32, 80, Rgba{40, 40, 200, 128}));
    DrawList frame(2);
    frame[0].texture = first.get();
    frame[1].texture = second.get();

    sdl::PictureDecoder decoder(straight);
    decoder.readAhead(frame, [](const Texture*) { return false; });
    EXPECT_EQ(decoder.readAheadCount(), 2u);
    std::weak_ptr<sdl::DecodedPicture> firstRead;
    {
        const std::shared_ptr<sdl::DecodedPicture> taken = decoder.take(*first);
        EXPECT_EQ(taken->width, 64);
        EXPECT_EQ(taken->height, 48);
        EXPECT_EQ(taken->argb != nullptr, straight);
        ASSERT_EQ(taken->premultiplied.size(), 64u * 48u);
        EXPECT_EQ(taken->premultiplied[0], 0xffc82828u);  // opaque: as it is
        EXPECT_TRUE(taken->opaque);
        firstRead = taken;
    }
    // Taking the second waits for the thread to have read both.
    const std::shared_ptr<sdl::DecodedPicture> secondRead = decoder.take(*second);
    EXPECT_EQ(secondRead->width, 32);
    EXPECT_EQ(secondRead->argb != nullptr, straight);
    ASSERT_EQ(secondRead->premultiplied.size(), 32u * 80u);
    // Half seen: each colour scaled by 128/255, rounded.
    EXPECT_EQ(secondRead->premultiplied[0], 0x80141464u);
    EXPECT_FALSE(secondRead->opaque);
    EXPECT_TRUE(firstRead.expired()) << "the first picture is still held after its taker let go of it";
    EXPECT_EQ(decoder.readAheadCount(), 0u);

    // The thread, done, is joined at the next frame's call.
    for (int frames = 0; decoder.threadCount() > 0 && frames < 1000; ++frames) {
        decoder.dropUnshown();
        SDL_Delay(1);
    }
    EXPECT_TRUE(decoder.idle());
}

// A fade's one reader reads in drawing order; a frame that needs a picture
// it has not begun reads that one itself rather than wait behind the rest
// (Level 6's photo frame is drawn last of its room). Taken last first, each
// picture is still its own, read once, and the reader is joined after.
TEST_P(ReadAhead, PicturesTakenBeforeTheirReaderGetsToThemAreEachTheirOwn) {
    const bool straight = GetParam();
    std::vector<RefPtr<Texture>> room;
    DrawList frame;
    for (int i = 0; i < 12; ++i) {
        room.emplace_back(solid("ahead-room-" + std::to_string(i), 160, 120, Rgba{i * 20, 255 - i * 20, 7, 255}));
        frame.push_back(DrawItem{});
        frame.back().texture = room.back().get();
    }
    sdl::PictureDecoder decoder(straight);
    decoder.readAhead(frame, [](const Texture*) { return false; });
    EXPECT_EQ(decoder.threadsStarted(), 1u);
    for (int i = 11; i >= 0; --i) {
        SCOPED_TRACE(i);
        const std::shared_ptr<sdl::DecodedPicture> taken = decoder.take(*room[static_cast<std::size_t>(i)]);
        ASSERT_EQ(taken->width, 160);
        ASSERT_EQ(taken->premultiplied.size(), 160u * 120u);
        const std::uint32_t want = 0xff000000u | static_cast<std::uint32_t>(i * 20) << 16 |
                                   static_cast<std::uint32_t>(255 - i * 20) << 8 | 7u;
        EXPECT_EQ(taken->premultiplied.front(), want);
        EXPECT_EQ(taken->premultiplied.back(), want);
    }
    EXPECT_EQ(decoder.readAheadCount(), 0u);
    for (int frames = 0; !decoder.idle() && frames < 1000; ++frames) {
        decoder.dropUnshown();
        SDL_Delay(1);
    }
    EXPECT_TRUE(decoder.idle());
}

// A picture read ahead for something that let go of it before it was
// drawn (a scene left during its fade) is never offered for upload: taking
// it would let go of its last holder, the decoder's, while the renderer
// still wrote to it. It goes at the next frame's sweep instead.
TEST_P(ReadAhead, APictureNothingShowsIsNeverOfferedForUpload) {
    const bool straight = GetParam();
    RefPtr<Texture> dropped(solid("ahead-dropped", 64, 64, Rgba{10, 200, 10, 255}));
    const RefPtr<Texture> kept(solid("ahead-kept", 16, 16, Rgba{200, 10, 10, 255}));
    DrawList frame(2);
    frame[0].texture = dropped.get();
    frame[1].texture = kept.get();  // read after the dropped one: its turn comes once that is done

    sdl::PictureDecoder decoder(straight);
    decoder.readAhead(frame, [](const Texture*) { return false; });
    const Texture* gone = dropped.get();
    dropped = nullptr;
    AutoreleasePool::drain();  // the decoder's hold is now its only one (no frame runs here to drain the pool)
    std::vector<const Texture*> offered;
    for (int waits = 0; offered.empty() && waits < 5000; ++waits) {
        offered = decoder.readAlready();
        if (offered.empty()) SDL_Delay(1);
    }
    EXPECT_EQ(offered, std::vector<const Texture*>{kept.get()});
    EXPECT_EQ(std::count(offered.begin(), offered.end(), gone), 0);
    EXPECT_EQ(decoder.readAheadCount(), 2u);
    decoder.dropUnshown();
    EXPECT_EQ(decoder.readAheadCount(), 1u) << "the picture nothing shows was not let go of";
    EXPECT_EQ(decoder.take(*kept)->width, 16);
}

// What a picture says of itself, from its pixels alone: opaque when no pixel
// lets anything through (it is drawn by copying), white when every pixel
// that shows is white (only its coverage matters, for light of any
// colour). Each is read made in memory and from a PNG file, and the one
// pixel that decides it sits last, in the bottom right corner.
TEST_P(ReadAhead, APictureIsOpaqueOrWhiteByEveryPixelItHas) {
    const bool straight = GetParam();
    struct Case {
        const char* what;
        Rgba most, last;
        bool opaque, white;
    };
    const Case cases[] = {
        {"white", {255, 255, 255, 255}, {255, 255, 255, 255}, true, true},
        {"white but its last pixel grey", {255, 255, 255, 255}, {255, 255, 254, 255}, true, false},
        {"red", {200, 40, 40, 255}, {200, 40, 40, 255}, true, false},
        {"white with a clear red pixel", {255, 255, 255, 255}, {255, 0, 0, 0}, false, true},
        {"white with a half seen red pixel", {255, 255, 255, 255}, {255, 0, 0, 128}, false, false},
        {"clear", {10, 20, 30, 0}, {10, 20, 30, 0}, false, true},
    };
    const ScratchDir dir("decoded-flags");
    const int w = 37, h = 21;
    for (const Case& c : cases) {
        Image image;
        image.width = w;
        image.height = h;
        for (int i = 0; i < w * h; ++i) {
            const Rgba p = i + 1 == w * h ? c.last : c.most;
            for (int v : {p.r, p.g, p.b, p.a}) image.rgba.push_back(static_cast<std::uint8_t>(v));
        }
        std::vector<std::uint8_t> png;
        ASSERT_TRUE(sdl::encodePng(image, png));
        const std::string file = (dir.path() / (std::string(c.what) + ".png")).string();
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        const RefPtr<Texture> made(Texture::createFromPixels(std::string("made ") + c.what, w, h, image.rgba));
        const RefPtr<Texture> read(Texture::createFromFile(file, file));
        ASSERT_TRUE(read) << file;
        for (const Texture* t : {made.get(), read.get()}) {
            SCOPED_TRACE(t->key());
            const sdl::DecodedPicture picture(*t, straight);
            ASSERT_EQ(picture.width, w);
            EXPECT_EQ(picture.opaque, c.opaque);
            EXPECT_EQ(picture.white, c.white);
            // The corner's pixel premultiplied: each colour scaled by its alpha, rounded.
            const auto times = [a = c.last.a](int v) { return static_cast<std::uint32_t>((v * a + 127) / 255); };
            const std::uint32_t corner = static_cast<std::uint32_t>(c.last.a) << 24 | times(c.last.r) << 16 |
                                         times(c.last.g) << 8 | times(c.last.b);
            ASSERT_EQ(picture.premultiplied.size(), static_cast<std::size_t>(w) * h);
            EXPECT_EQ(picture.premultiplied.back(), corner);
            if (straight) {
                ASSERT_NE(picture.argb, nullptr);
                const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(picture.argb->pixels) +
                                                                         (h - 1) * picture.argb->pitch);
                EXPECT_EQ(row[w - 1], static_cast<std::uint32_t>(c.last.a) << 24 | static_cast<std::uint32_t>(c.last.r) << 16 |
                                          static_cast<std::uint32_t>(c.last.g) << 8 | static_cast<std::uint32_t>(c.last.b));
            }
        }
    }
}

// A frame waits for the last of its pictures to be read: the largest are
// begun first (a room's background and a photo frame over it, side by
// side), whatever order they are drawn in; pictures of one size keep it.
class PictureOrder : public OffscreenTest {};

TEST_F(PictureOrder, AFramesPicturesAreReadLargestFirst) {
    const RefPtr<Texture> button(solid("order-button", 40, 40, Rgba{}));
    const RefPtr<Texture> room(solid("order-room", 64, 96, Rgba{}));
    const RefPtr<Texture> arm(solid("order-arm", 20, 80, Rgba{}));  // as many pixels as the button
    const RefPtr<Texture> frame(solid("order-frame", 96, 64, Rgba{}));
    const RefPtr<Texture> wide(solid("order-wide", 200, 40, Rgba{}));
    std::vector<const Texture*> order = {button.get(), room.get(), arm.get(), frame.get(), wide.get()};
    sdl::largestFirst(order);
    const std::vector<const Texture*> want = {wide.get(), room.get(), frame.get(), button.get(), arm.get()};
    EXPECT_EQ(order, want);
}

INSTANTIATE_TEST_SUITE_P(Decoders, ReadAhead, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "straight_kept" : "premultiplied_only"; });

}  // namespace

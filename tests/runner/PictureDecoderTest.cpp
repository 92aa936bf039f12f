// Reading pictures ahead on a thread of their own: what is read is handed
// over whole, and let go of as soon as whoever took it does, not when the
// thread's last picture is read (a scene's worth would sit decoded twice
// over, beside the textures made of it, until then).
#include <memory>

#include "OffscreenFixture.h"
#include "engine/backends/sdl/PictureDecoder.h"
#include "engine/core/base/Ref.h"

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

INSTANTIATE_TEST_SUITE_P(Decoders, ReadAhead, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "straight_kept" : "premultiplied_only"; });

}  // namespace

// A capture's large pictures read from their files before the renderer
// exists: the renderer's reader takes each as the one read of it, and what
// no frame took is let go of with the renderer that was told of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <thread>

#include "OffscreenFixture.h"
#include "engine/backends/sdl/PictureDecoder.h"
#include "engine/backends/sdl/PngEncoder.h"
#include "engine/core/base/Ref.h"
#include "engine/core/render/PicturesAhead.h"
#include "tests/support/Scratch.h"
#include "tools/SdlLoader.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class PicturesAheadTest : public OffscreenTest {};

// A PNG file of w × h: a colour ramp, its alpha `alpha` at every other pixel (255 elsewhere).
fs::path writePicture(const fs::path& dir, const std::string& name, int w, int h, int alpha) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * w + x) * 4;
            p[0] = static_cast<std::uint8_t>(x * 7);
            p[1] = static_cast<std::uint8_t>(y * 5);
            p[2] = static_cast<std::uint8_t>(x + y);
            p[3] = static_cast<std::uint8_t>((x + y) % 2 ? alpha : 255);
        }
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(sdl::encodePng(image, bytes));
    const fs::path path = dir / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Until every reader begun has finished (and been joined).
void waitForReaders() {
    while (PicturesAhead::instance().readers() > 0) {
        PicturesAhead::instance().sweep(false);
        std::this_thread::yield();
    }
}

}  // namespace

TEST_F(PicturesAheadTest, APictureReadAheadIsTheOneReadOfItTheRendererMakes) {
    ScratchDir dir("pictures-ahead");
    struct Case {
        const char* name;
        int alpha;
        bool straight;
    };
    for (const Case& c : {Case{"opaque.png", 255, true}, Case{"opaque-gpu.png", 255, false},
                          Case{"see-through.png", 90, true}, Case{"see-through-gpu.png", 0, false}}) {
        SCOPED_TRACE(c.name);
        const fs::path path = writePicture(dir.path(), c.name, 48, 40, c.alpha);
        const RefPtr<Texture> texture(Texture::createFromFile(c.name, path.string()));
        ASSERT_TRUE(texture);
        const sdl::DecodedPicture readNow(*texture, c.straight);
        ASSERT_EQ(readNow.width, 48);

        PicturesAhead& ahead = PicturesAhead::instance();
        const std::size_t begun = ahead.started();
        ahead.read({path.string(), path.string()});
        EXPECT_EQ(ahead.started(), begun + 1) << "a file asked for twice is read once";
        waitForReaders();
        // Gone from the disk: what the renderer gets can only be what was read ahead.
        fs::remove(path);
        const sdl::DecodedPicture taken(*texture, c.straight);
        EXPECT_EQ(ahead.waiting(), 0u) << "taken, it is not kept a second time";
        EXPECT_EQ(taken.width, readNow.width);
        EXPECT_EQ(taken.height, readNow.height);
        EXPECT_EQ(taken.opaque, readNow.opaque);
        EXPECT_EQ(taken.white, readNow.white);
        EXPECT_EQ(taken.premultiplied, readNow.premultiplied);
        ASSERT_EQ(taken.argb != nullptr, c.straight);
        for (int y = 0; c.straight && y < 40; ++y)
            EXPECT_EQ(std::memcmp(static_cast<const std::uint8_t*>(taken.argb->pixels) + y * taken.argb->pitch,
                                      static_cast<const std::uint8_t*>(readNow.argb->pixels) + y * readNow.argb->pitch,
                                      48 * 4),
                          0)
                    << "row " << y;
        // Taken once: the next reader reads the file (now gone) itself.
        const sdl::DecodedPicture again(*texture, c.straight);
        EXPECT_EQ(again.width, 0);
    }
}

TEST_F(PicturesAheadTest, AFileThatIsNotAPlainPngIsLeftToTheRenderersReader) {
    ScratchDir dir("pictures-ahead-bad");
    const fs::path path = dir.path() / "not-a-picture.png";
    std::ofstream(path) << "no picture in here";
    PicturesAhead& ahead = PicturesAhead::instance();
    ahead.read({path.string()});
    ArgbPicture out;
    EXPECT_FALSE(ahead.take(path.string(), out));
    EXPECT_EQ(out.width, 0);
    EXPECT_FALSE(ahead.take((dir.path() / "never-asked.png").string(), out));
    waitForReaders();
}

// Only the whole-screen pictures of a scene are read ahead, from files,
// each once; a renderer told of them and gone before any frame was drawn
// (the scene left before its photo) leaves no reader and no picture behind.
TEST_F(PicturesAheadTest, OnlyLargeFilePicturesAreReadAheadAndNoneOutliveTheRenderer) {
    ScratchDir dir("pictures-ahead-scene");
    const fs::path room = writePicture(dir.path(), "room.png", 640, 960, 255);
    const fs::path frame = writePicture(dir.path(), "frame.png", 512, 512, 0);
    const fs::path button = writePicture(dir.path(), "button.png", 511, 512, 255);
    const RefPtr<Texture> roomT(Texture::createFromFile("room", room.string()));
    const RefPtr<Texture> frameT(Texture::createFromFile("frame", frame.string()));
    const RefPtr<Texture> buttonT(Texture::createFromFile("button", button.string()));
    const RefPtr<Texture> made(solid("made-large", 640, 960, Rgba{1, 2, 3, 255}));
    DrawList items(5);
    items[0].texture = buttonT.get();
    items[1].texture = roomT.get();
    items[2].texture = made.get();
    items[3].texture = frameT.get();
    items[4].texture = roomT.get();
    using runner::DrawnOnDemand;
    EXPECT_EQ(DrawnOnDemand::readAheadOf(items, 4), (std::vector<std::string>{room.string(), frame.string()}));
    EXPECT_EQ(DrawnOnDemand::readAheadOf(items, 1), (std::vector<std::string>{room.string()}));
    EXPECT_TRUE(DrawnOnDemand::readAheadOf(items, 0).empty()) << "no core to spare: the frame reads them";
    const std::size_t readers = std::min<std::size_t>(2, DrawnOnDemand::spareCores());

    PicturesAhead& ahead = PicturesAhead::instance();
    const std::size_t begun = ahead.started();
    bool fatal = false;
    {
        DrawnOnDemand renderer(640, 960, [&](const std::string&) { fatal = true; });
        renderer.expectDrawing(items);
        EXPECT_EQ(ahead.started(), begun + readers);
        renderer.expectDrawing(items);  // said twice: nothing more is read
        EXPECT_EQ(ahead.started(), begun + readers);
    }
    EXPECT_FALSE(fatal) << "nothing was drawn, so nothing was missed";
    EXPECT_EQ(ahead.readers(), 0u);
    EXPECT_EQ(ahead.waiting(), 0u);
}

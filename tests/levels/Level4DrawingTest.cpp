// What Level 4 draws when the finished bridge replaces the four placed
// pieces: the frame just before the swap and the frame of the swap, drawn
// offscreen at the design size, differ only a little where the bridge stands.
// The child should see the pieces become one bridge, with no jump or gap.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "LevelTest.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "scenes/GamePlayScene4.h"

using namespace engine;

namespace {

constexpr const char* kBridge = "scene4/bridge/complete.png";
constexpr std::array<Vec2, 4> kButtons{{{94, 750}, {94, 612}, {94, 470}, {94, 344}}};
// The finished bridge's box in design space: 300 × 300 about (340, 352).
constexpr int kLeft = 190, kBottom = 202, kSide = 300;

class Level4DrawingTest : public LevelTest<GamePlayScene4> {
protected:
    // From now on every frame is drawn offscreen at the design size (drawing
    // the whole level from its start would only make the test slow).
    void startDrawing() {
        renderer_ = std::make_shared<sdl::SdlRenderer>(640, 960);
        ASSERT_TRUE(renderer_->ok()) << SDL_GetError();
        Director::instance().setRenderBackend(renderer_);
    }

    // The pixel of the last frame at design point (x, y), as r, g, b.
    static const std::uint8_t* at(const Image& image, int x, int y) {
        return image.rgba.data() + (static_cast<std::size_t>(959 - y) * 640 + static_cast<std::size_t>(x)) * 4;
    }

    static bool alike(const std::uint8_t* p, const std::uint8_t* q) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(p[c] - q[c]) > 24) return false;
        return true;
    }

    // Pixels of the bridge's box in `a` that have no pixel of like colour
    // at or next to the same place in `b`. The pieces stand at fractions of
    // a point and the bridge at whole points, so an outline may move by one
    // pixel; that is no jump a child could see, and it is not counted.
    static long unmatched(const Image& a, const Image& b) {
        long n = 0;
        for (int y = kBottom; y < kBottom + kSide; ++y)
            for (int x = kLeft; x < kLeft + kSide; ++x) {
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dx = -1; dx <= 1 && !found; ++dx) found = alike(at(a, x, y), at(b, x + dx, y + dy));
                n += !found;
            }
        return n;
    }

    std::shared_ptr<sdl::SdlRenderer> renderer_;
};

TEST_F(Level4DrawingTest, TheFinishedBridgeIsDrawnWhereTheFourPiecesWere) {
    start();
    answerAdvert();
    wait(11.3);
    for (std::size_t i = 0; i < 3; ++i) {
        tap(kButtons[i]);
        wait(1.05);
    }
    tap(kButtons[3]);
    wait(0.75);
    ASSERT_EQ(find(kBridge), nullptr) << "the four pieces are still in place";
    ASSERT_TRUE(find("scene4/bridge/shadow-04.png")->isVisible());
    startDrawing();
    // The last cue's sparkles are still flying over the bridge; they are
    // random and not what is compared, so they are put out of sight.
    completionBurst()->setVisible(false);
    frames(1);
    // Step to the swap frame by frame, keeping the frame before it.
    Image before, after;
    ASSERT_TRUE(waitUntil(
        [&] {
            if (find(kBridge)) return true;
            EXPECT_TRUE(renderer_->readPixels(before));
            return false;
        },
        1.0));
    ASSERT_TRUE(renderer_->readPixels(after));
    ASSERT_EQ(before.rgba.size(), after.rgba.size());

    const long changed = std::max(unmatched(before, after), unmatched(after, before));
    const long box = long{kSide} * kSide;
    RecordProperty("changed_pixels", std::to_string(changed));
    EXPECT_LT(changed, box / 50) << changed << " of " << box << " pixels of the bridge's box changed at the swap";
}

}  // namespace

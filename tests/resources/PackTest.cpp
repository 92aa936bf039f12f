// The pack on its own: every manifest entry was generated and decodes at its
// size, the frame animations agree with themselves, and the sizes the layout
// and the sound mix rely on hold.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "Pack.h"

namespace {

const pack::Manifest& manifest() {
    static const pack::Manifest m = pack::readManifest(CLINIC_RESOURCE_MANIFEST);
    return m;
}

const pack::Picture& picture(const std::string& path) {
    static const pack::Picture none;
    auto it = manifest().pictures.find(path);
    return it == manifest().pictures.end() ? none : it->second;
}

}  // namespace

TEST(PackTest, EveryPictureIsGeneratedAndDecodesAtTheManifestSize) {
    ASSERT_FALSE(manifest().pictures.empty());
    for (const auto& [path, p] : manifest().pictures) {
        auto image = pack::decodePng(pack::packFile(path));
        ASSERT_TRUE(image) << path;
        EXPECT_EQ(image->width, p.width) << path;
        EXPECT_EQ(image->height, p.height) << path;
        // Not a blank sheet: something of the picture is drawn.
        bool drawn = false;
        for (unsigned char a : image->alpha) drawn = drawn || a > 0;
        EXPECT_TRUE(drawn) << path << " is fully transparent";
    }
}

TEST(PackTest, EverySoundIsGeneratedAndDecodes) {
    ASSERT_FALSE(manifest().sounds.empty());
    for (const auto& path : manifest().sounds) {
        auto sound = pack::decodeMp3(pack::packFile(path));
        ASSERT_TRUE(sound) << path;
        EXPECT_GT(sound->seconds(), 0.05) << path;
        EXPECT_GT(sound->peak, 1000) << path << " is (nearly) silent";
    }
}

TEST(PackTest, EachFrameOfAnAnimationIsThereWithTheSizeOfItsStartingPicture) {
    for (const auto& [path, p] : manifest().pictures) {
        if (p.animationPrefix.empty()) continue;
        EXPECT_EQ(p.animationPrefix + std::to_string(p.frame) + ".png", path);
        EXPECT_GE(p.frame, 0) << path;
        EXPECT_LT(p.frame, p.frameCount) << path;
        for (int k = 0; k < p.frameCount; ++k)
            EXPECT_TRUE(manifest().pictures.contains(p.animationPrefix + std::to_string(k) + ".png"))
                << "frame " << k << " of " << p.animationPrefix;
        const pack::Picture& start = picture(p.startsFrom);
        ASSERT_FALSE(start.path.empty()) << path << " starts from " << p.startsFrom << ", not in the manifest";
        EXPECT_EQ(p.width, start.width) << path;
        EXPECT_EQ(p.height, start.height) << path;
    }
}

TEST(PackTest, NoPathIsNamedTwice) { EXPECT_EQ(manifest().duplicates, std::vector<std::string>{}); }

// Full-screen pictures: the menu and map backgrounds (the levels' come from
// the level frame's own table, in the coverage test), the advert cover and
// the photo frame.
TEST(PackTest, FullScreenPicturesCoverTheDesignSpace) {
    for (const char* path : {"mainMenu/bg1.png", "selection/bg.png", "AdLoad.png", "frame.png"}) {
        EXPECT_EQ(picture(path).width, 640) << path;
        EXPECT_EQ(picture(path).height, 960) << path;
    }
}

TEST(PackTest, ThePhotoFrameShowsTheSceneThroughItsMiddle) {
    auto frame = pack::decodePng(pack::packFile("frame.png"));
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->width, 640);
    ASSERT_EQ(frame->height, 960);
    for (auto [x, y] : {std::pair{320, 480}, {200, 300}, {440, 700}, {160, 480}, {480, 480}})
        EXPECT_EQ(frame->alphaAt(x, y), 0) << "the middle at (" << x << ", " << y << ") hides the photo";
    for (auto [x, y] : {std::pair{4, 4}, {320, 4}, {635, 480}, {4, 955}, {320, 955}})
        EXPECT_GT(frame->alphaAt(x, y), 200) << "the frame at (" << x << ", " << y << ") is see-through";
}

// The germs wander with their reference points within x 147 … 516,
// y 118 … 375 of the view, and the touch that taps the last one away must
// fall inside the view.
TEST(PackTest, TheGermViewCoversItsGermsPaths) {
    const pack::Picture& view = picture("scene2/germs/1.png");
    EXPECT_GT(view.width, 516);
    EXPECT_GT(view.height, 375);
}

// The puppy of Level 5 is poorly (an ice pack, a drop of sweat: the only
// pale blue on it) until its last treatment, and then well: no blue at all.
TEST(PackTest, TheWellPuppyHasPutItsIcePackAway) {
    auto paleBlue = [](const std::string& path) {
        const auto image = pack::decodePng(pack::packFile(path));
        EXPECT_TRUE(image.has_value()) << path;
        int count = 0;
        if (!image) return count;
        for (std::size_t i = 0; i < image->argb.size(); ++i) {
            if (image->alpha[i] < 250) continue;  // opaque pixels: premultiplied is plain
            const std::uint32_t p = image->argb[i];
            const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            count += b > 200 && b > r + 50 && g > r;
        }
        return count;
    };
    EXPECT_GT(paleBlue("scene5/ear and tail/dog.png"), 1000);
    EXPECT_EQ(paleBlue("scene5/ear and tail/dog-well.png"), 0);
}

// A small finger needs about 9 mm; on a phone the 960-point height is some
// 11 to 14 cm, so 88 points is the least a button may measure either way.
TEST(PackTest, ButtonsAreBigEnoughForASmallFinger) {
    constexpr int kFinger = 88;
    struct Button {
        const char* path;
        float scale;
    };
    std::vector<Button> buttons{{"back_btn.png", 1},   {"next_btn.png", 1},      {"mainMenu/play_btn.png", 1},
                                {"mainMenu/more_fun.png", 0.7f}, {"Dress/refresh.png", 1}, {"Dress/camera.png", 1}};
    for (const auto& [path, p] : manifest().pictures)
        if (path.find("/buttons/") != std::string::npos || path.starts_with("selection/butons/"))
            if (path != "scene4/buttons/grid.png") buttons.push_back({p.path.c_str(), 1});
    EXPECT_GT(buttons.size(), 30u);
    for (const Button& b : buttons) {
        EXPECT_GE(picture(b.path).width * b.scale, kFinger) << b.path;
        EXPECT_GE(picture(b.path).height * b.scale, kFinger) << b.path;
    }
}

TEST(PackTest, TheTuneLastsLongEnoughAndWrapsRoundWithoutAClick) {
    auto tune = pack::decodeMp3(pack::packFile("sounds/bg.mp3"));
    ASSERT_TRUE(tune);
    EXPECT_GE(tune->seconds(), 60.0);
    ASSERT_FALSE(tune->head.empty());
    ASSERT_FALSE(tune->tail.empty());
    // Played in a loop, the last sample is followed by the first: a jump
    // between them is heard as a click.
    const int jump = std::abs(tune->tail.back() - tune->head.front());
    EXPECT_LT(jump, 32768 / 50) << "last " << tune->tail.back() << ", first " << tune->head.front();
}

TEST(PackTest, EffectsAreMixedLouderThanTheMusic) {
    auto tune = pack::decodeMp3(pack::packFile("sounds/bg.mp3"));
    ASSERT_TRUE(tune);
    for (const auto& path : manifest().sounds) {
        if (path == "sounds/bg.mp3") continue;
        auto effect = pack::decodeMp3(pack::packFile(path));
        ASSERT_TRUE(effect) << path;
        EXPECT_GT(effect->peak, tune->peak * 3 / 2) << path << " would drown in the music";
    }
}

// Level 4's four placed pieces, each at its place, make the finished bridge
// at its own place: the child sees no gap, step or overlap when the pieces
// give way to it.
TEST(PackTest, TheFourPlacedPiecesMakeTheFinishedBridge) {
    auto pieces = pack::composeOnScreen({{"scene4/bridge/shadow-04.png", 260.7, 412},
                                         {"scene4/bridge/shadow-01.png", 407.3, 317.3},
                                         {"scene4/bridge/shadow-02.png", 373.3, 360.7},
                                         {"scene4/bridge/shadow-03.png", 317.3, 404.7}});
    auto bridge = pack::composeOnScreen({{"scene4/bridge/complete.png", 340, 352}});
    ASSERT_TRUE(pieces);
    ASSERT_TRUE(bridge);
    long drawn = 0, different = 0;
    for (std::size_t i = 0; i < bridge->alpha.size(); ++i) {
        const bool inBridge = bridge->alpha[i] > 128, inPieces = pieces->alpha[i] > 128;
        drawn += inBridge;
        different += inBridge != inPieces;
    }
    EXPECT_GT(drawn, 5000);
    EXPECT_LT(different, drawn / 100) << different << " of " << drawn << " pixels differ";
}

// A picture drawn up to its own edge is cut flat there on screen: a willow
// crown with a straight top, a dog's ear sliced off. Only the edges that the
// manifest names for a picture (backgrounds, panels, pieces that join another
// picture) may be reached; on every other edge the outermost line of pixels
// is clear. A pixel counts as content from an alpha of 32 on: the soft
// fringe of an outline passing a pixel away is not a cut.
TEST(PackTest, NoPictureIsCutByAnEdgeTheManifestDoesNotLetItReach) {
    constexpr int kVisible = 32;
    const std::set<std::string> edges{"left", "right", "top", "bottom"};
    for (const auto& [path, p] : manifest().pictures) {
        for (const std::string& edge : p.bleed) EXPECT_TRUE(edges.contains(edge)) << path << ": no edge named " << edge;
        auto image = pack::decodePng(pack::packFile(path));
        ASSERT_TRUE(image) << path;
        const int w = image->width, h = image->height;
        auto check = [&](const std::string& edge, int x0, int y0, int dx, int dy, int n) {
            if (p.bleed.contains(edge)) return;
            int touching = 0, first = -1;
            for (int i = 0; i < n; ++i)
                if (image->alphaAt(x0 + i * dx, y0 + i * dy) >= kVisible) {
                    ++touching;
                    if (first < 0) first = i;
                }
            EXPECT_EQ(touching, 0) << path << " is cut by its " << edge << " edge: " << touching
                                   << " pixels of content there, the first " << first << " along it";
        };
        check("top", 0, 0, 1, 0, w);
        check("bottom", 0, h - 1, 1, 0, w);
        check("left", 0, 0, 0, 1, h);
        check("right", w - 1, 0, 0, 1, h);
    }
}

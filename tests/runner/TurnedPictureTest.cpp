// Turned pictures as the software renderer draws them: the very pixels a
// bilinear affine composite by pixman gives (drawn another way, through its
// general path), over a busy background, at many angles, scales, mirrors,
// part off the output, laid over or added, through an opacity or a tint;
// and on the frame, a turned square covers its own area about its own
// centre, with soft edges.
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include <pixman.h>

#include "OffscreenFixture.h"
#include "engine/backends/sdl/TurnedPicture.h"

using namespace engine;

namespace {

// Premultiplied a8r8g8b8: clear corners and a clear band, opaque and
// see-through parts, every pixel unlike its neighbours.
std::vector<std::uint32_t> busyPicture(int w, int h) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t a = (x + 2 * y) % 3 == 0 ? 255 : static_cast<std::uint32_t>(40 + (x * 7 + y * 13) % 216);
            if ((x < 4 && y < 4) || (x > w - 5 && y > h - 5) || y == h / 2) a = 0;
            auto channel = [&](int v) { return static_cast<std::uint32_t>(v % 256) * a / 255; };
            px[static_cast<std::size_t>(y) * w + x] = a << 24 | channel(x * 9) << 16 | channel(y * 5) << 8 | channel(x * y);
        }
    return px;
}

// An opaque background that differs pixel by pixel.
std::vector<std::uint32_t> background(int w, int h) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[static_cast<std::size_t>(y) * w + x] = 0xff000000u | static_cast<std::uint32_t>((x * 3) % 256) << 16 |
                                                       static_cast<std::uint32_t>((y * 7) % 256) << 8 |
                                                       static_cast<std::uint32_t>((x + y) % 256);
    return px;
}

struct Case {
    const char* name;
    double degrees, scaleX, scaleY;  // a negative scale mirrors
    double centreX, centreY;          // on a 160 × 120 output
    bool additive;
    std::uint32_t mask;  // a8r8g8b8
    bool perChannel;
};

TEST(TurnedPicture, DrawsWhatPixmansBilinearCompositeDraws) {
    constexpr int kW = 160, kH = 120, kPw = 37, kPh = 23;
    const std::vector<std::uint32_t> picture = busyPicture(kPw, kPh);
    const Case cases[] = {
        {"a slight swing", 0.7, 1, 1, 80.3, 60.6, false, 0xffffffffu, false},
        {"a swing the other way", -3.1, 1, 1, 80.5, 60.5, false, 0xffffffffu, false},
        {"thirty degrees", 30, 1, 1, 79.25, 61.75, false, 0xffffffffu, false},
        {"a quarter turn", 90, 1, 1, 80, 60, false, 0xffffffffu, false},
        {"upside down", 180, 1, 1, 80.5, 60, false, 0xffffffffu, false},
        {"turned and shrunk", 135, 0.6, 0.6, 70.1, 50.9, false, 0xffffffffu, false},
        {"turned and grown", 20, 2.7, 2.7, 81.4, 59.2, false, 0xffffffffu, false},
        {"stretched unevenly", 12, 1.8, 0.7, 80, 60, false, 0xffffffffu, false},
        {"mirrored", 10, -1, 1, 80.2, 60.4, false, 0xffffffffu, false},
        {"mirrored upright", 0, -1.3, 1.3, 80.5, 60.5, false, 0xffffffffu, false},
        {"off the left and top", 25, 2, 2, 3.3, 4.6, false, 0xffffffffu, false},
        {"off the right and bottom", 250, 2, 2, 157.2, 118.9, false, 0xffffffffu, false},
        {"at half opacity", 40, 1.2, 1.2, 80, 60, false, 0x80808080u, false},
        {"nearly gone", 40, 1.2, 1.2, 80, 60, false, 0x03030303u, false},
        {"light added", 60, 1.5, 1.5, 80.6, 60.1, true, 0xffffffffu, false},
        {"light added at a third", 60, 1.5, 1.5, 80.6, 60.1, true, 0x55555555u, false},
        {"tinted light", 75, 1.5, 1.5, 80.6, 60.1, true, 0xc0a03010u, true},
        {"tinted, laid over", 75, 1.5, 1.5, 80.6, 60.1, false, 0xc0a03010u, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Where the picture's pixel (u, v) lands: about the centre, turned
        // clockwise on the output (y down), scaled; both draw with the same
        // mapping back.
        const double a = c.degrees * 3.14159265358979 / 180;
        const double ax = std::cos(a) * c.scaleX, ay = std::sin(a) * c.scaleX;    // across
        const double dx = -std::sin(a) * c.scaleY, dy = std::cos(a) * c.scaleY;   // down
        const double ox = c.centreX - ax * kPw / 2 - dx * kPh / 2, oy = c.centreY - ay * kPw / 2 - dy * kPh / 2;
        const std::optional<sdl::FixedAffine> placed = sdl::outputToPicture({ox, oy, ax, ay, dx, dy});
        ASSERT_TRUE(placed);
        const sdl::FixedAffine& toPicture = *placed;
        pixman_transform fixed{};
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col) fixed.matrix[row][col] = toPicture.m[row][col];
        fixed.matrix[2][2] = pixman_fixed_1;

        // Both kernels: the vector one where it is built, and the plain one.
        std::vector<std::uint32_t> theirs = background(kW, kH), ours = theirs, plain = theirs;
        const std::vector<std::uint32_t> before = theirs;
        // The whole output as the box, so the stretch each row walks is ours
        // to find.
        sdl::drawTurnedPicture({picture.data(), kPw, kPh, kPw}, toPicture, {ours.data(), kW, kH, kW}, -5, -5, kW + 5,
                               kH + 5, {c.additive, c.mask, c.perChannel, false});
        sdl::drawTurnedPicture({picture.data(), kPw, kPh, kPw}, toPicture, {plain.data(), kW, kH, kW}, -5, -5, kW + 5,
                               kH + 5, {c.additive, c.mask, c.perChannel, true});

        pixman_image_t* source = pixman_image_create_bits(PIXMAN_a8r8g8b8, kPw, kPh,
                                                          const_cast<std::uint32_t*>(picture.data()), kPw * 4);
        pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_set_repeat(source, PIXMAN_REPEAT_NONE);
        pixman_image_set_transform(source, &fixed);
        pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, theirs.data(), kW * 4);
        auto wide = [&](int shift) { return static_cast<std::uint16_t>(((c.mask >> shift) & 0xff) * 257); };
        const pixman_color_t colour{wide(16), wide(8), wide(0), wide(24)};
        pixman_image_t* mask = c.mask == 0xffffffffu ? nullptr : pixman_image_create_solid_fill(&colour);
        if (mask && c.perChannel) pixman_image_set_component_alpha(mask, 1);
        pixman_image_composite32(c.additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER, source, mask, target, 0, 0, 0, 0, 0, 0,
                                 kW, kH);
        if (mask) pixman_image_unref(mask);
        pixman_image_unref(target);
        pixman_image_unref(source);

        int changed = 0;
        for (int i = 0; i < kW * kH; ++i) changed += theirs[i] != before[i];
        EXPECT_GT(changed, 100) << "the picture was drawn at all";
        for (const auto* drawn : {&ours, &plain}) {
            int differing = 0, first = 0;
            for (int i = 0; i < kW * kH; ++i)
                if ((*drawn)[i] != theirs[i] && differing++ == 0) first = i;
            EXPECT_EQ(differing, 0) << (drawn == &ours ? "vector" : "plain") << " kernel, first at (" << first % kW
                                    << ", " << first / kW << "): ours " << std::hex << (*drawn)[first] << ", pixman's "
                                    << theirs[first];
        }
    }
}

}  // namespace

// A white square over black, turned, on the frame: the light it leaves adds
// up to its area, centred where it stands, and along its edges it fades
// (grey pixels) rather than steps — at a slight swing as well as far over.
TEST_F(OffscreenTest, ATurnedSquareCoversItsAreaAboutItsCentreWithSoftEdges) {
    for (const float degrees : {0.8f, 4.0f, 33.0f, 45.0f, 97.0f, -12.5f}) {
        SCOPED_TRACE(degrees);
        Director::instance().reset();
        output(640, 960);
        Layer* layer = showScene();
        Sprite* square = sprite(layer, solid("white", 60, 40, kWhite), {300.25f, 500.5f});
        square->setRotation(degrees);
        drawFrame();
        double light = 0, sumX = 0, sumY = 0;
        int grey = 0;
        for (int y = 0; y < frame_.height; ++y)
            for (int x = 0; x < frame_.width; ++x) {
                const int v = pixel(frame_, x, y).r;
                light += v / 255.0;
                sumX += v / 255.0 * (x + 0.5);
                sumY += v / 255.0 * (y + 0.5);
                if (v > 10 && v < 245) ++grey;
            }
        EXPECT_NEAR(light, 60.0 * 40.0, 60.0 * 40.0 * 0.01) << "covers its own area";
        EXPECT_NEAR(sumX / light, 300.25, 0.05) << "centred across";
        EXPECT_NEAR(sumY / light, 960 - 500.5, 0.05) << "centred up and down";
        // Its edges are 200 pixels long: a filtered edge leaves about a grey
        // pixel a pixel of edge, a stepped one hardly any.
        EXPECT_GE(grey, 150);
    }
}

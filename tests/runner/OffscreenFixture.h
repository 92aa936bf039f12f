#pragma once
// A fresh engine drawing through the offscreen SDL renderer: pictures made
// from solid colours, a scene to put them in, and the pixels of the frame
// read back where design space says they should be.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/backends/headless/Headless.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/core/director/Director.h"
#include "engine/core/services/FileUtils.h"
#include "engine/core/graph/Layer.h"
#include "engine/core/graph/Sprite.h"
#include "engine/core/render/Texture.h"
#include "engine/core/base/Trace.h"
#include "tests/support/HeadlessSession.h"

struct Rgba {
    int r = 0, g = 0, b = 0, a = 255;
};

struct OutputCase {
    int width, height;
};

inline void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

// Each channel within `tolerance` of the wanted one (the software renderer
// rounds its blends a little differently from straight arithmetic).
inline ::testing::AssertionResult near(const Rgba& got, const Rgba& want, int tolerance = 3) {
    auto off = [&](int a, int b) { return a - b > tolerance || b - a > tolerance; };
    if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b))
        return ::testing::AssertionFailure() << "pixel " << got << ", wanted " << want;
    return ::testing::AssertionSuccess();
}

class OffscreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Captures are written straight into the test's folder.
        session_.emplace(HeadlessSession::Options{.label = "runner-" + currentTestName(), .writable = {}});
        scratch_ = &session_->scratch();
        dir_ = session_->folder();
        output(640, 960);
    }
    void TearDown() override {
        session_.reset();
        scratch_ = nullptr;
        renderer_.reset();
    }

    // A new offscreen output of this size for the director to draw into.
    void output(int width, int height) {
        renderer_ = std::make_shared<engine::sdl::SdlRenderer>(width, height);
        ASSERT_TRUE(renderer_->ok()) << SDL_GetError();
        engine::Director::instance().setRenderBackend(renderer_);
    }

    // A picture of one colour; distinct keys so each is its own texture.
    static engine::Texture* solid(const std::string& key, int w, int h, Rgba c) {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
        for (std::size_t i = 0; i < px.size(); i += 4) {
            px[i] = static_cast<std::uint8_t>(c.r);
            px[i + 1] = static_cast<std::uint8_t>(c.g);
            px[i + 2] = static_cast<std::uint8_t>(c.b);
            px[i + 3] = static_cast<std::uint8_t>(c.a);
        }
        return engine::Texture::createFromPixels(key, w, h, std::move(px));
    }

    static engine::Sprite* sprite(engine::Node* parent, engine::Texture* texture, engine::Vec2 at, int z = 0) {
        auto* s = engine::Sprite::createWithTexture(texture);
        s->setPosition(at);
        parent->addChild(s, z);
        return s;
    }

    // The scene on screen, shown at once; everything is added to its layer.
    engine::Layer* showScene() {
        auto* scene = engine::Scene::create();
        auto* layer = engine::Layer::create();
        scene->addChild(layer);
        engine::Director::instance().runWithScene(scene);
        return layer;
    }

    void drawFrame() {
        engine::headless::Clock::stepFrames(1);
        ASSERT_TRUE(renderer_->readPixels(frame_));
    }

    // The output pixel that shows design point (x, y) of the last frame.
    Rgba at(float x, float y) const {
        const int px = static_cast<int>(x * frame_.width / 640.0f);
        const int py = static_cast<int>((960.0f - y) * frame_.height / 960.0f);
        return pixel(frame_, px, py);
    }

    static Rgba pixel(const engine::Image& image, int px, int py) {
        if (px < 0 || py < 0 || px >= image.width || py >= image.height) return {-1, -1, -1, -1};
        const std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(py) * image.width + px) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    // Everything the process keeps, set up for this test alone and put back after it.
    std::optional<HeadlessSession> session_;
    const ScratchDir* scratch_ = nullptr;  // the session's folder
    std::filesystem::path dir_;            // the same, and the writable folder
    std::shared_ptr<engine::sdl::SdlRenderer> renderer_;
    engine::Image frame_;
};

inline constexpr Rgba kBlack{0, 0, 0};
inline constexpr Rgba kRed{255, 0, 0};
inline constexpr Rgba kGreen{0, 255, 0};
inline constexpr Rgba kBlue{0, 0, 255};
inline constexpr Rgba kWhite{255, 255, 255};

#pragma once
// Level 6 and the photo scene need what the other levels do not: frames
// really drawn (the photo is a capture of one), a host that hears "savePhoto",
// and a look at the photo file's pixels.
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "GameDriver.h"
#include "tests/support/PngPixels.h"
#include "bridge/HostNames.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/core/services/FileUtils.h"
#include "engine/native/NativeCall.h"

class PhotoTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Small, so that playing many frames stays quick; a test that needs
        // another size asks for it.
        output(160, 240);
        engine::native::DesktopRegistry::instance().registerMethod(
            kHostClass, kHostMethod, kHostMethodSignature, [this](const std::string& text) { sent_.push_back(text); });
    }
    void TearDown() override {
        engine::native::DesktopRegistry::instance().unregisterMethod(kHostClass, kHostMethod, kHostMethodSignature);
        renderer_.reset();
        GameTest::TearDown();
    }

    // Frames are drawn at this size from now on; a capture results at the
    // frame after the one it was taken in, every run alike.
    void output(int width, int height) {
        renderer_ = std::make_shared<engine::sdl::SdlRenderer>(width, height);
        ASSERT_TRUE(renderer_->ok()) << SDL_GetError();
        engine::Director::instance().setRenderBackend(renderer_);
        engine::Director::instance().setWaitForCaptures(true);
    }

    // The frame as it stands, drawn afresh at the output size.
    engine::Image screenshot() {
        auto shot = std::make_shared<engine::sdl::SdlRenderer>(renderer_->width(), renderer_->height());
        const engine::Size design = engine::Director::instance().getWinSize();
        shot->render(engine::Director::instance().buildFrame(), design.width, design.height);
        engine::Image image;
        EXPECT_TRUE(shot->readPixels(image));
        return image;
    }

    static std::filesystem::path photoFile() {
        return std::filesystem::path(engine::FileUtils::instance().writablePath()) / "GalleryImageName.png";
    }

    // The pixels of a PNG file, straight RGBA rows from the top.
    static std::optional<engine::Image> readPng(const std::filesystem::path& file) {
        engine::Image image;
        if (!test::rgbaOf(IMG_Load(file.string().c_str()), image)) return std::nullopt;
        return image;
    }

    // The colour of an image at a design-space point (y up), stretched as the
    // whole design space is over the image.
    static std::tuple<int, int, int> pixelAt(const engine::Image& image, engine::Vec2 at) {
        const engine::Size design = engine::Director::instance().getWinSize();
        const int x = std::clamp(static_cast<int>(at.x * image.width / design.width), 0, image.width - 1);
        const int y = std::clamp(static_cast<int>((design.height - at.y) * image.height / design.height), 0,
                                 image.height - 1);
        const std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
        return {p[0], p[1], p[2]};
    }

    // A PNG of one colour, as a capture of that size would be.
    void writePhoto(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        engine::Image image{width, height, {}};
        for (int i = 0; i < width * height; ++i) image.rgba.insert(image.rgba.end(), {r, g, b, 255});
        std::filesystem::create_directories(photoFile().parent_path());
        ASSERT_TRUE(renderer_->writePng(image, photoFile().string()));
    }

    // How many of the host's messages were this one.
    int sentCount(const std::string& method) const {
        int n = 0;
        for (const auto& text : sent_) n += text == "{\"calling_method_name\":\"" + method + "\"}";
        return n;
    }

    // The design-space box of a node, carried up to the scene.
    static engine::Rect sceneBox(const engine::Node* node) {
        const engine::Size s = node->getContentSize();
        const engine::Vec2 a = node->convertToWorldSpace({0, 0});
        const engine::Vec2 b = node->convertToWorldSpace({s.width, s.height});
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }

    std::shared_ptr<engine::sdl::SdlRenderer> renderer_;
    std::vector<std::string> sent_;  // what the host was sent, as text
};

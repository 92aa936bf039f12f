// One busy frame — a few hundred pictures of a few textures, some turned and
// scaled, and three bursts of additive particles — drawn through our
// renderer, and the same pictures drawn with plain SDL calls
// (SDL_RenderCopyExF, one call per picture), both into a 640 × 960 offscreen
// surface with SDL's software renderer.
//
//   ./build/bench/renderer_bench
//
// The ratio of the two "draw" cases is the price (or gain) of going through
// our quads and batches instead of SDL's own blits.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "engine/backends/headless/Headless.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Sprite.h"
#include "engine/core/Texture.h"

using namespace engine;

namespace {

constexpr int kWidth = 640, kHeight = 960;
constexpr int kPictures = 300;
constexpr int kTextures = 4;
constexpr int kBursts = 3, kParticlesPerBurst = 100;

// A soft-edged disc in one colour, so blending has real work to do.
Texture* disc(const std::string& key, int n, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            const float a = std::clamp(1.2f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * n + x) * 4];
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = static_cast<std::uint8_t>(255 * a);
        }
    return Texture::createFromPixels(key, n, n, std::move(px));
}

// The busy scene, built once per benchmark on the engine's manual clock.
DrawList buildBusyFrame() {
    Director& director = Director::instance();
    director.reset();
    auto* scene = Scene::create();
    auto* layer = Layer::create();
    scene->addChild(layer);
    director.runWithScene(scene);

    std::mt19937 random(12345);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    std::vector<Texture*> textures;
    const std::uint8_t colours[kTextures][3] = {{230, 80, 80}, {80, 200, 90}, {70, 110, 230}, {240, 200, 60}};
    for (int t = 0; t < kTextures; ++t)
        textures.push_back(disc("bench:" + std::to_string(t), 64 + 32 * t, colours[t][0], colours[t][1],
                                colours[t][2]));
    // Runs of one to eight pictures share a texture, as the scenes' props do.
    int texture = 0, run = 0;
    for (int i = 0; i < kPictures; ++i) {
        if (run-- <= 0) {
            texture = static_cast<int>(random() % kTextures);
            run = static_cast<int>(random() % 8);
        }
        auto* s = Sprite::createWithTexture(textures[static_cast<std::size_t>(texture)]);
        s->setPosition(uniform(0, kWidth), uniform(0, kHeight));
        if (i % 3 == 0) s->setRotation(uniform(-180, 180));
        if (i % 2 == 0) s->setScale(uniform(0.5f, 2.0f));
        if (i % 5 == 0) s->setOpacity(static_cast<std::uint8_t>(uniform(60, 255)));
        layer->addChild(s);
    }
    for (int b = 0; b < kBursts; ++b) {
        auto* burst = ParticleSystem::createExplosion(kParticlesPerBurst);
        burst->setPosition(uniform(100, 540), uniform(100, 860));
        burst->setSpeed(150);
        burst->setSpeedVar(60);
        burst->setLife(2);
        burst->setStartSize(30);
        burst->setStartSizeVar(10);
        burst->setBlendAdditive(true);
        layer->addChild(burst, 10);
    }
    // Into the bursts, every particle out.
    headless::Clock::stepFrames(12);
    return director.buildFrame();
}

// The picture of one quad as SDL_RenderCopyExF wants it: a rectangle, an angle
// about its centre. Our quads are turned and scaled rectangles, so this is exact.
struct PlainCall {
    SDL_Texture* texture;
    SDL_FRect dst;
    double angle;
    Uint8 r, g, b, a;
    SDL_BlendMode blend;
};

Uint8 channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

std::vector<PlainCall> plainCalls(const DrawList& list, SDL_Renderer* renderer,
                                  std::map<const Texture*, SDL_Texture*>& uploaded) {
    std::vector<PlainCall> calls;
    for (const DrawItem& item : list) {
        if (!item.texture) continue;
        SDL_Texture*& tex = uploaded[item.texture];
        if (!tex) {
            const Texture& t = *item.texture;
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(t.pixels().data()),
                                                                t.width(), t.height(), 32, t.width() * 4,
                                                                SDL_PIXELFORMAT_RGBA32);
            tex = SDL_CreateTextureFromSurface(renderer, s);
            SDL_FreeSurface(s);
        }
        // Corners to the screen (y down); 0 → 1 is the picture's bottom edge, 0 → 3 its left edge.
        auto screen = [](Vec2 p) { return Vec2{p.x, kHeight - p.y}; };
        const Vec2 c0 = screen(item.corners[0]), c1 = screen(item.corners[1]), c2 = screen(item.corners[2]),
                   c3 = screen(item.corners[3]);
        const float w = std::hypot(c1.x - c0.x, c1.y - c0.y), h = std::hypot(c3.x - c0.x, c3.y - c0.y);
        const float cx = (c0.x + c2.x) / 2, cy = (c0.y + c2.y) / 2;
        const double angle = std::atan2(c1.y - c0.y, c1.x - c0.x) * 180.0 / 3.14159265358979;
        calls.push_back({tex, {cx - w / 2, cy - h / 2, w, h}, angle, channel(item.color.r), channel(item.color.g),
                         channel(item.color.b), channel(item.color.a),
                         item.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND});
    }
    return calls;
}

void BM_OurRenderer_Draw(benchmark::State& state) {
    const DrawList frame = buildBusyFrame();
    sdl::SdlRenderer renderer(kWidth, kHeight);
    renderer.render(frame, kWidth, kHeight);  // uploads the textures once
    for (auto _ : state) {
        renderer.render(frame, kWidth, kHeight);
        benchmark::DoNotOptimize(renderer.surface()->pixels);
    }
    state.counters["pictures"] = static_cast<double>(frame.size());
    state.counters["batches"] = renderer.lastBatchCount();
    Director::instance().reset();
}

// Walking the scene graph as well: what a frame of the game costs.
void BM_OurRenderer_WalkAndDraw(benchmark::State& state) {
    const DrawList frame = buildBusyFrame();
    sdl::SdlRenderer renderer(kWidth, kHeight);
    renderer.render(frame, kWidth, kHeight);
    for (auto _ : state) {
        renderer.render(Director::instance().buildFrame(), kWidth, kHeight);
        benchmark::DoNotOptimize(renderer.surface()->pixels);
    }
    Director::instance().reset();
}

void BM_PlainSdl_Draw(benchmark::State& state) {
    const DrawList frame = buildBusyFrame();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    std::map<const Texture*, SDL_Texture*> uploaded;
    const std::vector<PlainCall> calls = plainCalls(frame, r, uploaded);
    for (auto _ : state) {
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (const PlainCall& c : calls) {
            SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(c.texture, c.a);
            SDL_SetTextureBlendMode(c.texture, c.blend);
            SDL_RenderCopyExF(r, c.texture, nullptr, &c.dst, c.angle, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(r);
        benchmark::DoNotOptimize(surface->pixels);
    }
    state.counters["pictures"] = static_cast<double>(calls.size());
    for (auto& [key, tex] : uploaded) SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
    Director::instance().reset();
}

}  // namespace

BENCHMARK(BM_OurRenderer_Draw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OurRenderer_WalkAndDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSdl_Draw)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

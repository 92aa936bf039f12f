// What a frame of the real game costs. The committed replay scripts are
// played in this process from the main menu on, headless, with the real pack
// drawn into a 640 × 960 offscreen picture by our renderer, as the window
// would draw it, and every frame (update + render) is timed on its own.
// Frames are sorted by what the screen shows: the main menu, the level map, a
// level mid-task, a level with a particle burst running, the photo scene, a
// fade between scenes; and the first frame a scene is seen in.
//
// Beside those: real frames of the game and one busy synthetic frame drawn by
// our renderer, by the window's GPU renderer (given a display) and by plain SDL calls (SDL_RenderCopyExF, one a picture, into
// an ARGB8888 surface, the pictures in ARGB8888 too: the format SDL's
// blitters are made for);
// the runner as a whole process, headless, with and without drawing every
// frame; the peak memory of each replay.
//
//   ./build/bench/game_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
//
// The medians of that run are the table in bench/README.md. Nothing here is
// asserted: speed is measured, and the tests stay free of timing.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <pixman.h>

#include "app/AppDelegate.h"
#include "bridge/NDKHelper.h"
#include "engine/backends/headless/Headless.h"
#include "engine/backends/sdl/AcceleratedRenderer.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/backends/sdl/TurnedPicture.h"
#include "engine/core/services/Audio.h"
#include "engine/core/director/Director.h"
#include "engine/core/services/FileUtils.h"
#include "engine/core/graph/ParticleSystem.h"
#include "engine/core/services/Settings.h"
#include "engine/core/graph/Sprite.h"
#include "engine/core/render/Texture.h"
#include "engine/core/base/Trace.h"
#include "engine/core/graph/Transition.h"
#include "engine/native/NativeCall.h"
#include "host/DesktopHost.h"
#include "tests/support/Scratch.h"
#include "tests/support/ScriptReplay.h"
#include "tools/Script.h"

extern char** environ;

using namespace engine;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kWidth = 640, kHeight = 960;
const std::vector<std::string> kScripts = {"level1", "level2", "level3", "level4", "level5", "level6", "chain"};

std::string scriptPath(const std::string& name) { return std::string(CLINIC_BENCH_SOURCE_DIR) + "/tools/scripts/" + name + ".txt"; }


double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// --- the game, played in this process -------------------------------------

std::string kindOf(const Scene* scene) {
    if (!scene) return "none";
    const std::string name = scene->displayName();
    if (name == "MainMenu") return "menu";
    if (name == "GamePlaySceneSelection") return "map";
    if (name == "GamePlaySceneSnapShot") return "photo";
    return "level";
}

int liveParticles(const Node* node) {
    int n = 0;
    if (const auto* p = dynamic_cast<const ParticleSystem*>(node)) n += p->particleCount();
    for (const Node* child : node->getChildren()) n += liveParticles(child);
    return n;
}

// The scene whose pictures the screen shows now (during a fade: the old one
// up to half way, the new one after).
const Scene* shownScene() {
    Scene* running = Director::instance().getRunningScene();
    const auto* fade = dynamic_cast<const Transition*>(running);
    if (!fade) return running;
    const double progress = fade->duration() > 0 ? std::clamp(fade->elapsed() / fade->duration(), 0.0, 1.0) : 1.0;
    return progress < 0.5 ? fade->outScene() : fade->inScene();
}

struct Frame {
    double ms = 0;
    std::string label;  // menu, map, level, burst, photo, fade
    std::string first;  // the kind of scene seen for the first time in this frame, or ""
    int drawCalls = 0;
    int particles = 0;
};

struct Replay {
    std::vector<Frame> frames;
    std::vector<DrawList> lists;  // one a frame, when asked for
    std::vector<RefPtr<Texture>> keep;  // the pictures those lists draw
    double gameSeconds = 0;  // the game's clock at the end, as the event log counts it
};

// Plays a script from launch as the runner does headless (`--host manual`),
// every frame drawn at `width` × `height`; with `snapshot`, every frame's
// quads are kept.
Replay play(const std::string& script, int width, int height, bool snapshot) {
    Replay out;
    Director& director = Director::instance();
    auto renderer = std::make_shared<sdl::SdlRenderer>(width, height);
    std::set<const Texture*> seen;
    RefPtr<Scene> lastShown;
    auto start = Clock::now();
    auto frameStart = start;
    ScriptReplay replay;
    replay.script = scriptPath(script);
    replay.resources = CLINIC_BENCH_RESOURCES;
    replay.width = width;
    replay.height = height;
    replay.renderer = renderer;
    replay.afterFrame = [&] {
        Frame f;
        f.ms = ms(Clock::now() - start);
        const Scene* shown = shownScene();
        if (director.isInTransition()) f.label = "fade";
        else f.label = kindOf(director.getCurrentGameScene());
        if (director.getRunningScene()) f.particles = liveParticles(director.getRunningScene());
        if (f.label == "level" && f.particles > 0) f.label = "burst";
        if (shown != lastShown.get()) {
            f.first = lastShown ? kindOf(shown) : "launch";
            lastShown = const_cast<Scene*>(shown);
        }
        f.drawCalls = renderer->lastDrawCalls();
        if (snapshot) {
            out.lists.push_back(director.buildFrame());
            for (const DrawItem& item : out.lists.back())
                if (item.texture && seen.insert(item.texture).second)
                    out.keep.emplace_back(const_cast<Texture*>(item.texture));
        }
        out.frames.push_back(std::move(f));
        // During a fade each frame keeps its 1/60 s slot, as in the window:
        // the pictures of the coming scene are decoded meanwhile, and an
        // unpaced replay would give them no time to be.
        if (director.isInTransition())
            std::this_thread::sleep_until(frameStart + std::chrono::microseconds(16667));
        start = frameStart = Clock::now();
        return true;
    };
    replay.finished = [&] {
        out.gameSeconds = director.time();
        lastShown = nullptr;
    };
    replay.launched = [&] { start = frameStart = Clock::now(); };
    std::string error;
    if (!replayScript(replay, error)) std::fprintf(stderr, "%s: %s\n", script.c_str(), error.c_str());
    return out;
}

// Replays without drawing: which frames each script has, and their quads.
std::map<std::string, Replay>& discovered() {
    static std::map<std::string, Replay> replays;
    return replays;
}

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(v.size())));
    return v[std::min(v.size() - 1, rank == 0 ? 0 : rank - 1)];
}

bool matches(const Frame& f, const std::string& label) {
    if (label.rfind("first ", 0) == 0) return f.first == label.substr(6);
    return f.label == label;
}

// Per scene, p50 and p95 (and the worst) of update + render; one full replay
// per repetition, shared by every label of that script.
void BM_Frames(benchmark::State& state, const std::string& script, const std::string& label) {
    static std::map<std::string, std::vector<Replay>> timed;
    static std::map<std::string, std::size_t> asked;
    const std::string key = script + "/" + label;
    const std::size_t n = asked[key]++;
    auto& replays = timed[script];
    while (replays.size() <= n) replays.push_back(play(script, kWidth, kHeight, false));
    const Replay& r = replays[n];
    std::vector<double> times;
    double calls = 0, particles = 0;
    for (const Frame& f : r.frames)
        if (matches(f, label)) {
            times.push_back(f.ms);
            calls += f.drawCalls;
            particles = std::max(particles, static_cast<double>(f.particles));
        }
    double total = 0;
    for (double t : times) total += t;
    for (auto _ : state) state.SetIterationTime(total / 1000.0);
    state.counters["frames"] = static_cast<double>(times.size());
    state.counters["p50_ms"] = percentile(times, 0.50);
    state.counters["p95_ms"] = percentile(times, 0.95);
    state.counters["max_ms"] = percentile(times, 1.0);
    state.counters["calls"] = times.empty() ? 0 : calls / static_cast<double>(times.size());
    if (label == "burst") state.counters["particles"] = particles;
}

// --- one frame, ours against plain SDL --------------------------------------

struct Picked {
    std::string name;
    DrawList list;
};
std::vector<Picked>& pickedFrames() {
    static std::vector<Picked> frames;
    return frames;
}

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

// The busy synthetic frame: 300 pictures of four textures in runs, a third
// turned, half scaled, a fifth see-through, and three bursts of 100
// additive particles.
Picked busyFrame(std::vector<RefPtr<Texture>>& keep) {
    Director& director = Director::instance();
    director.reset();
    auto* scene = Scene::create();
    auto* layer = Layer::create();
    scene->addChild(layer);
    director.runWithScene(scene);
    std::mt19937 random(12345);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    std::vector<Texture*> textures;
    const std::uint8_t colours[4][3] = {{230, 80, 80}, {80, 200, 90}, {70, 110, 230}, {240, 200, 60}};
    for (int t = 0; t < 4; ++t) {
        textures.push_back(disc("bench:" + std::to_string(t), 64 + 32 * t, colours[t][0], colours[t][1], colours[t][2]));
        keep.emplace_back(textures.back());
    }
    int texture = 0, run = 0;
    for (int i = 0; i < 300; ++i) {
        if (run-- <= 0) {
            texture = static_cast<int>(random() % 4);
            run = static_cast<int>(random() % 8);
        }
        auto* s = Sprite::createWithTexture(textures[static_cast<std::size_t>(texture)]);
        s->setPosition(uniform(0, kWidth), uniform(0, kHeight));
        if (i % 3 == 0) s->setRotation(uniform(-180, 180));
        if (i % 2 == 0) s->setScale(uniform(0.5f, 2.0f));
        if (i % 5 == 0) s->setOpacity(static_cast<std::uint8_t>(uniform(60, 255)));
        layer->addChild(s);
    }
    for (int b = 0; b < 3; ++b) {
        auto* burst = ParticleSystem::createExplosion(100);
        burst->setPosition(uniform(100, 540), uniform(100, 860));
        burst->setSpeed(150);
        burst->setSpeedVar(60);
        burst->setLife(2);
        burst->setStartSize(30);
        burst->setStartSizeVar(10);
        burst->setBlendAdditive(true);
        layer->addChild(burst, 10);
    }
    headless::Clock::stepFrames(12);
    Picked p{"busy", director.buildFrame()};
    for (const DrawItem& item : p.list)
        if (item.texture) keep.emplace_back(const_cast<Texture*>(item.texture));
    director.reset();
    return p;
}

void BM_FrameOurs(benchmark::State& state, std::size_t which) {
    const Picked& p = pickedFrames()[which];
    sdl::SdlRenderer renderer(kWidth, kHeight);
    renderer.render(p.list, kWidth, kHeight);  // pictures uploaded once, as in the game
    for (auto _ : state) {
        renderer.render(p.list, kWidth, kHeight);
        benchmark::DoNotOptimize(renderer.surface()->pixels);
    }
    state.counters["quads"] = static_cast<double>(p.list.size());
    state.counters["calls"] = renderer.lastDrawCalls();
}

// The window's GPU renderer on a hidden window of the benchmark's size: one
// frame drawn and waited for (a pixel read back), shown on nothing. Needs a
// display (tests/window/with-display.sh gives one: Xvfb, whose OpenGL is
// Mesa's llvmpipe, on the CPU); without one the rows say so and are skipped.
struct GpuWindow {
    SDL_Window* window = nullptr;
    std::unique_ptr<sdl::AcceleratedRenderer> renderer;
    std::string problem;
    GpuWindow() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            problem = std::string("no display: ") + SDL_GetError();
            return;
        }
        window = SDL_CreateWindow("Clinic Day bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth,
                                  kHeight, SDL_WINDOW_HIDDEN);
        if (!window) {
            problem = std::string("no window: ") + SDL_GetError();
            return;
        }
        renderer = std::make_unique<sdl::AcceleratedRenderer>(window);
        if (!renderer->ok()) problem = renderer->problem();
        renderer->setPresenting(false);
    }
    // Before SDL goes: the renderer, then its window.
    void close() {
        renderer.reset();
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
    }
    ~GpuWindow() { close(); }
};

GpuWindow& gpuWindow() {
    static GpuWindow gpu;
    return gpu;
}

void BM_FrameGpu(benchmark::State& state, std::size_t which) {
    GpuWindow& gpu = gpuWindow();
    if (!gpu.problem.empty()) {
        state.SkipWithError(gpu.problem.c_str());
        return;
    }
    const Picked& p = pickedFrames()[which];
    gpu.renderer->render(p.list, kWidth, kHeight);  // pictures uploaded once, as in the game
    gpu.renderer->finish();
    for (auto _ : state) {
        gpu.renderer->render(p.list, kWidth, kHeight);
        gpu.renderer->finish();
    }
    state.counters["quads"] = static_cast<double>(p.list.size());
    state.counters["calls"] = gpu.renderer->lastDrawCalls();
    state.SetLabel(gpu.renderer->name() + " on " + gpu.renderer->device());
}

Uint8 channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Plain SDL: one SDL_RenderCopyExF a picture (a rectangle and an angle about
// its centre, mirrored when the quad is), one fill for the fade's black.
class PlainSdlFrame {
public:
    PlainSdlFrame(const DrawList& list, SDL_ScaleMode scaleMode) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        r_ = SDL_CreateSoftwareRenderer(surface_);
        for (const DrawItem& item : list) add(item, scaleMode);
    }
    ~PlainSdlFrame() {
        for (auto& [texture, t] : uploaded_) SDL_DestroyTexture(t);
        SDL_DestroyRenderer(r_);
        SDL_FreeSurface(surface_);
    }
    PlainSdlFrame(const PlainSdlFrame&) = delete;
    PlainSdlFrame& operator=(const PlainSdlFrame&) = delete;

    void draw() {
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
        SDL_RenderClear(r_);
        for (const Call& c : calls_) {
            if (!c.texture) {
                SDL_SetRenderDrawBlendMode(r_, c.blend);
                SDL_SetRenderDrawColor(r_, c.c.r, c.c.g, c.c.b, c.c.a);
                SDL_RenderFillRectF(r_, &c.dst);
                continue;
            }
            SDL_SetTextureColorMod(c.texture, c.c.r, c.c.g, c.c.b);
            SDL_SetTextureAlphaMod(c.texture, c.c.a);
            SDL_SetTextureBlendMode(c.texture, c.blend);
            SDL_RenderCopyExF(r_, c.texture, nullptr, &c.dst, c.angle, nullptr, c.flip);
        }
        SDL_RenderFlush(r_);
        benchmark::DoNotOptimize(surface_->pixels);
    }
    std::size_t calls() const { return calls_.size(); }

private:
    struct Call {
        SDL_Texture* texture;
        SDL_FRect dst;
        double angle;
        SDL_RendererFlip flip;
        SDL_Color c;
        SDL_BlendMode blend;
    };
    void add(const DrawItem& item, SDL_ScaleMode scaleMode) {
        SDL_Texture* tex = nullptr;
        if (item.texture) {
            SDL_Texture*& t = uploaded_[item.texture];
            if (!t) {
                SDL_Surface* s = item.texture->pixels().empty()
                                     ? IMG_Load(item.texture->fullPath().c_str())
                                     : SDL_CreateRGBSurfaceWithFormatFrom(
                                           const_cast<std::uint8_t*>(item.texture->pixels().data()),
                                           item.texture->width(), item.texture->height(), 32,
                                           item.texture->width() * 4, SDL_PIXELFORMAT_RGBA32);
                // In the format SDL's blitters are made for, as a careful SDL program has it.
                SDL_Surface* argb = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
                if (s) SDL_FreeSurface(s);
                if (argb) {
                    t = SDL_CreateTextureFromSurface(r_, argb);
                    SDL_FreeSurface(argb);
                    if (t) SDL_SetTextureScaleMode(t, scaleMode);
                }
            }
            if (!t) return;
            tex = t;
        }
        auto screen = [](Vec2 v) { return Vec2{v.x, kHeight - v.y}; };
        const Vec2 c0 = screen(item.corners[0]), c1 = screen(item.corners[1]), c2 = screen(item.corners[2]),
                   c3 = screen(item.corners[3]);
        const Vec2 u{c1.x - c0.x, c1.y - c0.y}, v{c3.x - c0.x, c3.y - c0.y};
        const float w = std::hypot(u.x, u.y), h = std::hypot(v.x, v.y);
        const float cx = (c0.x + c2.x) / 2, cy = (c0.y + c2.y) / 2;
        const bool mirrored = u.x * v.y - u.y * v.x > 0;
        double angle = std::atan2(u.y, u.x) * 180.0 / 3.14159265358979;
        if (mirrored) angle -= 180;
        // An upright picture is given as one: angle 0, which SDL draws as a plain blit.
        if (std::abs(std::remainder(angle, 360.0)) < 1e-3) angle = 0;
        calls_.push_back({tex, {cx - w / 2, cy - h / 2, w, h}, angle, mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE,
                          {channel(item.color.r), channel(item.color.g), channel(item.color.b), channel(item.color.a)},
                          item.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND});
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* r_ = nullptr;
    std::map<const Texture*, SDL_Texture*> uploaded_;
    std::vector<Call> calls_;
};

void BM_FramePlainSdl(benchmark::State& state, std::size_t which, SDL_ScaleMode scaleMode) {
    const Picked& p = pickedFrames()[which];
    PlainSdlFrame plain(p.list, scaleMode);
    for (auto _ : state) plain.draw();
    state.counters["quads"] = static_cast<double>(p.list.size());
    state.counters["calls"] = static_cast<double>(plain.calls());
}

// Ours against plain SDL on one frame, the two drawn in turn (in either
// order, every other time) within one run: whatever the machine does
// meanwhile lands on both sides alike instead of in the ratio.
void BM_Ratio(benchmark::State& state, std::size_t which, SDL_ScaleMode scaleMode) {
    const Picked& p = pickedFrames()[which];
    sdl::SdlRenderer ours(kWidth, kHeight);
    PlainSdlFrame plain(p.list, scaleMode);
    ours.render(p.list, kWidth, kHeight);  // pictures uploaded once, as in the game
    plain.draw();
    std::vector<double> oursMs, plainMs;
    auto timeOurs = [&] {
        const auto start = Clock::now();
        ours.render(p.list, kWidth, kHeight);
        benchmark::DoNotOptimize(ours.surface()->pixels);
        oursMs.push_back(ms(Clock::now() - start));
    };
    auto timePlain = [&] {
        const auto start = Clock::now();
        plain.draw();
        plainMs.push_back(ms(Clock::now() - start));
    };
    for (auto _ : state) {
        if (oursMs.size() % 2 == 0) {
            timeOurs();
            timePlain();
        } else {
            timePlain();
            timeOurs();
        }
        state.SetIterationTime((oursMs.back() + plainMs.back()) / 1000.0);
    }
    const double o = percentile(oursMs, 0.5), q = percentile(plainMs, 0.5);
    state.counters["ours_ms"] = o;
    state.counters["plain_ms"] = q;
    state.counters["ratio"] = q > 0 ? o / q : 0;
}

// The frame's PNG, as a capture writes it (encoded and written whole) while
// the frame after it waits in a replay.
void BM_Png(benchmark::State& state) {
    sdl::SdlRenderer renderer(kWidth, kHeight);
    renderer.render(pickedFrames().front().list, kWidth, kHeight);
    Image frame;
    if (!renderer.readPixels(frame)) {
        state.SkipWithError("the frame could not be read");
        return;
    }
    ScratchDir scratch("bench");
    const std::string file = (scratch.path() / "frame.png").string();
    for (auto _ : state)
        if (!renderer.writePng(frame, file)) state.SkipWithError("the PNG could not be written");
    state.counters["kB"] = static_cast<double>(fs::file_size(file)) / 1000.0;
}

// --- turned pictures, four ways ---------------------------------------------

// Twenty 200 × 200 pictures turned by 1° to 171°, over an opaque background,
// drawn the ways SDL offers, by pixman's bilinear affine composite (what the
// renderer used to call, the same pixels as ours) and ours: which is
// quickest, and which is smooth.
enum class TurnWay { Triangles, CopyExNearest, CopyExLinear, Pixman, Ours };

// The turned pictures through pixman's composite, each over its bounding
// box and a pixel more, as the renderer drew them before it had its own.
void drawTurnedByPixman(benchmark::State& state, const DrawList& list, const Texture& picture) {
    const int n = picture.width();
    std::vector<std::uint32_t> premultiplied(static_cast<std::size_t>(n) * n);
    for (std::size_t i = 0; i < premultiplied.size(); ++i) {
        const std::uint8_t* p = picture.pixels().data() + i * 4;
        auto times = [a = p[3]](unsigned v) { return (v * a + 127) / 255; };
        premultiplied[i] = std::uint32_t{p[3]} << 24 | times(p[0]) << 16 | times(p[1]) << 8 | times(p[2]);
    }
    pixman_image_t* source = pixman_image_create_bits(PIXMAN_a8r8g8b8, n, n, premultiplied.data(), n * 4);
    pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(kWidth) * kHeight);
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, frame.data(), kWidth * 4);
    for (auto _ : state) {
        std::fill(frame.begin(), frame.end(), 0xff000000u);
        for (const DrawItem& item : list) {
            Vec2 c[4];
            for (int k = 0; k < 4; ++k) c[k] = {item.corners[k].x, kHeight - item.corners[k].y};
            const auto placed = sdl::outputToPicture({c[3].x, c[3].y, (c[2].x - c[3].x) / n, (c[2].y - c[3].y) / n,
                                                      (c[0].x - c[3].x) / n, (c[0].y - c[3].y) / n});
            pixman_transform fixed{};
            for (int row = 0; row < 2; ++row)
                for (int col = 0; col < 3; ++col) fixed.matrix[row][col] = placed->m[row][col];
            fixed.matrix[2][2] = pixman_fixed_1;
            pixman_image_set_transform(source, &fixed);
            const Rect box = boundsOf(c);  // y down: minY is the top
            const int x0 = std::max(0, static_cast<int>(std::floor(box.minX())) - 1);
            const int y0 = std::max(0, static_cast<int>(std::floor(box.minY())) - 1);
            const int x1 = std::min(kWidth, static_cast<int>(std::ceil(box.maxX())) + 1);
            const int y1 = std::min(kHeight, static_cast<int>(std::ceil(box.maxY())) + 1);
            pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, target, x0, y0, 0, 0, x0, y0, x1 - x0, y1 - y0);
        }
        benchmark::DoNotOptimize(frame.data());
    }
    pixman_image_unref(target);
    pixman_image_unref(source);
}

void BM_Turned(benchmark::State& state, TurnWay way) {
    static std::vector<RefPtr<Texture>> keep;
    if (keep.empty()) keep.emplace_back(disc("bench:turned", 200, 200, 120, 60));
    const Texture* picture = keep.front().get();
    DrawList list;
    for (int i = 0; i < 20; ++i) {
        const float angle = static_cast<float>(1 + 9 * i) * 3.14159265f / 180.0f;
        const Vec2 centre{80.0f + static_cast<float>(i % 4) * 160.0f, 120.0f + static_cast<float>(i / 4) * 180.0f};
        const float c = std::cos(angle) * 100, s = std::sin(angle) * 100;
        DrawItem item;
        item.texture = picture;
        // Clockwise on screen, as the engine turns: design space has y up.
        const Vec2 across{c, -s}, up{s, c};
        item.corners[0] = centre - across - up;
        item.corners[1] = centre + across - up;
        item.corners[2] = centre + across + up;
        item.corners[3] = centre - across + up;
        item.color = {1, 1, 1, 1};
        list.push_back(item);
    }
    if (way == TurnWay::Pixman) {
        drawTurnedByPixman(state, list, *picture);
        return;
    }
    if (way == TurnWay::Ours) {
        sdl::SdlRenderer renderer(kWidth, kHeight);
        renderer.render(list, kWidth, kHeight);
        for (auto _ : state) {
            renderer.render(list, kWidth, kHeight);
            benchmark::DoNotOptimize(renderer.surface()->pixels);
        }
        return;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture->pixels().data()), 200, 200,
                                                           32, 800, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, argb);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(rgba);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, way == TurnWay::CopyExLinear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (const DrawItem& item : list) {
            Vec2 c[4];
            for (int k = 0; k < 4; ++k) c[k] = {item.corners[k].x, kHeight - item.corners[k].y};
            if (way == TurnWay::Triangles) {
                static const SDL_FPoint kUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
                static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
                SDL_Vertex v[4];
                for (int k = 0; k < 4; ++k) v[k] = {{c[k].x, c[k].y}, {255, 255, 255, 255}, kUv[k]};
                SDL_RenderGeometry(r, t, v, 4, kIndices, 6);
            } else {
                const SDL_FRect dst{(c[0].x + c[2].x) / 2 - 100, (c[0].y + c[2].y) / 2 - 100, 200, 200};
                const double degrees = std::atan2(c[1].y - c[0].y, c[1].x - c[0].x) * 180.0 / 3.14159265358979;
                SDL_RenderCopyExF(r, t, nullptr, &dst, degrees, nullptr, SDL_FLIP_NONE);
            }
        }
        SDL_RenderFlush(r);
        benchmark::DoNotOptimize(surface->pixels);
    }
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}

// --- the runner as a whole process -----------------------------------------

// Starts a program and waits for it: its exit status and its resources.
bool spawnAndWait(std::vector<std::string> args, int& status, rusage& usage) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 && wait4(pid, &status, 0, &usage) == pid;
}

// A script by name: a committed one, or "quit" (start, the first frame, and out).
std::string runnerScript(const ScratchDir& scratch, const std::string& script) {
    if (script != "quit") return scriptPath(script);
    const std::string file = (scratch.path() / "quit.txt").string();
    if (!fs::exists(file)) FileUtils::writeFileAtomically(file, "quit\n");
    return file;
}

std::vector<std::string> runnerArgs(const ScratchDir& scratch, const std::string& script, const std::vector<std::string>& extra) {
    std::vector<std::string> args = {CLINIC_BENCH_RUNNER, "--headless", "--host", "manual",
                                     "--resources", CLINIC_BENCH_RESOURCES,
                                     "--writable", (scratch.path() / "w").string(),
                                     "--gallery", (scratch.path() / "gallery").string(),
                                     "--script", runnerScript(scratch, script),
                                     "--events", (scratch.path() / "events.jsonl").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// Which start a whole-process row times: a child's very first (a writable
// folder of nothing, so the pack is checked in full), or every one after it
// (the pack check's memo there, made by a run that is not timed; nothing
// else kept, so each replay still starts as the script expects).
enum class Start { First, Warm };

// The runner as a child would be tested with: wall time of the whole process.
// For a warm start: the pack check's memo, as a first start leaves it.
// False (the row skipped) when the runner leaves none.
bool memoFor(benchmark::State& state, Start start, std::optional<std::string>& memo) {
    if (start == Start::First) return true;
    ScratchDir first("bench");
    int status = 0;
    rusage usage{};
    if (!spawnAndWait(runnerArgs(first, "quit", {}), status, usage) ||
        !(memo = FileUtils::readFile((first.path() / "w" / "pack-checked.txt").string()))) {
        state.SkipWithError("the runner left no pack memo");
        return false;
    }
    return true;
}

// The writable folder of a start: empty for a first one, the memo alone for a warm one.
void prepareWritable(const ScratchDir& scratch, const std::optional<std::string>& memo) {
    if (!memo) return;
    fs::create_directories(scratch.path() / "w");
    FileUtils::writeFileAtomically((scratch.path() / "w" / "pack-checked.txt").string(), *memo);
}

void BM_Headless(benchmark::State& state, const std::string& script, Start start, const std::vector<std::string>& extra) {
    std::optional<std::string> memo;
    if (!memoFor(state, start, memo)) return;
    double seconds = 0;
    for (auto _ : state) {
        ScratchDir scratch("bench");
        prepareWritable(scratch, memo);
        int status = 0;
        rusage usage{};
        const auto began = Clock::now();
        if (!spawnAndWait(runnerArgs(scratch, script, extra), status, usage) || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            state.SkipWithError("the runner did not finish the script");
            return;
        }
        seconds = std::chrono::duration<double>(Clock::now() - began).count();
        state.SetIterationTime(seconds);
    }
    if (script == "quit") return;
    const double gameSeconds = discovered()[script].gameSeconds;
    state.counters["game_s"] = gameSeconds;
    // How far a replay outruns the game's clock, as every start after the first plays it.
    if (start == Start::Warm) state.counters["x_realtime"] = seconds > 0 ? gameSeconds / seconds : 0;
}

// A child's peak memory counts the memory of the process it was started
// from, so the runner is started from a small one: this program again,
// freshly loaded, which starts it and writes down its peak (in KiB).
constexpr const char* kMeasureFlag = "--measure-child-into";
int measureChild(int argc, char** argv) {
    if (argc < 4) return 2;
    int status = 0;
    rusage usage{};
    if (!spawnAndWait(std::vector<std::string>(argv + 3, argv + argc), status, usage)) return 2;
    if (std::FILE* f = std::fopen(argv[2], "w")) {
        std::fprintf(f, "%ld\n", usage.ru_maxrss);
        std::fclose(f);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}

void BM_Memory(benchmark::State& state, const std::string& script, Start start, const std::vector<std::string>& extra) {
    std::optional<std::string> memo;
    if (!memoFor(state, start, memo)) return;
    double peak = 0;
    for (auto _ : state) {
        ScratchDir scratch("bench");
        prepareWritable(scratch, memo);
        const std::string note = (scratch.path() / "peak.txt").string();
        std::vector<std::string> args = {"/proc/self/exe", kMeasureFlag, note};
        for (auto& a : runnerArgs(scratch, script, extra)) args.push_back(a);
        int status = 0;
        rusage usage{};
        const auto began = Clock::now();
        if (!spawnAndWait(args, status, usage) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the runner did not finish the script");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - began).count());
        const auto text = FileUtils::readFile(note);
        peak = text ? std::atof(text->c_str()) / 1024.0 : 0;
    }
    state.counters["peak_rss_MiB"] = peak;
}

void registerAll() {
    // Which frames each script has, from a replay drawn small (the photo
    // needs its captures); Level 1's quads for the single frames below.
    for (const std::string& script : kScripts) discovered()[script] = play(script, 160, 240, script == "level1");

    for (const std::string& script : kScripts) {
        std::set<std::string> labels;
        for (const Frame& f : discovered()[script].frames) {
            labels.insert(f.label);
            if (!f.first.empty()) labels.insert("first " + f.first);
        }
        // The menu and the map once, from Level 1's replay; every level's own frames.
        static const std::set<std::string> kOnce = {"menu", "map", "first launch", "first map"};
        for (const std::string& label : labels)
            if (script == "level1" || !kOnce.count(label))
                benchmark::RegisterBenchmark(("Frames/" + script + "/" + label).c_str(), BM_Frames, script, label)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    }

    // Real frames of Level 1's replay: the map and the level at a quarter,
    // half and three quarters of their frames, and the burst at its fullest.
    const Replay& l1 = discovered()["level1"];
    auto pick = [&](const std::string& label, std::initializer_list<double> at) {
        std::vector<std::size_t> idx;
        for (std::size_t i = 0; i < l1.frames.size(); ++i)
            if (l1.frames[i].label == label) idx.push_back(i);
        if (idx.empty()) return;
        int k = 0;
        for (double q : at) {
            const std::size_t i = idx[std::min(idx.size() - 1, static_cast<std::size_t>(q * static_cast<double>(idx.size())))];
            pickedFrames().push_back({label + "@" + std::to_string(k++), l1.lists[i]});
        }
    };
    pick("map", {0.25, 0.5, 0.75});
    pick("level", {0.25, 0.5, 0.75});
    std::size_t fullest = 0;
    for (std::size_t i = 0; i < l1.frames.size(); ++i)
        if (l1.frames[i].particles > l1.frames[fullest].particles) fullest = i;
    pickedFrames().push_back({"burst@fullest", l1.lists[fullest]});
    static std::vector<RefPtr<Texture>> busyKeep;
    pickedFrames().push_back(busyFrame(busyKeep));

    for (std::size_t i = 0; i < pickedFrames().size(); ++i) {
        const std::string name = pickedFrames()[i].name;
        benchmark::RegisterBenchmark(("Frame/" + name + "/ours").c_str(), BM_FrameOurs, i)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Frame/" + name + "/gpu").c_str(), BM_FrameGpu, i)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Frame/" + name + "/plain_sdl_nearest").c_str(), BM_FramePlainSdl, i,
                                     SDL_ScaleModeNearest)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Frame/" + name + "/plain_sdl_linear").c_str(), BM_FramePlainSdl, i,
                                     SDL_ScaleModeLinear)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Ratio/" + name + "/ours_over_plain_sdl_nearest").c_str(), BM_Ratio, i,
                                     SDL_ScaleModeNearest)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Ratio/" + name + "/ours_over_plain_sdl_linear").c_str(), BM_Ratio, i,
                                     SDL_ScaleModeLinear)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Png/frame", BM_Png)->Unit(benchmark::kMillisecond);

    benchmark::RegisterBenchmark("Turned/sdl_triangles_nearest", BM_Turned, TurnWay::Triangles)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Turned/sdl_copy_ex_nearest", BM_Turned, TurnWay::CopyExNearest)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Turned/sdl_copy_ex_linear", BM_Turned, TurnWay::CopyExLinear)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Turned/pixman_bilinear", BM_Turned, TurnWay::Pixman)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Turned/ours_bilinear", BM_Turned, TurnWay::Ours)->Unit(benchmark::kMillisecond);

    // The runner as a whole process: every replay (and a bare start, `quit`)
    // as every start after a child's first plays it, and as the first;
    // Level 1's drawing every frame too.
    std::vector<std::string> wholeProcess = {"quit"};
    wholeProcess.insert(wholeProcess.end(), kScripts.begin(), kScripts.end());
    for (const std::string& script : wholeProcess)
        for (const auto& [row, start] : {std::pair{"runner", Start::Warm}, std::pair{"first_start", Start::First}})
            benchmark::RegisterBenchmark(("Headless/" + script + "/" + row).c_str(), BM_Headless, script, start,
                                         std::vector<std::string>{})
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Headless/level1/draw_every_frame", BM_Headless, std::string("level1"), Start::Warm,
                                 std::vector<std::string>{"--draw-every-frame"})
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    // Warm, as every start after a child's first; the chain's first start
    // adds the pack check's inflating of every picture to its peak.
    const struct {
        std::string name, script;
        Start start;
        std::vector<std::string> extra;
    } memoryRows[] = {
        {"chain/draw_every_frame", "chain", Start::Warm, {"--draw-every-frame"}},
        {"chain/first_start", "chain", Start::First, {}},
    };
    for (const std::string& script : kScripts)
        benchmark::RegisterBenchmark(("Memory/" + script).c_str(), BM_Memory, script, Start::Warm,
                                     std::vector<std::string>{})
            ->Iterations(1)
            ->Repetitions(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    for (const auto& row : memoryRows)
        benchmark::RegisterBenchmark(("Memory/" + row.name).c_str(), BM_Memory, row.script, row.start, row.extra)
            ->Iterations(1)
            ->Repetitions(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == kMeasureFlag) return measureChild(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    pickedFrames().clear();
    discovered().clear();
    gpuWindow().close();
    Director::instance().reset();
    SDL_Quit();
    return 0;
}

#include "engine/core/graph/ParticleSystem.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/director/Director.h"
#include "engine/core/graph/Sprite.h"
#include "engine/core/render/TextureCache.h"

namespace engine {

namespace {
// The explosion preset's picture: a crisp white four-pointed sparkle with a
// round heart, opaque to its edge. A soft dot faded out to nothing and, added
// by the hundred over a pale room, only whitened it into a haze; a sharp
// shape keeps each particle's own bright colour and reads as a spark. White,
// so that the particle's colour is what shows. Made once and kept in the
// texture cache.
Texture* particleDot() {
    auto& cache = Director::instance().textureCache();
    const std::string key = "engine:particle-sparkle";
    if (Texture* t = cache.textureForKey(key)) return t;
    constexpr int n = 64, samples = 4;
    // Where the k-th sample across (or down) lies, in [-1, 1].
    auto at = [](int k) { return (k / samples + (k % samples + 0.5f) / samples) / n * 2 - 1; };
    // Inside the sparkle: within the heart, or within one of the two
    // pinched diamonds (|x|^p + |y|^p <= 1 with p < 1 gives concave sides).
    // A sample's power depends on its column or its row alone, so it is
    // taken once for each: the texture is made again on the frame a
    // level's fade begins (the cache is emptied between levels), where
    // 131,072 powers took over a millisecond.
    std::array<float, n * samples> power{};
    for (int k = 0; k < n * samples; ++k) power[k] = std::pow(std::fabs(at(k)) / 0.98f, 0.55f);
    auto inside = [&](int kx, int ky) {
        const float x = at(kx), y = at(ky);
        if (x * x + y * y <= 0.30f * 0.30f) return true;
        return power[kx] + power[ky] <= 1.0f;
    };
    std::vector<std::uint8_t> rgba(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            int hits = 0;  // supersampled, so the edge is smooth but sharp
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) hits += inside(x * samples + sx, y * samples + sy) ? 1 : 0;
            std::uint8_t* px = &rgba[(y * n + x) * 4];
            px[0] = px[1] = px[2] = 255;
            px[3] = static_cast<std::uint8_t>(std::lround(255.0 * hits / (samples * samples)));
        }
    Texture* t = Texture::createFromPixels(key, n, n, std::move(rgba));
    cache.addTexture(key, t);
    return t;
}
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

ParticleSystem* ParticleSystem::createExplosion(int totalParticles) {
    return createAutoreleased<ParticleSystem>(totalParticles);
}

bool ParticleSystem::init(int totalParticles) {
    setAnchorPoint({0, 0});
    total_ = std::max(0, totalParticles);
    duration_ = 0.1f;
    rate_ = total_ / duration_;
    dot_ = particleDot();
    active_ = true;
    scheduleUpdate();
    return true;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0;
}

void ParticleSystem::emit() {
    Random& rnd = Director::instance().random();
    Particle p;
    p.pos = {posVar_.x * rnd.minus1to1(), posVar_.y * rnd.minus1to1()};
    p.life = std::max(0.0f, life_ + lifeVar_ * rnd.minus1to1());
    auto colour = [&](Color4F c, Color4F v) {
        return Color4F{clamp01(c.r + v.r * rnd.minus1to1()), clamp01(c.g + v.g * rnd.minus1to1()),
                       clamp01(c.b + v.b * rnd.minus1to1()), clamp01(c.a + v.a * rnd.minus1to1())};
    };
    const Color4F start = colour(startColor_, startColorVar_);
    const Color4F end = colour(endColor_, endColorVar_);
    const float inv = p.life > 0 ? 1.0f / p.life : 0;
    p.color = start;
    p.colorDelta = {(end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv,
                    (end.a - start.a) * inv};
    p.size = std::max(0.0f, startSize_ + startSizeVar_ * rnd.minus1to1());
    const float endSize = std::max(0.0f, endSize_ + endSizeVar_ * rnd.minus1to1());
    p.sizeDelta = (endSize - p.size) * inv;
    const float a = degreesToRadians(angle_ + angleVar_ * rnd.minus1to1());
    const float speed = speed_ + speedVar_ * rnd.minus1to1();
    p.dir = {std::cos(a) * speed, std::sin(a) * speed};
    p.radialAccel = radial_ + radialVar_ * rnd.minus1to1();
    p.tangentialAccel = tangential_ + tangentialVar_ * rnd.minus1to1();
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (active_ && rate_ > 0) {
        const float rate = 1.0f / rate_;
        emitCounter_ += dt;
        while (static_cast<int>(particles_.size()) < total_ && emitCounter_ >= rate) {
            emit();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        if (duration_ >= 0 && elapsed_ > duration_) stopSystem();
    }
    for (auto& p : particles_) {
        p.life -= dt;
        if (p.life <= 0) continue;
        const float len = p.pos.length();
        const Vec2 radial = len > 0 ? p.pos * (1.0f / len) : Vec2{};
        const Vec2 tangential{-radial.y, radial.x};
        const Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + gravity_;
        p.dir = p.dir + accel * dt;
        p.pos = p.pos + p.dir * dt;
        p.size = std::max(0.0f, p.size + p.sizeDelta * dt);
        p.color.r += p.colorDelta.r * dt;
        p.color.g += p.colorDelta.g * dt;
        p.color.b += p.colorDelta.b * dt;
        p.color.a += p.colorDelta.a * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.life <= 0; }),
                     particles_.end());
}

void ParticleSystem::draw(DrawList& out, const AffineTransform& nodeToWorld) const {
    for (const auto& p : particles_) {
        const float h = p.size / 2;
        DrawItem item;
        item.texture = dot_.get();
        item.corners[0] = nodeToWorld.apply({p.pos.x - h, p.pos.y - h});
        item.corners[1] = nodeToWorld.apply({p.pos.x + h, p.pos.y - h});
        item.corners[2] = nodeToWorld.apply({p.pos.x + h, p.pos.y + h});
        item.corners[3] = nodeToWorld.apply({p.pos.x - h, p.pos.y + h});
        item.color = {clamp01(p.color.r), clamp01(p.color.g), clamp01(p.color.b),
                      clamp01(p.color.a) * getOpacity() / 255.0f};
        item.blend = additive_ ? BlendMode::Additive : BlendMode::Alpha;
        out.push_back(item);
    }
}

}  // namespace engine

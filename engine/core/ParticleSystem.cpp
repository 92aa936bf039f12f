/*
 * Simulates and draws a short burst of soft dots that share one cached texture. An update first
 * emits what the elapsed time has earned, then ages and moves the live particles, then removes the
 * dead ones; draw turns the rest into one quad each. Particle positions are relative to the node
 * and reach the world through the matrix given to draw. Emission and motion are separate, so
 * particles live on after emission stops.
 */
#include "engine/core/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Sprite.h"

namespace engine {

namespace {
// A soft white dot, made once and kept in the texture cache.
Texture* particleDot() {
    auto& cache = Director::instance().textureCache();
    const std::string key = "engine:particle-dot";
    if (Texture* t = cache.textureForKey(key)) return t;
    const int n = 32;
    std::vector<std::uint8_t> rgba(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            std::uint8_t* p = &rgba[(y * n + x) * 4];
            p[0] = p[1] = p[2] = 255;
            // Smooths the linear falloff so it flattens at both centre and rim: halfway out a is
            // 0.5, the curve gives 0.5 and alpha rounds to 128, while corners beyond distance 1
            // get 0.
            p[3] = static_cast<std::uint8_t>(std::lround(255 * a * a * (3 - 2 * a)));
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
    // Spreads the whole count over the emission time: 50 particles in 0.1 s make 500 a second. A
    // count of zero gives rate 0, which update checks before dividing.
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

// Ends emission only; live particles stay in the list and update carries them to the end of their
// lives, while resetSystem drops them.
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
    // Turns whole-life changes into per-second ones; a zero life gets no change instead of a
    // division by zero, and the next removal pass drops it.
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
        // Keeps the unspent fraction for the next frame: at 500 a second a 1/60 s step emits 8 and
        // carries about 0.0007 s. While the list is full the counter goes on growing, so slots
        // freed during emission refill at once.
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
        // The origin has no outward direction, so there only gravity acts.
        const Vec2 radial = len > 0 ? p.pos * (1.0f / len) : Vec2{};
        const Vec2 tangential{-radial.y, radial.x};
        const Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + gravity_;
        // dir is a velocity, not a unit vector; it changes first and the new value moves the
        // particle.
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

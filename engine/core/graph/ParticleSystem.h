#pragma once
// A particle emitter, driven by the engine's seeded random source. Each
// particle leaves the emitter's position with a speed and direction, is
// pulled along (radial) and across (tangential) its line from the emitter,
// changes size and colour over its life, and is drawn as a soft dot.
// Particles live in the emitter's parent's space.
#include <vector>

#include "engine/core/graph/Node.h"
#include "engine/core/render/Texture.h"

namespace engine {

class ParticleSystem : public Node {
public:
    // A burst: every particle leaves within a tenth of a second, then the emitter stops.
    static ParticleSystem* createExplosion(int totalParticles);
    const char* typeName() const override { return "ParticleSystem"; }
    using Node::init;
    bool init(int totalParticles);

    // Emission
    void setTotalParticles(int n) { total_ = n; }
    int getTotalParticles() const { return total_; }
    void setDuration(float seconds) { duration_ = seconds; }   // < 0: emit forever
    void setEmissionRate(float perSecond) { rate_ = perSecond; }
    void setAngle(float degrees) { angle_ = degrees; }
    void setAngleVar(float degrees) { angleVar_ = degrees; }
    void setPosVar(Vec2 v) { posVar_ = v; }
    void setGravity(Vec2 g) { gravity_ = g; }
    // Motion
    void setSpeed(float v) { speed_ = v; }
    void setSpeedVar(float v) { speedVar_ = v; }
    void setRadialAccel(float v) { radial_ = v; }
    void setRadialAccelVar(float v) { radialVar_ = v; }
    void setTangentialAccel(float v) { tangential_ = v; }
    void setTangentialAccelVar(float v) { tangentialVar_ = v; }
    // Life, size, colour
    void setLife(float v) { life_ = v; }
    void setLifeVar(float v) { lifeVar_ = v; }
    void setStartSize(float v) { startSize_ = v; }
    void setStartSizeVar(float v) { startSizeVar_ = v; }
    void setEndSize(float v) { endSize_ = v; }
    void setEndSizeVar(float v) { endSizeVar_ = v; }
    void setStartColor(Color4F c) { startColor_ = c; }
    void setStartColorVar(Color4F c) { startColorVar_ = c; }
    void setEndColor(Color4F c) { endColor_ = c; }
    void setEndColorVar(Color4F c) { endColorVar_ = c; }
    void setBlendAdditive(bool additive) { additive_ = additive; }
    bool isBlendAdditive() const { return additive_; }

    // What the emitter was set to, for those who check a burst's recipe.
    float getSpeed() const { return speed_; }
    float getSpeedVar() const { return speedVar_; }
    float getRadialAccel() const { return radial_; }
    float getRadialAccelVar() const { return radialVar_; }
    float getTangentialAccel() const { return tangential_; }
    float getTangentialAccelVar() const { return tangentialVar_; }
    float getLife() const { return life_; }
    float getLifeVar() const { return lifeVar_; }
    float getStartSize() const { return startSize_; }
    float getStartSizeVar() const { return startSizeVar_; }
    float getEndSize() const { return endSize_; }
    float getEndSizeVar() const { return endSizeVar_; }
    Color4F getStartColor() const { return startColor_; }
    Color4F getStartColorVar() const { return startColorVar_; }
    Color4F getEndColor() const { return endColor_; }
    Color4F getEndColorVar() const { return endColorVar_; }

    // Starts emitting afresh (a new burst); live particles are dropped.
    void resetSystem();
    // Stops emitting; live particles play out.
    void stopSystem();
    bool isActive() const { return active_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    void onEnter() override;
    void update(float dt) override;
    void draw(DrawList& out, const AffineTransform& nodeToWorld) const override;

    struct Particle {
        Vec2 pos, dir;
        float radialAccel, tangentialAccel;
        float size, sizeDelta;
        Color4F color, colorDelta;
        float life;
    };
    const std::vector<Particle>& particles() const { return particles_; }

private:
    void emit();
    int total_ = 0;
    float duration_ = 0.1f, rate_ = 0, elapsed_ = 0, emitCounter_ = 0;
    float angle_ = 90, angleVar_ = 360;
    Vec2 posVar_, gravity_;
    float speed_ = 70, speedVar_ = 40;
    float radial_ = 0, radialVar_ = 0, tangential_ = 0, tangentialVar_ = 0;
    float life_ = 1.5f, lifeVar_ = 0.5f;
    float startSize_ = 15, startSizeVar_ = 10, endSize_ = 15, endSizeVar_ = 10;
    Color4F startColor_{1.0f, 0.8f, 0.3f, 1}, startColorVar_{0.2f, 0.2f, 0.2f, 0};
    Color4F endColor_{1.0f, 0.5f, 0.6f, 0}, endColorVar_{0.2f, 0.2f, 0.2f, 0};
    bool additive_ = false;
    bool active_ = false;
    std::vector<Particle> particles_;
    RefPtr<Texture> dot_;
};

}  // namespace engine

// Particle bursts: every particle leaves at once, the burst plays out and can
// be started again, the pulls act the way they say, and a seed replays it.
#include <cmath>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/graph/ParticleSystem.h"
#include "engine/core/graph/Layer.h"

namespace {

// A burst on a running scene, so the frame loop drives it.
engine::ParticleSystem* burstOnStage(int count) {
    auto* scene = engine::Scene::create();
    engine::Director::instance().runWithScene(scene);
    auto* burst = engine::ParticleSystem::createExplosion(count);
    burst->setPosition({320, 480});
    scene->addChild(burst);
    return burst;
}

std::vector<engine::Vec2> positions(const engine::ParticleSystem& p) {
    std::vector<engine::Vec2> out;
    for (const auto& q : p.particles()) out.push_back(q.pos);
    return out;
}

}  // namespace

TEST_F(EngineTest, ExplosionSendsEveryParticleAtOnceThenPlaysOutAndRestarts) {
    auto* burst = burstOnStage(120);
    // Lives run from 0.4 to 0.6 s, so none has ended at the 0.2 s check and the full count shows
    // that all 120 have left.
    burst->setLife(0.5f);
    burst->setLifeVar(0.1f);
    frames(12);  // 0.2 s: the tenth of a second of emission is over
    EXPECT_EQ(burst->particleCount(), 120);
    EXPECT_FALSE(burst->isActive());
    frames(30);  // 0.5 s more: longest life is 0.6 s
    EXPECT_EQ(burst->particleCount(), 0) << "a finished burst leaves nothing on screen";

    // The system is empty and inactive by now, so the next count of 120 can only be new particles.
    burst->resetSystem();
    frames(12);
    EXPECT_EQ(burst->particleCount(), 120) << "a restarted burst fires again in full";
}

TEST_F(EngineTest, RadialPullsOutwardAndTangentialTurnsAcross) {
    struct Case {
        const char* name;
        float radial, tangential;
    };
    // Each pull is tried with the other at zero, so a change in the path is due to it alone.
    for (const Case c : {Case{"radial", 400, 0}, Case{"tangential", 0, 400}}) {
        engine::Director::instance().reset();
        auto* burst = burstOnStage(1);
        // One particle leaving straight right with no spread.
        burst->setAngle(0);
        // One particle is held against fixed numbers, so each spread that could shift it is set to
        // zero.
        burst->setAngleVar(0);
        burst->setSpeed(60);
        burst->setSpeedVar(0);
        burst->setPosVar({0, 0});
        burst->setLife(2);
        burst->setLifeVar(0);
        burst->setRadialAccel(c.radial);
        burst->setTangentialAccel(c.tangential);
        // Half a second and one frame at 60 frames a second; the coast distance below counts the
        // half second only, 60 x 0.5 = 30.
        frames(31);
        ASSERT_EQ(burst->particleCount(), 1) << c.name;
        // Particle positions are relative to the system's node: it stands at (320, 480), yet a
        // particle with no pull would read about (30, 0) here.
        const auto p = burst->particles()[0].pos;
        const float coast = 60.0f * 0.5f;  // where it would be with no pull
        if (c.radial > 0) {
            EXPECT_GT(p.x, coast * 1.5f) << "an outward pull speeds it away";
            EXPECT_NEAR(p.y, 0, 1e-3);
        } else {
            EXPECT_GT(p.y, 5) << "a positive tangential pull turns it anticlockwise";
            // The pull acts across the path, so x may pass the coasting 30 by less than 1 while y
            // grows.
            EXPECT_LT(p.x, coast + 1);
        }
    }
}

TEST_F(EngineTest, SameSeedSameBurstOtherSeedOtherBurst) {
    auto run = [](std::uint64_t seed) {
        engine::Director::instance().reset();
        // Seeded after the reset and before the burst is made, so whatever the burst draws at
        // random starts from this seed.
        engine::Director::instance().random().reseed(seed);
        auto* burst = burstOnStage(40);
        frames(20);
        // Handed back as a copy, since the next run resets the Director that is running this
        // burst.
        return positions(*burst);
    };
    const auto a = run(7), b = run(7), c = run(8);
    ASSERT_EQ(a.size(), 40u);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Compared exactly, with no tolerance: a replay has to give the same floats, not close
        // ones.
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
    }
    bool differs = false;
    // Only a and b are known to be of equal size, so the shorter length keeps the index inside
    // both lists.
    for (std::size_t i = 0; i < std::min(a.size(), c.size()); ++i) differs |= a[i].x != c[i].x || a[i].y != c[i].y;
    EXPECT_TRUE(differs) << "another seed gives another burst";
}

TEST_F(EngineTest, AdditiveBurstDrawsAdditiveFadingDots) {
    auto* burst = burstOnStage(10);
    burst->setBlendAdditive(true);
    burst->setStartColor({1, 1, 1, 1});
    burst->setStartColorVar({0, 0, 0, 0});
    burst->setEndColor({1, 1, 1, 0});
    burst->setEndColorVar({0, 0, 0, 0});
    burst->setLife(1);
    burst->setLifeVar(0);
    // Eight frames are past the tenth of a second of emission, and the second drawing, at frame
    // 33, is still within the one second of life. Both therefore show the whole burst, and their
    // sizes can be compared.
    frames(8);
    engine::DrawList early;
    burst->draw(early, engine::AffineTransform::identity());
    frames(25);
    engine::DrawList late;
    burst->draw(late, engine::AffineTransform::identity());
    ASSERT_FALSE(early.empty());
    ASSERT_EQ(early.size(), late.size());
    for (const auto& item : early) EXPECT_EQ(item.blend, engine::BlendMode::Additive);
    EXPECT_LT(late[0].color.a, early[0].color.a) << "dots fade towards their end colour";
}

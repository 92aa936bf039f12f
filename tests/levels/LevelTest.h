#pragma once
// What every level's test starts with: the level built as the running scene,
// the opening played through, and the level's completion burst to look at.
#include "GameDriver.h"
#include "engine/core/ParticleSystem.h"

template <class Level>
class LevelTest : public GameTest {
protected:
    // The start screen's run, until tool 1 is offered.
    static constexpr double kOpening = 11.25;

    void start() {
        engine::Director::instance().runWithScene(Level::createScene());
        level_ = layerAs<Level>();
        ASSERT_NE(level_, nullptr);
    }
    // The opening has run and tool 1 is offered.
    void startAndOpen() {
        start();
        wait(kOpening + 0.05);
    }

    // The level's one particle emitter.
    static engine::ParticleSystem* completionBurst() {
        engine::ParticleSystem* burst = nullptr;
        sceneLayer()->forEachInDrawOrder([&](const engine::Node* n) {
            if (auto* p = dynamic_cast<const engine::ParticleSystem*>(n)) burst = const_cast<engine::ParticleSystem*>(p);
        });
        return burst;
    }

    Level* level_ = nullptr;
};

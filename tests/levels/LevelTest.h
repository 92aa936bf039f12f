#pragma once
// What every level's test starts with: the level built as the running scene,
// the opening played through, its tool buttons by tag, the arrows and the
// sounds every level plays, and the level's completion burst to look at.
// A fixture that needs more of its session than GameTest gives (Level 6's
// frames really drawn) names that fixture as the base.
#include <vector>

#include "GameDriver.h"
#include "engine/core/graph/Menu.h"

template <class Level, class Base = GameTest>
class LevelTest : public Base {
public:
    // The start screen's run, until tool 1 is offered.
    static constexpr double kOpening = 11.25;
    // Where a finger finds the frame's arrows.
    static constexpr engine::Vec2 kNextArrow{565, 50};
    static constexpr engine::Vec2 kPrevArrow{565, 160};
    static constexpr const char* kClick = "sounds/Selection.mp3";
    static constexpr const char* kCompletion = "sounds/completion.mp3";

protected:
    void start() {
        engine::Director::instance().runWithScene(Level::createScene());
        level_ = Base::template layerAs<Level>();
        ASSERT_NE(level_, nullptr);
        built();
    }
    // The opening has run and tool 1 is offered.
    void startAndOpen() {
        start();
        Base::wait(kOpening + 0.05);
    }
    // What a level's test looks up once the level is built, before any frame.
    virtual void built() {}

    // Tool button `tag`, tool 1 first.
    engine::MenuItemImage* tool(int tag) const { return level_->tool(tag); }
    // The tags of the tool buttons that are enabled now, in order.
    std::vector<int> enabledTools() const {
        std::vector<int> on;
        const int count = static_cast<int>(level_->frame().toolPositions.size());
        for (int tag = 1; tag <= count; ++tag)
            if (tool(tag)->isEnabled()) on.push_back(tag);
        return on;
    }

    Level* level_ = nullptr;
};

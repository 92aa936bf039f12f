#pragma once
// Drives the game headless the way a child plays it: the real resource pack,
// a recording sound engine, fingers on the design space and the clock in
// exact 1/60 s frames. Any scene test can derive its fixture from GameTest.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backends/headless/Finger.h"
#include "engine/backends/headless/Headless.h"
#include "engine/core/director/Director.h"
#include "engine/core/graph/Menu.h"
#include "engine/core/graph/ParticleSystem.h"
#include "engine/core/graph/Sprite.h"
#include "tests/support/GameSession.h"

class GameTest : public ::testing::Test {
protected:
    struct Sound {
        double at;         // game time when it started
        std::string path;  // as the game named it
    };

    void SetUp() override;
    void TearDown() override;

    // --- fingers ---------------------------------------------------------
    // Each call puts one touch event on the next frame and steps that frame.
    void down(engine::Vec2 at);
    void move(engine::Vec2 at);
    void up(engine::Vec2 at);
    void cancel(engine::Vec2 at);
    void tap(engine::Vec2 at);
    // Down at `from`, `steps` moves along the line to `to`, up at `to`.
    void drag(engine::Vec2 from, engine::Vec2 to, int steps);

    // --- clock -----------------------------------------------------------
    static void wait(double seconds) { engine::headless::Clock::advance(seconds); }
    static void frames(std::uint64_t n) { engine::headless::Clock::stepFrames(n); }
    static double now() { return engine::Director::instance().time(); }
    // Steps frame by frame until `done` holds (true) or `limit` seconds pass (false).
    static bool waitUntil(const std::function<bool()>& done, double limit);

    // --- the host --------------------------------------------------------
    // The host's answer to an advert request, and the frames it takes to arrive.
    static void answerAdvert();

    // --- what is on screen -----------------------------------------------
    // The scene shown or being faded to, by its class name ("" when none).
    static std::string sceneName();
    // The game's layer of that scene.
    static engine::Node* sceneLayer();
    template <class T>
    static T* layerAs() {
        return dynamic_cast<T*>(sceneLayer());
    }
    // The picture a sprite or button shows; null for any other node.
    static const std::string* pictureOf(const engine::Node* node);
    // The first sprite or button (depth first, in drawing order) showing `picture`.
    static engine::Node* find(const std::string& picture, engine::Node* root = nullptr);
    static std::vector<engine::Node*> findAll(const std::string& picture, engine::Node* root = nullptr);
    static engine::MenuItemImage* button(const std::string& picture, engine::Node* root = nullptr) {
        return dynamic_cast<engine::MenuItemImage*>(find(picture, root));
    }
    // The centre of a node in design space.
    static engine::Vec2 centreOf(const engine::Node* node);
    // The middle of a box.
    static engine::Vec2 middle(const engine::Rect& r) {
        return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
    }
    // Where a node stands in its parent's drawing order, 0 first.
    static long drawIndex(const engine::Node* node);
    // The running scene's one particle emitter (a level's completion burst).
    static engine::ParticleSystem* completionBurst();

    // --- what was heard --------------------------------------------------
    const std::vector<Sound>& sounds() const { return sounds_; }
    // How many times the effect was started (since `since`, game time).
    int heard(const std::string& path, double since = -1) const;
    // Each time the effect was started (game time), in order.
    std::vector<double> heardAt(const std::string& path) const;
    // When the effect was last started (game time), or -1.
    double lastHeard(const std::string& path) const;
    void forgetSounds() { sounds_.clear(); }

    // Everything the process keeps, set up for this test alone and put back after it.
    std::optional<GameSession> session_;
    const ScratchDir* scratch_ = nullptr;  // the session's folder
    std::filesystem::path root_;           // this test's own folder (the same)
    std::shared_ptr<engine::headless::RecordingAudio> audio_;
    std::vector<Sound> sounds_;
    std::vector<std::string> scenes_;  // every scene handed to the engine, in order

private:
    engine::headless::Finger finger_{engine::Director::instance()};
};

#pragma once
// Plays the scenes headless the way a child does and keeps every picture and
// sound they ask for, every frame animation they start (with the size of the
// picture it starts from), every "missing" line of the engine's log, and
// every child found standing off its parent picture.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GameDriver.h"
#include "Pack.h"
#include "toolkit/LevelScene.h"

class SceneCoverage : public GameTest {
public:
    struct Frame {
        std::string path;
        engine::Size size;
    };
    struct StartedAnimation {
        std::string startsFrom;  // the node's picture when the animation first started
        engine::Size startSize;
        std::vector<Frame> frames;
    };

    // --- playing ---------------------------------------------------------
    // The main menu: its loops, the more-apps button, then play.
    void playMainMenu();
    // The level map once per level button: each button opens its level.
    void playLevelMap();
    // A level's frame: opening, the arrows once the advert is answered.
    void playLevelFrame(int level);
    // Level 1 from the start screen to the shaking next arrow.
    void playLevel1();
    // A committed replay script of the runner ("level2" for
    // tools/scripts/level2.txt), played from the main menu through the
    // runner's own script player, the host's answers as the script gives them.
    void playScript(const std::string& name);
    // Levels 2 to 6 played through by their scripts; Level 6's goes on to
    // the photo scene, its camera and home.
    void playLevelScripts();
    // Every scene there is, all of the above.
    void playEverything();

protected:
    // Also watches the pictures asked for and the animations started; the
    // session stops both watches when the test ends.
    void SetUp() override;

    // Starts the scene `build` makes afresh, as the only scene.
    static void show(engine::Scene* (*build)());
    // Starts level 1 … 6 afresh, as the only scene.
    static void showLevel(int level);
    // The frame values of level 1 … 6, as a level built afresh holds them.
    static const LevelFrame& frameOf(int level);

    // --- looking ---------------------------------------------------------
    // Records each visible child picture whose position is off its visible
    // parent picture, as "child in parent at (x, y), parent w x h".
    void checkChildrenOnParents();
    // Records the node's box if any of it lies off the 640 x 960 screen.
    void checkOnScreen(const engine::Node* node, const std::string& what);

    std::set<std::string> pictures_, sounds_;
    std::vector<std::string> missing_;    // "missing picture: …" / "missing sound: …"
    std::vector<std::string> offParent_;  // from checkChildrenOnParents
    std::vector<std::string> offScreen_;  // from checkOnScreen
    std::map<std::string, StartedAnimation> animations_;  // by first frame's path

    pack::Manifest manifest_;
};

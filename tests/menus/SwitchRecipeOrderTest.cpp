// What a player hears when a handler leaves its scene, in the order it
// happens: effects stopped before every click, a second stop-and-click for
// the play button, the next scene asked for only after the click, and the
// click cut short where the way back asks for it.
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "scenes/GamePlaySceneSelection.h"
#include "scenes/GamePlaySceneT3.h"
#include "scenes/MainMenu.h"

using namespace engine;

namespace {

struct RecipeCase {
    const char* name;
    Scene* (*createScene)();
    bool answerAdvert;  // the arrows wait for the host's answer
    double after;       // seconds played before the tap
    Vec2 tapAt;
    std::vector<std::string> heard;  // sounds and scene requests, in order
};
void PrintTo(const RecipeCase& c, std::ostream* os) { *os << c.name; }

const std::vector<RecipeCase>& recipes() {
    static const std::vector<RecipeCase> all{
        {"MainMenuPlay", &MainMenu::createScene, false, 0.1, {116, 562},
         {"stop_effects", "effect sounds/Selection.mp3", "stop_effects", "effect sounds/Selection.mp3",
          "scene GamePlaySceneSelection"}},
        {"MainMenuMoreApps", &MainMenu::createScene, false, 0.1, {140, 90},
         {"stop_effects", "effect sounds/Selection.mp3"}},
        {"MapLevelButton", &GamePlaySceneSelection::createScene, false, 0.1, {392, 84},
         {"stop_effects", "effect sounds/Selection.mp3", "scene GamePlaySceneT3"}},
        // The main menu starts its music while it is built, before the fade is asked for.
        {"MapPreviousArrow", &GamePlaySceneSelection::createScene, true, 0.1, {555, 50},
         {"stop_effects", "effect sounds/Selection.mp3", "music sounds/bg.mp3", "scene MainMenu", "stop_effects"}},
        {"LevelNextArrow", &GamePlaySceneT3::createScene, true, 0.1, {565, 50},
         {"stop_effects", "effect sounds/Selection.mp3", "scene GamePlayScene2"}},
        {"LevelPreviousArrow", &GamePlaySceneT3::createScene, true, 0.1, {565, 160},
         {"stop_effects", "effect sounds/Selection.mp3", "scene GamePlaySceneSelection"}},
        {"LevelToolButton", &GamePlaySceneT3::createScene, false, 11.4, {114, 792},
         {"stop_effects", "effect sounds/Selection.mp3"}},
    };
    return all;
}

class SwitchRecipeOrderTest : public MenuTest, public ::testing::WithParamInterface<RecipeCase> {
protected:
    std::vector<std::string> heardSinceClear() const {
        std::vector<std::string> out;
        for (const auto& line : trace_)
            if (line == "stop_effects" || line.rfind("effect ", 0) == 0 || line.rfind("music ", 0) == 0 ||
                line.rfind("scene ", 0) == 0)
                out.push_back(line);
        return out;
    }
};

TEST_P(SwitchRecipeOrderTest, EffectsStopBeforeTheClickAndTheSceneIsAskedForAfterIt) {
    const RecipeCase& c = GetParam();
    Director::instance().runWithScene(c.createScene());
    if (c.answerAdvert) answerAdvert();
    wait(c.after);
    trace_.clear();
    tap(c.tapAt);
    EXPECT_EQ(heardSinceClear(), c.heard);
}

INSTANTIATE_TEST_SUITE_P(Handlers, SwitchRecipeOrderTest, ::testing::ValuesIn(recipes()),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace

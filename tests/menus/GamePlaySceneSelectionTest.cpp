// The level map as a child meets it: seven open level buttons along the road,
// a truck marking the chosen one, and the previous arrow locked behind the
// advert overlay until the host answers.
#include <algorithm>
#include <ostream>

#include "MenuFixture.h"
#include "scenes/GamePlaySceneSelection.h"
#include "engine/core/graph/Transition.h"

using namespace engine;

namespace {

constexpr Vec2 kPrevArrowAt{555, 50};

int visibleTruck(const GamePlaySceneSelection* map) {
    int shown = 0;
    for (int i = 1; i <= GamePlaySceneSelection::kLevelButtons; ++i)
        if (map->truck(i)->isVisible()) shown = shown ? -1 : i;  // -1: more than one
    return shown;
}

}  // namespace

class LevelMapTest : public MenuTest {
protected:
    GamePlaySceneSelection* showMap() {
        Director::instance().runWithScene(GamePlaySceneSelection::createScene());
        frames(1);
        return layerAs<GamePlaySceneSelection>();
    }
};

TEST_F(LevelMapTest, MapAsksForAnAdvertAndLocksOnlyItsArrow) {
    GamePlaySceneSelection* map = showMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(received("loadAdMobInterstitial"),
              std::vector<std::string>{
                  "{\"calling_method_name\":\"loadAdMobInterstitial\",\"calling_method_params\":{\"bundleid\":\"loadADMob\"}}"});
    EXPECT_NE(map->overlayPicture(), nullptr);
    EXPECT_EQ(visibleTruck(map), 1);

    tap(kPrevArrowAt);
    wait(1.0);
    EXPECT_EQ(heard(kClick), 0);
    EXPECT_EQ(sceneName(), "GamePlaySceneSelection");
    EXPECT_EQ(scenes_.size(), 1u);
}

struct LevelCase {
    int button;
    Vec2 at;            // where the child finds it
    const char* level;  // the scene it opens
};
// Names the case in test listings instead of dumping its bytes.
inline void PrintTo(const LevelCase& c, std::ostream* os) { *os << "button " << c.button << " opens " << c.level; }


class LevelButtonTest : public LevelMapTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelButtonTest, OpensItsLevelWhileTheOverlayIsUpAndMarksItWithTheTruck) {
    const LevelCase c = GetParam();
    GamePlaySceneSelection* map = showMap();
    ASSERT_NE(map->overlayPicture(), nullptr);  // the host has not answered
    wait(0.3);                                  // mid-sway

    tap(c.at);
    EXPECT_EQ(heard(kClick), 1);
    EXPECT_EQ(visibleTruck(map), c.button);
    EXPECT_EQ(scenes_.back(), c.level);
    frames(1);
    auto* fade = dynamic_cast<TransitionFade*>(Director::instance().getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_DOUBLE_EQ(fade->duration(), 0.8);
    EXPECT_TRUE(waitUntil([] { return !Director::instance().isInTransition(); }, 1.0));
    EXPECT_EQ(sceneName(), c.level);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, LevelButtonTest,
    ::testing::Values(LevelCase{1, {392, 84}, "GamePlaySceneT3"}, LevelCase{2, {116, 156}, "GamePlayScene2"},
                      LevelCase{3, {110, 282}, "GamePlayScene3"}, LevelCase{4, {322, 390}, "GamePlayScene4"},
                      LevelCase{5, {210, 482}, "GamePlayScene5"}, LevelCase{6, {378, 628}, "GamePlayScene6"},
                      LevelCase{7, {178, 736}, "GamePlayScene6"}),
    [](const auto& p) { return "Button" + std::to_string(p.param.button); });

TEST_F(LevelMapTest, TheHostsAnswerFreesTheArrowWhoseClickIsCutShort) {
    GamePlaySceneSelection* map = showMap();
    answerAdvert();
    EXPECT_EQ(map->overlayPicture(), nullptr);
    EXPECT_TRUE(map->arrowMenu()->isEnabled());

    trace_.clear();
    tap(kPrevArrowAt);
    // The click starts, the main menu is asked for, and the click is stopped at once.
    const auto click = std::find(trace_.begin(), trace_.end(), std::string("effect ") + kClick);
    const auto request = std::find(click, trace_.end(), std::string("scene MainMenu"));
    ASSERT_NE(request, trace_.end());
    EXPECT_EQ(std::count(click, request, std::string("stop_effects")), 0);
    ASSERT_NE(request + 1, trace_.end());
    EXPECT_EQ(*(request + 1), "stop_effects");

    EXPECT_TRUE(waitUntil([] { return sceneName() == "MainMenu" && !Director::instance().isInTransition(); }, 1.0));
    EXPECT_EQ(heard("sounds/welcome.mp3"), 1);  // the menu's own entry, after the cut
}

TEST_F(LevelMapTest, ASecondTapDuringTheFadeDoesNothing) {
    GamePlaySceneSelection* map = showMap();
    answerAdvert();
    tap({116, 156});  // level 2
    const auto scenesSoFar = scenes_.size();
    for (int i = 0; i < 5; ++i) {
        tap({110, 282});  // level 3
        tap(kPrevArrowAt);
    }
    EXPECT_EQ(scenes_.size(), scenesSoFar);
    EXPECT_EQ(heard(kClick), 1);
    EXPECT_EQ(visibleTruck(map), 2);
    EXPECT_TRUE(waitUntil([] { return !Director::instance().isInTransition(); }, 1.0));
    EXPECT_EQ(sceneName(), "GamePlayScene2");
}

TEST_F(LevelMapTest, TouchesOnTheLandscapeStopThereAndChangeNothing) {
    GamePlaySceneSelection* map = showMap();
    answerAdvert();
    drag({560, 900}, {480, 820}, 5);
    tap({600, 300});
    wait(1.0);
    EXPECT_EQ(heard(kClick), 0);
    EXPECT_EQ(scenes_.size(), 1u);
    EXPECT_EQ(visibleTruck(map), 1);
}

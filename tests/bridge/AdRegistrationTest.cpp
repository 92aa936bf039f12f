// At most one answer registration at a time: the next scene is built (and
// puts its overlay up) while the old one still runs behind the fade, and the
// host's answer must reach the new overlay only.
#include <algorithm>

#include "BridgeFixture.h"
#include "engine/core/graph/Menu.h"
#include "engine/core/graph/Transition.h"
#include "toolkit/SceneFactory.h"
#include "toolkit/loadAd.h"

using namespace engine;

namespace {

// A scene whose arrow the overlay locks, as the map and the levels have.
class LockedScene : public loadAd {
public:
    static LockedScene* create() { return makeSceneLayer<LockedScene>(); }
    static Scene* createScene() { return makeScene<LockedScene>(); }
    bool init() override {
        if (!loadAd::init()) return false;
        auto* arrow = MenuItemImage::create("next_btn.png", "next_btn.png", [](Ref*) {});
        arrows_ = Menu::create({arrow});
        addChild(arrows_, 2);
        loadInterAd(this, arrows_);
        return true;
    }
    Menu* arrows_ = nullptr;
};

LockedScene* layerOf(Scene* scene) { return static_cast<LockedScene*>(scene->getChildren().at(0)); }

class AdRegistrationTest : public BridgeTest {
protected:
    static std::vector<const Node*> answerTargets() {
        std::vector<const Node*> out;
        for (const auto& n : NDKHelper::selectorList)
            if (n.getGroup() == "AdSelectors") out.push_back(n.getTarget());
        return out;
    }
};

TEST_F(AdRegistrationTest, TheNextScenesOverlayTakesTheOnlyRegistrationWhileTheOldSceneStillRuns) {
    installRecordingHost();
    Scene* first = LockedScene::createScene();
    Director::instance().runWithScene(first);
    frames(1);
    LockedScene* old = layerOf(first);
    ASSERT_EQ(answerTargets(), std::vector<const Node*>{old});

    Scene* second = LockedScene::createScene();  // the old scene has not answered yet
    LockedScene* next = layerOf(second);
    EXPECT_EQ(answerTargets(), std::vector<const Node*>{next}) << "the first scene's selector goes before the second's comes";

    Director::instance().replaceScene(TransitionFade::create(0.8, second));
    frames(2);  // both scenes live during the fade
    HandleIncomingMessageText(R"({"calling_method_name":"returnFromAD"})");
    frames(1);
    EXPECT_EQ(next->overlayPicture(), nullptr);
    EXPECT_TRUE(next->arrows_->isEnabled());
    EXPECT_NE(old->overlayPicture(), nullptr) << "the answer was for the new overlay only";
    EXPECT_FALSE(old->arrows_->isEnabled());
}

}  // namespace

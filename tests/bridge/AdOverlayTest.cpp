// The advert overlay as a child meets it: the picture goes up, the arrows
// stop answering, and the host's answer brings both back.
#include "BridgeFixture.h"
#include "engine/backends/headless/Finger.h"
#include "engine/core/graph/Menu.h"
#include "engine/core/graph/Transition.h"
#include "engine/native/NativeCall.h"
#include "host/DesktopHost.h"
#include "toolkit/SceneFactory.h"
#include "toolkit/loadAd.h"

using namespace engine;

namespace {

// The shortest form of the answer, without parameters. The first test sends one with parameters,
// and either brings the overlay down.
constexpr const char* kAnswer = R"({"calling_method_name":"returnFromAD"})";
// countLog() compares whole lines, so this must match the logged text to the letter.
constexpr const char* kRemovedLine = "// ad Show remove from parent //";

// A scene with an arrow menu that puts the overlay up while it is built,
// as the level map and the levels do.
class AdScene : public loadAd {
public:
    static AdScene* create() { return makeSceneLayer<AdScene>(); }
    static Scene* createScene() { return makeScene<AdScene>(); }
    bool init() override {
        if (!loadAd::init()) return false;
        arrow_ = MenuItemImage::create("next_btn.png", "next_btn.png", [this](Ref*) { ++presses_; });
        // tapArrow() taps this very point; change both together.
        arrow_->setPosition(600, 60);
        arrows_ = Menu::create({arrow_});
        arrows_->setPosition(0, 0);
        addChild(arrows_, 10);
        // Comes last because the overlay is handed the menu it has to lock, so the menu must exist
        // by now.
        loadInterAd(this, arrows_);
        return true;
    }
    Menu* arrows_ = nullptr;
    MenuItemImage* arrow_ = nullptr;
    int presses_ = 0;
};

// A scene that asks for no advert and so registers nothing. Replacing an AdScene with it shows
// what the old scene leaves behind.
class QuietScene : public loadAd {
public:
    static QuietScene* create() { return makeSceneLayer<QuietScene>(); }
    static Scene* createScene() { return makeScene<QuietScene>(); }
};

// A host whose method is there but fails every call, as a JNI call does
// when the Java method throws.
class FailingHost : public native::NativeCallBackend {
public:
    struct Call : native::StaticMethod {
        // Holds a reference to the host's counter, so the calls add up in one place even if a new
        // Call is made for each. The host must outlive its Calls.
        explicit Call(int& calls) : calls_(calls) {}
        bool callWithText(const std::string&) override {
            ++calls_;
            return false;
        }
        int& calls_;
    };
    std::unique_ptr<native::StaticMethod> findStaticMethod(const std::string&, const std::string&,
                                                           const std::string&) override {
        // Succeeds for whatever name is asked, so the failure comes from the call itself and not
        // from the lookup.
        return std::make_unique<Call>(calls);
    }
    int calls = 0;
};

// Relies on makeScene() putting the layer in as the scene's first child; the cast is unchecked.
AdScene* layerOf(Scene* scene) { return static_cast<AdScene*>(scene->getChildren().at(0)); }

class AdOverlayTest : public BridgeTest {
protected:
    void tapArrow() { headless::Finger(Director::instance()).tap({600, 60}); }
    std::size_t adSelectors() const {
        // Counts by group, since the list is shared and may hold selectors that have nothing to do
        // with adverts.
        return static_cast<std::size_t>(std::count_if(NDKHelper::selectorList.begin(), NDKHelper::selectorList.end(),
                                                      [](const NDKCallbackNode& n) { return n.getGroup() == "AdSelectors"; }));
    }
    void replaceWith(Scene* next) {
        Director::instance().replaceScene(TransitionFade::create(0.8, next));
        // At 60 frames a second this is 1 s, enough to outlast the 0.8 s fade (48 frames) and let
        // the old scene go.
        frames(60);
    }
};

// Follows one advert from start to end: overlay up and one request sent, a tap that does nothing,
// the answer, then a tap that counts.
TEST_F(AdOverlayTest, the_overlay_locks_the_arrows_until_the_host_answers) {
    installRecordingHost();
    Scene* scene = AdScene::createScene();
    Director::instance().runWithScene(scene);
    AdScene* layer = layerOf(scene);
    frames(2);

    EXPECT_EQ(countLog("ad Show"), 1u);
    ASSERT_NE(layer->overlayPicture(), nullptr);
    EXPECT_EQ(layer->overlayPicture()->getParent(), layer);
    EXPECT_EQ(layer->overlayPicture()->getLocalZOrder(), 100);
    EXPECT_FALSE(layer->arrows_->isEnabled());
    EXPECT_EQ(sent_, std::vector<std::string>{
                         R"({"calling_method_name":"loadAdMobInterstitial","calling_method_params":{"bundleid":"loadADMob"}})"});
    tapArrow();
    EXPECT_EQ(layer->presses_, 0) << "the arrows are locked while the overlay is up";

    HandleIncomingMessageText(R"({"calling_method_name":"returnFromAD","calling_method_params":{"any":"thing"}})");
    // The answer does not act inside the call: its selector runs as an action, so a frame has to
    // pass before the overlay is gone.
    frames(1);
    EXPECT_EQ(layer->overlayPicture(), nullptr);
    EXPECT_EQ(countLog(kRemovedLine), 1u);
    EXPECT_TRUE(layer->arrows_->isEnabled());
    tapArrow();
    EXPECT_EQ(layer->presses_, 1);
}

// The first answer uses up the registration. If a second one still got through, it would unlock
// arrows that the scene had since locked for itself, and the removal would be logged twice.
TEST_F(AdOverlayTest, a_second_answer_does_nothing) {
    installRecordingHost();
    Scene* scene = AdScene::createScene();
    Director::instance().runWithScene(scene);
    AdScene* layer = layerOf(scene);
    HandleIncomingMessageText(kAnswer);
    frames(1);
    layer->arrows_->setEnabled(false);  // the scene locked its arrows for its own reasons
    HandleIncomingMessageText(kAnswer);
    frames(2);
    EXPECT_EQ(countLog(kRemovedLine), 1u);
    EXPECT_FALSE(layer->arrows_->isEnabled());
}

TEST_F(AdOverlayTest, the_next_scene_keeps_its_registration_when_the_old_one_goes) {
    installRecordingHost();
    Director::instance().runWithScene(AdScene::createScene());
    frames(1);
    // Built while the first scene is still running, so the new registration exists before the old
    // layer is released. The old layer's clean-up must take away its own entry and not this one.
    Scene* second = AdScene::createScene();
    AdScene* secondLayer = layerOf(second);
    replaceWith(second);  // the old scene is released when the fade ends

    ASSERT_EQ(adSelectors(), 1u);
    EXPECT_EQ(NDKHelper::selectorList[0].getTarget(), secondLayer);
    HandleIncomingMessageText(kAnswer);
    frames(1);
    EXPECT_EQ(secondLayer->overlayPicture(), nullptr);
    EXPECT_TRUE(secondLayer->arrows_->isEnabled());
}

// Leaving the scene must drop its registration, or the late answer would call into a released
// layer. The log count shows that no removal ran.
TEST_F(AdOverlayTest, an_answer_after_the_scene_is_gone_reaches_nothing) {
    installRecordingHost();
    Director::instance().runWithScene(AdScene::createScene());
    frames(1);
    replaceWith(QuietScene::createScene());
    EXPECT_EQ(adSelectors(), 0u);
    HandleIncomingMessageText(kAnswer);
    frames(2);
    EXPECT_EQ(countLog(kRemovedLine), 0u);
}

TEST_F(AdOverlayTest, the_desktop_host_answers_once_at_the_next_frame) {
    installDesktopHost({});
    Scene* scene = AdScene::createScene();
    Director::instance().runWithScene(scene);
    AdScene* layer = layerOf(scene);
    frames(1);  // the host's answer is handed to the engine's thread
    EXPECT_NE(layer->overlayPicture(), nullptr);
    frames(1);  // ... and its selector runs as an action the frame after
    EXPECT_EQ(layer->overlayPicture(), nullptr);
    frames(5);
    // Five further frames bring no second answer.
    EXPECT_EQ(events("receive"), std::vector<std::string>{kAnswer});
    uninstallDesktopHost();
}

TEST_F(AdOverlayTest, with_manual_adverts_the_desktop_host_leaves_the_answer_to_the_script) {
    DesktopHostOptions options;
    options.manualAds = true;
    installDesktopHost(options);
    Scene* scene = AdScene::createScene();
    Director::instance().runWithScene(scene);
    // The test before this one needs two frames for the answer, so thirty without one show that
    // none is coming.
    frames(30);
    EXPECT_NE(layerOf(scene)->overlayPicture(), nullptr);
    EXPECT_TRUE(events("receive").empty());
    uninstallDesktopHost();
}

}  // namespace

// A request that never reached a host can never be answered: the child must
// not be left behind the loading picture with the arrows locked.
enum class Undelivered { NoHost, HostFails };

// Runs the same test for both ways a request can fail to arrive: nobody to receive it, or a
// receiver that reports failure.
class UndeliveredAdTest : public AdOverlayTest, public ::testing::WithParamInterface<Undelivered> {};

TEST_P(UndeliveredAdTest, the_overlay_comes_down_at_once_and_the_arrows_work) {
    // Made in both cases but installed in one, so its counter must read 0 without a host. The test
    // keeps its own pointer to read the count at the end.
    auto failing = std::make_shared<FailingHost>();
    if (GetParam() == Undelivered::HostFails) native::setBackend(failing);
    Scene* scene = AdScene::createScene();
    AdScene* layer = layerOf(scene);
    // The request goes out during init() and its failure is known straight away, so the overlay
    // has come and gone before createScene() returns.
    EXPECT_EQ(layer->overlayPicture(), nullptr) << "down before the scene is even shown";
    EXPECT_TRUE(layer->arrows_->isEnabled());
    Director::instance().runWithScene(scene);
    frames(2);
    // One call means that a failed request is not tried again.
    EXPECT_EQ(failing->calls, GetParam() == Undelivered::HostFails ? 1 : 0);
    EXPECT_EQ(countLog("ad Show"), 1u);
    EXPECT_EQ(countLog("ad request not delivered"), 1u);
    // With the two counts above, this shows the full path taken once: overlay shown, request
    // refused, overlay removed.
    EXPECT_EQ(countLog(kRemovedLine), 1u);
    tapArrow();
    EXPECT_EQ(layer->presses_, 1) << "the arrows answer a child's tap";
    EXPECT_TRUE(std::none_of(NDKHelper::selectorList.begin(), NDKHelper::selectorList.end(),
                             [](const NDKCallbackNode& n) { return n.getGroup() == "AdSelectors"; }))
        << "nothing is left waiting for an answer";

    HandleIncomingMessageText(kAnswer);  // a stray answer after all
    frames(2);
    EXPECT_EQ(countLog(kRemovedLine), 1u);
    EXPECT_TRUE(layer->arrows_->isEnabled());
}

// The lambda gives the cases readable names in place of numbers. GoogleTest accepts letters,
// digits and underscores here, so no hyphens or spaces.
INSTANTIATE_TEST_SUITE_P(Bridge, UndeliveredAdTest, ::testing::Values(Undelivered::NoHost, Undelivered::HostFails),
                         [](const auto& p) { return p.param == Undelivered::NoHost ? "no_host" : "host_fails"; });

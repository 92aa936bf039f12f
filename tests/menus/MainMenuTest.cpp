// The main menu as a child meets it: the music, the welcome, the title
// bouncing in, the banner request, and the two buttons.
#include <memory>
#include <ostream>

#include "MenuFixture.h"
#include "bridge/MoreAppsLink.h"
#include "engine/core/graph/Transition.h"
#include "engine/core/render/TextureCache.h"
#include "engine/core/services/Settings.h"
#include "scenes/MainMenu.h"
#include "toolkit/Music.h"

using namespace engine;

namespace {

// These are the centres the layout test gives for the two buttons, inside a menu that stands at
// {0, 0}, so they serve as tap points unchanged. If a button is moved, its point must move too.
constexpr Vec2 kPlayAt{116, 562};
constexpr Vec2 kMoreAppsAt{140, 90};
constexpr const char* kWelcome = "sounds/welcome.mp3";

// Tells the test when the node (and so the scene that owns it) is freed.
struct Witness : Node {
    using Node::init;
    bool init(std::shared_ptr<bool> gone) {
        gone_ = std::move(gone);
        return true;
    }
    // The flag is shared, so the test's copy stays readable after this node is destroyed. A node
    // set up without a flag leaves gone_ null, hence the check.
    ~Witness() override {
        if (gone_) *gone_ = true;
    }
    std::shared_ptr<bool> gone_;
};

}  // namespace

class MainMenuTest : public MenuTest {
protected:
    // The music and the welcome start within this call, so settings that affect them must be
    // stored before it. One frame has already been played when it returns.
    MainMenu* showMenu() {
        Director::instance().runWithScene(MainMenu::createScene());
        frames(1);
        return layerAs<MainMenu>();
    }
    // Also requires the fade to be over, so a wait on this ends with the map standing alone.
    static bool onMap() {
        return sceneName() == "GamePlaySceneSelection" && !Director::instance().isInTransition();
    }
};

TEST_F(MainMenuTest, EntryAsksForABannerPlaysTheWelcomeAndBringsTheTitleIn) {
    MainMenu* menu = showMenu();
    ASSERT_NE(menu, nullptr);

    EXPECT_EQ(received("loadAdMobBanner"), std::vector<std::string>{"{\"calling_method_name\":\"loadAdMobBanner\"}"});
    EXPECT_EQ(traced("music sounds/bg.mp3"), 1);
    ASSERT_EQ(audio_->music().size(), 1u);
    EXPECT_EQ(heard(kWelcome), 1);

    Node* title = find("mainMenu/title.png");
    Node* subtitle = find("mainMenu/t2.png");
    ASSERT_TRUE(title && subtitle);
    EXPECT_GT(title->getPosition().y, 960);  // still above the top edge
    EXPECT_GT(subtitle->getPosition().y, 960);

    // The title falls from 1160 to 800 in one second. The subtitle spends the first of its two
    // seconds waiting, so it is still close to its starting height of 1260.
    wait(1.0);
    EXPECT_NEAR(title->getPosition().x, 282, 1e-3);
    EXPECT_NEAR(title->getPosition().y, 800, 1e-3);
    EXPECT_GT(subtitle->getPosition().y, 960);  // the subtitle waits its turn

    wait(1.0);
    EXPECT_NEAR(subtitle->getPosition().x, 336, 1e-3);
    EXPECT_NEAR(subtitle->getPosition().y, 700, 1e-3);
    EXPECT_EQ(received("loadAdMobBanner").size(), 1u);  // once per visit
}

TEST_F(MainMenuTest, BuildingTheMenuDropsThePicturesOfEarlierScenes) {
    TextureCache& cache = Director::instance().textureCache();
    // The map's background is loaded first so that there is something to drop.
    ASSERT_NE(cache.addImage("selection/bg.png"), nullptr);
    showMenu();
    EXPECT_EQ(cache.textureForKey("selection/bg.png"), nullptr);
    EXPECT_NE(cache.textureForKey("mainMenu/bg1.png"), nullptr);
}

struct LinkCase {
    const char* name;
    std::string setting;  // "" leaves the setting absent
    std::string link;     // what the host must be handed
};
// Names the case in test listings instead of dumping its bytes.
inline void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }


class MoreAppsTest : public MainMenuTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(MoreAppsTest, EveryTapSendsOneRequestWithTheLinkAndTheMenuStays) {
    const LinkCase& c = GetParam();
    if (!c.setting.empty()) Settings::instance().setString(kMoreAppsLinkKey, c.setting);
    showMenu();
    // The link is pasted in as it stands, so a case's link must hold no character that JSON would
    // escape.
    const std::string expected =
        "{\"calling_method_name\":\"loadMoreApp\",\"calling_method_params\":{\"bundleid\":\"" + c.link + "\"}}";
    // Round i starts with i - 1 requests sent and ends with i identical ones. In round 3 that is
    // two before the answer, three after it, and six clicks in all.
    for (int i = 1; i <= 3; ++i) {
        tap(kMoreAppsAt);
        EXPECT_TRUE(received("loadMoreApp").size() == static_cast<std::size_t>(i - 1)) << "nothing before the gate";
        ASSERT_TRUE(answerGate(true));
        EXPECT_EQ(received("loadMoreApp"), std::vector<std::string>(static_cast<std::size_t>(i), expected));
        EXPECT_EQ(heard(kClick), 2 * i);  // the button's, then the answer's
        EXPECT_EQ(sceneName(), "MainMenu");
        // The answered gate is gone one frame later, which leaves the button free for the next
        // round's tap.
        frames(1);
        EXPECT_EQ(panelUp<GrownUpGate>(), nullptr);
    }
    tap(kPlayAt);
    EXPECT_TRUE(waitUntil(onMap, 1.0));
}

// The case name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Links, MoreAppsTest,
                         ::testing::Values(LinkCase{"Default", "", kDefaultMoreAppsLink},
                                           LinkCase{"FromSettings", "https://example.org/more",
                                                    "https://example.org/more"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(MainMenuTest, PlayFadesToTheMapInHalfASecondAndFreesTheMenuOnlyAtTheEnd) {
    MainMenu* menu = showMenu();
    auto gone = std::make_shared<bool>(false);
    // No other reference is kept here, so the witness lives as long as the menu holds it as a
    // child.
    menu->addChild(createAutoreleased<Witness>(gone));
    forgetSounds();

    tap(kPlayAt);
    EXPECT_EQ(heard(kClick), 2);  // the handler's click, then the play button's own
    // The map is asked for during the tap itself, before the fade has played a frame.
    EXPECT_EQ(scenes_.back(), "GamePlaySceneSelection");
    frames(1);  // the fade starts on the next frame
    auto* fade = dynamic_cast<TransitionFade*>(Director::instance().getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_DOUBLE_EQ(fade->duration(), 0.5);
    // With the frame above this makes 29 of 30, about 0.483 s, so the fade must still be running
    // and the old menu still alive.
    frames(28);
    EXPECT_TRUE(Director::instance().isInTransition());
    EXPECT_FALSE(*gone);
    frames(1);  // 30 frames: half a second
    EXPECT_FALSE(Director::instance().isInTransition());
    // From here on the menu pointer must not be used.
    EXPECT_TRUE(*gone);
    EXPECT_EQ(sceneName(), "GamePlaySceneSelection");
}

TEST_F(MainMenuTest, AfterPlayFurtherTapsDoNothing) {
    MainMenu* menu = showMenu();
    tap(kPlayAt);
    // Both counts are taken after the first tap, so the later checks measure what the extra taps
    // add.
    const auto scenesSoFar = scenes_.size();
    const int clicks = heard(kClick);
    EXPECT_FALSE(menu->playButton()->isEnabled());
    // Only the map's own listeners are left: its layer, its arrow menu, its level buttons.
    EXPECT_EQ(Director::instance().eventDispatcher().listenerCount(), 3u);

    for (int i = 0; i < 10; ++i) {
        tap(kPlayAt);
        tap(kMoreAppsAt);
    }
    EXPECT_EQ(scenes_.size(), scenesSoFar);
    // This covers the more apps button too: a working one clicks when tapped, while its request
    // would go out only after the gate is answered.
    EXPECT_EQ(heard(kClick), clicks);
    EXPECT_TRUE(received("loadMoreApp").empty());
    EXPECT_TRUE(waitUntil(onMap, 1.0));
}

struct MuteCase {
    bool musicMuted;
    bool effectsMuted;
};
// GoogleTest finds this through the argument's type, so it must stay in the same namespace as
// MuteCase.
inline void PrintTo(const MuteCase& c, std::ostream* os) {
    *os << "music " << (c.musicMuted ? "muted" : "on") << ", effects " << (c.effectsMuted ? "muted" : "on");
}


class MainMenuMuteTest : public MainMenuTest, public ::testing::WithParamInterface<MuteCase> {};

TEST_P(MainMenuMuteTest, MuteSwitchesSilenceTheirOwnSoundsButNotTheWay) {
    const MuteCase m = GetParam();
    Settings::instance().setBool(kMusicMuteKey, m.musicMuted);
    Settings::instance().setBool(kEffectsMuteKey, m.effectsMuted);
    showMenu();
    EXPECT_EQ(audio_->music().size(), m.musicMuted ? 0u : 1u);
    EXPECT_EQ(heard(kWelcome), m.effectsMuted ? 0 : 1);

    tap(kMoreAppsAt);
    ASSERT_TRUE(answerGate(true));
    EXPECT_EQ(received("loadMoreApp").size(), 1u);
    tap(kPlayAt);
    // One click for more apps, one for the gate's answer and two for play make four.
    EXPECT_EQ(heard(kClick), m.effectsMuted ? 0 : 4);
    EXPECT_TRUE(waitUntil(onMap, 1.0));
    // Still one tune started: reaching the map neither restarts the music nor starts another.
    EXPECT_EQ(audio_->music().size(), m.musicMuted ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Switches, MainMenuMuteTest,
                         ::testing::Values(MuteCase{false, false}, MuteCase{true, false}, MuteCase{false, true},
                                           MuteCase{true, true}),
                         [](const auto& p) {
                             // Joins one word per switch, so music muted with effects on gives
                             // MusicOffEffectsOn and the four cases get four different names.
                             return std::string(p.param.musicMuted ? "MusicOff" : "MusicOn") +
                                    (p.param.effectsMuted ? "EffectsOff" : "EffectsOn");
                         });

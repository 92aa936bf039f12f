// The two mute switches the host keeps in the settings store, named by the
// very texts the store holds: "isMuteOnOff" silences the music, "isSoundMute"
// the effects, each read afresh at every sound.
#include <string>

#include "MenuFixture.h"
#include "engine/core/services/Settings.h"
#include "scenes/MainMenu.h"

using namespace engine;

namespace {

struct KeyCase {
    const char* key;  // as stored
    bool musicHeard;
    bool effectsHeard;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.key; }

class StoredKeysTest : public MenuTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(StoredKeysTest, EachKeySilencesItsOwnSoundsOnly) {
    const KeyCase& c = GetParam();
    Settings::instance().setBool(c.key, true);
    Director::instance().runWithScene(MainMenu::createScene());
    frames(1);
    EXPECT_EQ(traced("music sounds/bg.mp3"), c.musicHeard ? 1 : 0);
    EXPECT_EQ(heard("sounds/welcome.mp3"), c.effectsHeard ? 1 : 0);
    tap({140, 90});  // more apps
    EXPECT_EQ(heard(kClick), c.effectsHeard ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, StoredKeysTest,
                         ::testing::Values(KeyCase{"isMuteOnOff", false, true}, KeyCase{"isSoundMute", true, false}),
                         [](const auto& p) { return std::string(p.param.key); });

class MuteKeyReadingTest : public MenuTest {};

TEST_F(MuteKeyReadingTest, TheEffectsKeyIsReadAtEverySoundAndAVisitWritesNeither) {
    Director::instance().runWithScene(MainMenu::createScene());
    frames(1);
    EXPECT_EQ(heard("sounds/welcome.mp3"), 1) << "absent reads as false: sound is on";
    Settings::instance().setBool("isSoundMute", true);
    tap({140, 90});
    ASSERT_TRUE(answerGate(false));
    EXPECT_EQ(heard(kClick), 0);
    frames(1);
    Settings::instance().setBool("isSoundMute", false);
    tap({140, 90});
    EXPECT_EQ(heard(kClick), 1);

    // Only a grown-up's switch writes them: a visit leaves them as they were.
    Settings::instance().clear();
    ASSERT_TRUE(answerGate(false));
    frames(1);
    tap({116, 562});
    wait(1.0);
    for (const char* key : {"isMuteOnOff", "isSoundMute"}) {
        EXPECT_TRUE(Settings::instance().getBool(key, true)) << key << " absent";
        EXPECT_FALSE(Settings::instance().getBool(key, false)) << key << " absent";
    }
}

}  // namespace

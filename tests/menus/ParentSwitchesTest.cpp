// The grown-up's switches of the desktop window, pressed while the main menu
// plays: M silences the music at once and brings the same tune back, S
// silences the effects, V the voice; each flip lands in the settings store under the key
// the game reads, so it lasts to the next start.
#include <SDL.h>

#include "MenuFixture.h"
#include "engine/core/services/Audio.h"
#include "engine/core/services/Settings.h"
#include "scenes/MainMenu.h"
#include "scenes/SceneOrder.h"
#include "tools/ParentSwitches.h"

using namespace engine;

class ParentSwitchesTest : public MenuTest {};

TEST_F(ParentSwitchesTest, MTurnsTheMusicOffAtOnceAndBackOnWithTheSameTune) {
    Director::instance().runWithScene(MainMenu::createScene());
    frames(1);
    ASSERT_TRUE(audio_->isBackgroundMusicPlaying());

    EXPECT_NE(runner::parentSwitch(SDLK_m), "");
    EXPECT_TRUE(Settings::instance().getBool("isMuteOnOff"));
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());

    EXPECT_NE(runner::parentSwitch(SDLK_m), "");
    EXPECT_FALSE(Settings::instance().getBool("isMuteOnOff"));
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    ASSERT_EQ(audio_->music().size(), 2u);
    EXPECT_EQ(audio_->music()[1], audio_->music()[0]);
}

TEST_F(ParentSwitchesTest, STurnsTheEffectsOffAndTheGameHearsIt) {
    Director::instance().runWithScene(MainMenu::createScene());
    frames(1);
    const auto stopsBefore = audio_->stopAllCount();
    EXPECT_NE(runner::parentSwitch(SDLK_s), "");
    EXPECT_TRUE(Settings::instance().getBool("isSoundMute"));
    EXPECT_EQ(audio_->stopAllCount(), stopsBefore + 1);

    // Muted: the play button's click is not heard.
    forgetSounds();
    tap({116, 562});
    EXPECT_EQ(heard("sounds/Selection.mp3"), 0);

    EXPECT_NE(runner::parentSwitch(SDLK_s), "");
    EXPECT_FALSE(Settings::instance().getBool("isSoundMute"));
}

TEST_F(ParentSwitchesTest, VCutsTheLineBeingSaidAndTheNextLevelSaysNothingUntilItIsPressedAgain) {
    Director::instance().runWithScene(sceneAt(1));
    answerAdvert();
    wait(1.5);  // Level 1's card has come down and is being read out
    ASSERT_TRUE(Audio::isVoiceSpeaking());
    EXPECT_NE(runner::parentSwitch(SDLK_v), "");
    EXPECT_TRUE(Settings::instance().getBool("isVoiceMute"));
    EXPECT_FALSE(Audio::isVoiceSpeaking());
    EXPECT_FLOAT_EQ(audio_->musicGain(), 1.0f);

    const auto said = audio_->voices().size();
    Director::instance().replaceScene(sceneAt(2));
    answerAdvert();
    wait(2);
    EXPECT_EQ(audio_->voices().size(), said);

    EXPECT_NE(runner::parentSwitch(SDLK_v), "");
    EXPECT_FALSE(Settings::instance().getBool("isVoiceMute"));
}

TEST_F(ParentSwitchesTest, OtherKeysAndTheStartFlagsLeaveUnaskedKeysAlone) {
    EXPECT_EQ(runner::parentSwitch(SDLK_q), "");
    runner::muteAtStart(false, true, false);
    EXPECT_FALSE(Settings::instance().getBool("isMuteOnOff"));
    EXPECT_TRUE(Settings::instance().getBool("isSoundMute"));
    runner::muteAtStart(true, false, false);
    EXPECT_TRUE(Settings::instance().getBool("isMuteOnOff"));
    EXPECT_TRUE(Settings::instance().getBool("isSoundMute"));
    EXPECT_FALSE(Settings::instance().getBool("isVoiceMute"));
    runner::muteAtStart(false, false, true);
    EXPECT_TRUE(Settings::instance().getBool("isVoiceMute"));
}

TEST_F(ParentSwitchesTest, MusicBackOnBeforeAnySceneAskedForATunePlaysNothing) {
    // Pressed before the first scene: there is no tune to bring back yet.
    EXPECT_NE(runner::parentSwitch(SDLK_m), "");
    EXPECT_NE(runner::parentSwitch(SDLK_m), "");
    EXPECT_FALSE(Settings::instance().getBool("isMuteOnOff"));
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio_->music().empty());

    // Then the main menu comes in and its tune plays as usual.
    Director::instance().runWithScene(MainMenu::createScene());
    frames(1);
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    EXPECT_EQ(audio_->music().size(), 1u);
}

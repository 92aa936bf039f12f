// The game as the host starts it: the launch shows the main menu at once, and
// a trip to the background freezes the scene exactly where it was.
#include "GameDriver.h"
#include "app/AppDelegate.h"
#include "engine/core/render/View.h"

using namespace engine;

class AppTest : public GameTest {};

TEST_F(AppTest, LaunchSetsUpTheSurfaceAndShowsTheMainMenuWithoutAFade) {
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    Director& d = Director::instance();
    ASSERT_NE(d.getView(), nullptr);
    EXPECT_EQ(d.getView()->title(), "My Game");
    EXPECT_EQ(d.getView()->designResolutionSize().width, 640);
    EXPECT_EQ(d.getView()->designResolutionSize().height, 960);
    EXPECT_EQ(d.getAnimationInterval(), static_cast<double>(1.0f / 60)) << "the float 1/60, as the host expects";

    // The first scene runs straight away: no fade, its build already on screen.
    EXPECT_EQ(sceneName(), "MainMenu");
    ASSERT_EQ(scenes_.size(), 1u);
    frames(1);
    EXPECT_FALSE(d.isInTransition());
    EXPECT_NE(find("mainMenu/title.png"), nullptr);
}

TEST_F(AppTest, LaunchKeepsAViewTheHostAlreadyGave) {
    RefPtr<View> hostView(View::create("Host surface"));
    Director::instance().setView(hostView.get());
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(Director::instance().getView(), hostView.get());
    EXPECT_EQ(Director::instance().getView()->title(), "Host surface");
}

TEST_F(AppTest, BackgroundFreezesTheSceneAndForegroundCarriesOnFromThere) {
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    frames(1);
    wait(0.5);  // the title is half-way through bouncing in
    Node* title = find("mainMenu/title.png");
    ASSERT_NE(title, nullptr);
    const Vec2 before = title->getPosition();
    const double timeBefore = now();

    app.applicationDidEnterBackground();
    EXPECT_FALSE(Director::instance().isAnimating());
    wait(3);  // the host keeps ticking; the game must not move
    EXPECT_EQ(title->getPosition().x, before.x);
    EXPECT_EQ(title->getPosition().y, before.y);
    EXPECT_EQ(now(), timeBefore) << "no frame is stepped in the background";
    EXPECT_EQ(sceneName(), "MainMenu");

    app.applicationWillEnterForeground();
    EXPECT_TRUE(Director::instance().isAnimating());
    wait(0.6);  // the rest of the 1 s bounce, and a little more
    EXPECT_NEAR(title->getPosition().y, 800, 1e-3) << "the title lands where it was heading";
}

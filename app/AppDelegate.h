#pragma once
// The game's application object: sets up the drawing surface and the frame
// rate and runs the main menu. Going to the background only stops the frame
// loop; coming back starts it again.
#include "engine/core/services/Application.h"

class AppDelegate : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

// The design space every position of the game is given in.
inline constexpr float kDesignWidth = 640;
inline constexpr float kDesignHeight = 960;

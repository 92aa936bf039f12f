#pragma once
// The one application object. The platform creates it before the engine
// starts and tells it when launching has finished and when the app goes to
// the background or comes back.
namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The object alive now, or null.
    static Application* instance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

}  // namespace engine

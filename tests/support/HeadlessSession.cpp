/*
 * Puts the engine's process-wide state into a known condition around one test. Construction and
 * destruction share one clearing routine; construction then installs the search paths, writable
 * folder, settings, recording audio and trace sink. That state is global, so starting a second
 * session while one is alive would strip the first of its setup.
 */
#include "tests/support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/core/actions/Action.h"
#include "engine/core/graph/Animate.h"
#include "engine/core/services/Audio.h"
#include "engine/core/director/Director.h"
#include "engine/core/services/FileUtils.h"
#include "engine/core/services/Settings.h"
#include "engine/core/render/TextureCache.h"
#include "engine/core/render/View.h"
#include "engine/native/NativeCall.h"

using namespace engine;

HeadlessSession::HeadlessSession(const Options& options) : scratch_(options.label) {
    forgetEngineState();

    std::vector<std::string> roots;
    for (const auto& root : options.resources) {
        // Relative roots are created under the session folder, so "pics" becomes folder()/pics;
        // search order follows the options.
        if (root.is_absolute()) {
            roots.push_back(root.string());
            continue;
        }
        std::filesystem::create_directories(folder() / root);
        roots.push_back((folder() / root).string());
    }
    FileUtils::instance().setSearchPaths(std::move(roots));
    writable_ = options.writable.empty() ? folder() : folder() / options.writable;
    FileUtils::instance().setWritablePath(writable_.string());
    Settings::instance().open((writable_ / "settings.txt").string());

    audio_ = std::make_shared<headless::RecordingAudio>();
    Audio::setBackend(audio_);
    // The sink captures this, so it must be removed before listeners_ is destroyed.
    Trace::setSink([this](const std::string& event, const TraceFields& fields) {
        // By index: a listener may add another while it hears an event.
        for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i](event, fields);
    });
}

// The body runs before the members are destroyed, so the scenes and the sink go while listeners_
// and the scratch folder still exist.
HeadlessSession::~HeadlessSession() { forgetEngineState(); }

void HeadlessSession::listen(TraceSink listener) { listeners_.push_back(std::move(listener)); }

void HeadlessSession::forgetEngineState() {
    // The scenes end first, while the sound engine and the trace still hear them.
    Director::instance().reset();
    resetLogOnce();
    TextureCache::setRequestObserver(nullptr);
    Animate::setStartObserver(nullptr);
    View::setFactory(nullptr);
    native::setBackend(nullptr);
    native::DesktopRegistry::instance().clear();
    Trace::setSink(nullptr);
    Audio::setBackend(nullptr);
    // Detached from any file, so nothing is written where a session was.
    Settings::instance().open("");
    FileUtils::instance().setSearchPaths({});
    FileUtils::instance().setWritablePath("");
}

std::string currentTestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test googletest returns null here; otherwise suite Soak with test Runs
    // gives "Soak-Runs".
    if (!info) return "no-test";
    return std::string(info->test_suite_name()) + "-" + info->name();
}

// The desktop host: what it does with the game's other messages.
#include <filesystem>

#include "BridgeFixture.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Settings.h"
#include "engine/core/Values.h"
#include "host/DesktopHost.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class DesktopHostTest : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        root_ = fs::temp_directory_path() / ("clinic-host-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        FileUtils::instance().setWritablePath((root_ / "w").string());
        options_.galleryDir = (root_ / "gallery").string();
    }
    void TearDown() override {
        uninstallDesktopHost();
        fs::remove_all(root_);
        BridgeTest::TearDown();
    }
    std::vector<fs::path> gallery() const {
        std::vector<fs::path> out;
        if (fs::exists(options_.galleryDir))
            for (const auto& e : fs::directory_iterator(options_.galleryDir)) out.push_back(e.path());
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path root_;
    DesktopHostOptions options_;
};

TEST_F(DesktopHostTest, every_saved_photo_gets_a_new_name_and_none_is_overwritten) {
    installDesktopHost(options_);
    const std::string photo = FileUtils::instance().writablePath() + "GalleryImageName.png";
    ASSERT_TRUE(FileUtils::writeFileAtomically(photo, "first"));
    SendMessageWithParams("savePhoto", nullptr);
    ASSERT_TRUE(FileUtils::writeFileAtomically(photo, "second"));
    SendMessageWithParams("savePhoto", nullptr);
    SendMessageWithParams("savePhoto", nullptr);

    const auto saved = gallery();
    ASSERT_EQ(saved.size(), 3u) << "no temporary file is left behind either";
    std::vector<std::string> contents;
    for (const auto& p : saved) {
        EXPECT_EQ(p.filename().string().rfind("Clinic Day ", 0), 0u) << p;
        EXPECT_EQ(p.extension(), ".png");
        contents.push_back(*FileUtils::readFile(p.string()));
    }
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second", "second"}));
}

TEST_F(DesktopHostTest, no_photo_to_save_leaves_the_gallery_alone) {
    installDesktopHost(options_);
    SendMessageWithParams("savePhoto", nullptr);
    EXPECT_TRUE(gallery().empty());
}

struct LinkCase {
    const char* link;
    bool shown;
};

class MoreAppsTest : public DesktopHostTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(MoreAppsTest, only_a_web_link_is_passed_on) {
    installDesktopHost(options_);  // allowOpen is off: the link is printed, never opened
    auto* params = Dictionary::create();
    params->set("bundleid", String::create(GetParam().link));
    ::testing::internal::CaptureStdout();
    SendMessageWithParams("loadMoreApp", params);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, GetParam().shown ? "more apps: " + std::string(GetParam().link) + "\n" : "");
}

INSTANTIATE_TEST_SUITE_P(Host, MoreAppsTest,
                         ::testing::Values(LinkCase{"https://example.org/apps?id=1", true},
                                           LinkCase{"http://example.org/", true},
                                           LinkCase{"file:///etc/passwd", false}, LinkCase{"--help", false},
                                           LinkCase{"https://x.org/a b", false}, LinkCase{"https://", false},
                                           LinkCase{"https://x.org/\n--x", false}));

TEST_F(DesktopHostTest, the_more_apps_link_is_a_setting_with_a_default) {
    Settings::instance().open((root_ / "w" / "settings.txt").string());
    EXPECT_EQ(moreAppsLink(), kDefaultMoreAppsLink);
    Settings::instance().setString(kMoreAppsLinkKey, "https://example.org/ours");
    EXPECT_EQ(moreAppsLink(), "https://example.org/ours");
}

TEST_F(DesktopHostTest, banner_and_unknown_messages_are_logged_and_ignored) {
    installDesktopHost(options_);
    SendMessageWithParams("loadAdMobBanner", nullptr);
    SendMessageWithParams("somethingNew", nullptr);
    const auto logs = events("log");
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_NE(logs[0].find("banner"), std::string::npos);
    EXPECT_NE(logs[1].find("\"somethingNew\" ignored"), std::string::npos);
    EXPECT_TRUE(events("receive").empty());
}

}  // namespace

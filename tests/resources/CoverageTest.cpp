// Every picture and sound the scenes ask for while a child plays them is in
// the manifest and in the generated pack, decodes at the size the manifest
// gives, and nothing is logged missing; the frames of each animation the
// scenes start share the size of the picture the animation starts from; and
// children stand on their parent pictures.
#include <functional>
#include <iostream>

#include "SceneCoverage.h"
#include "toolkit/LevelScene.h"

using namespace engine;

namespace {

// A path is in the pack when the manifest names it, the file is there and it
// decodes at the manifest's size. Returns what is wrong, "" when nothing.
std::string packProblem(const pack::Manifest& manifest, const std::string& path) {
    if (!manifest.has(path)) return path + ": not in the manifest";
    const std::string file = pack::packFile(path);
    if (file.empty()) return path + ": not in the pack";
    if (path.ends_with(".mp3")) return pack::decodeMp3(file) ? "" : path + ": does not decode";
    auto image = pack::decodePng(file);
    if (!image) return path + ": does not decode";
    const pack::Picture& p = manifest.pictures.at(path);
    if (image->width != p.width || image->height != p.height)
        return path + ": " + std::to_string(image->width) + " x " + std::to_string(image->height) + ", manifest says " +
               std::to_string(p.width) + " x " + std::to_string(p.height);
    return "";
}

std::vector<std::string> packProblems(const pack::Manifest& manifest, const std::set<std::string>& paths) {
    std::vector<std::string> problems;
    for (const auto& path : paths)
        if (auto p = packProblem(manifest, path); !p.empty()) problems.push_back(p);
    return problems;
}

struct Play {
    const char* name;
    std::function<void(SceneCoverage&)> play;
};
void PrintTo(const Play& play, std::ostream* out) { *out << play.name; }

}  // namespace

class ScenePlayTest : public SceneCoverage, public ::testing::WithParamInterface<Play> {
protected:
    void play() { GetParam().play(*this); }
};

TEST_P(ScenePlayTest, AsksOnlyForPicturesAndSoundsThePackHolds) {
    play();
    EXPECT_FALSE(pictures_.empty());
    EXPECT_EQ(packProblems(manifest_, pictures_), std::vector<std::string>{});
    EXPECT_EQ(packProblems(manifest_, sounds_), std::vector<std::string>{});
    EXPECT_EQ(missing_, std::vector<std::string>{});
}

TEST_P(ScenePlayTest, AnimationFramesHaveTheSizeOfThePictureTheyStartFrom) {
    play();
    for (const auto& [first, animation] : animations_) {
        for (const Frame& frame : animation.frames) {
            EXPECT_EQ(frame.size, animation.startSize)
                << frame.path << " in the animation started on " << animation.startsFrom;
            // The manifest describes the same animation as the code plays.
            auto entry = manifest_.pictures.find(frame.path);
            ASSERT_NE(entry, manifest_.pictures.end()) << frame.path;
            EXPECT_EQ(entry->second.frameCount, static_cast<int>(animation.frames.size())) << frame.path;
            EXPECT_EQ(entry->second.startsFrom, animation.startsFrom) << frame.path;
            EXPECT_EQ(entry->second.animationPrefix + std::to_string(entry->second.frame) + ".png", frame.path);
        }
    }
}

TEST_P(ScenePlayTest, ChildrenStandOnTheirParentsAndCardsComeFullyOnScreen) {
    play();
    EXPECT_EQ(offParent_, std::vector<std::string>{});
    EXPECT_EQ(offScreen_, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    EveryScene, ScenePlayTest,
    ::testing::Values(Play{"MainMenu", [](SceneCoverage& s) { s.playMainMenu(); }},
                      Play{"LevelMapEveryButton", [](SceneCoverage& s) { s.playLevelMap(); }},
                      Play{"Level1PlayedThrough", [](SceneCoverage& s) { s.playLevel1(); }},
                      Play{"Level1Frame", [](SceneCoverage& s) { s.playLevelFrame(1); }},
                      Play{"Level2Frame", [](SceneCoverage& s) { s.playLevelFrame(2); }},
                      Play{"Level3Frame", [](SceneCoverage& s) { s.playLevelFrame(3); }},
                      Play{"Level4Frame", [](SceneCoverage& s) { s.playLevelFrame(4); }},
                      Play{"Level5Frame", [](SceneCoverage& s) { s.playLevelFrame(5); }},
                      Play{"Level6Frame", [](SceneCoverage& s) { s.playLevelFrame(6); }},
                      Play{"Level2PlayedThrough", [](SceneCoverage& s) { s.playScript("level2"); }},
                      Play{"Level3PlayedThrough", [](SceneCoverage& s) { s.playScript("level3"); }},
                      Play{"Level4PlayedThrough", [](SceneCoverage& s) { s.playScript("level4"); }},
                      Play{"Level5PlayedThrough", [](SceneCoverage& s) { s.playScript("level5"); }},
                      Play{"Level6AndPhotoPlayedThrough", [](SceneCoverage& s) { s.playScript("level6"); }}),
    [](const ::testing::TestParamInfo<Play>& row) { return std::string(row.param.name); });

// The level frame's table, row by row, whether or not a play reached a
// picture: background, start screen and every tool button picture.
class LevelFrameTableTest : public SceneCoverage {};

TEST_F(LevelFrameTableTest, EveryRowNamesPicturesThePackHolds) {
    for (int level = 1; level <= 6; ++level) {
        const LevelFrame& row = frameOf(level);
        std::set<std::string> paths{row.background, row.startScreen};
        for (int i = 0; i < static_cast<int>(row.toolPositions.size()); ++i)
            paths.insert(row.toolPrefix + std::to_string(row.firstToolPicture + i) + ".png");
        EXPECT_EQ(packProblems(manifest_, paths), std::vector<std::string>{}) << "level " << level;
        EXPECT_EQ(manifest_.pictures.at(row.background).width, 640) << row.background;
        EXPECT_EQ(manifest_.pictures.at(row.background).height, 960) << row.background;
    }
    // Shown only to a child who stalls, which no play here does.
    EXPECT_EQ(packProblems(manifest_, {Hints::kHandPicture}), std::vector<std::string>{}) << "the hint's hand";
}

// What the pack holds that no scene asks for. Every scene is finished, so an
// unused entry in a scene's folder, among the sounds or among the pictures the
// scenes share is a mistake; what the pack carries for the desktop alone (the
// program's icon) is only reported.
class UnusedEntriesTest : public SceneCoverage {};

TEST_F(UnusedEntriesTest, AreReportedAndNoneBelongsToAFinishedScene) {
    playEverything();
    std::set<std::string> named = pictures_;
    named.insert(sounds_.begin(), sounds_.end());
    for (int level = 1; level <= 6; ++level) {
        const LevelFrame& row = frameOf(level);
        for (int i = 0; i < static_cast<int>(row.toolPositions.size()); ++i)
            named.insert(row.toolPrefix + std::to_string(row.firstToolPicture + i) + ".png");
    }
    named.insert(Hints::kHandPicture);

    std::vector<std::string> unused;
    for (const auto& [path, picture] : manifest_.pictures)
        if (!named.contains(path)) unused.push_back(path);
    for (const auto& path : manifest_.sounds)
        if (!named.contains(path)) unused.push_back(path);
    std::cout << "[ unused   ] " << unused.size() << " of " << manifest_.pictures.size() + manifest_.sounds.size()
              << " pack entries are named by no scene:\n";
    for (const auto& path : unused) std::cout << "[ unused   ]   " << path << "\n";

    // Folders end in a slash; the rest are the pictures at the top that the
    // scenes share: the arrows, the advert overlay's picture and the photo's frame.
    const std::vector<std::string> finished{"mainMenu/", "selection/", "scene1/",      "scene2/",     "scene3/",
                                            "scene4/",   "scene5/",    "scene6/",      "Dress/",      "sounds/",      "hints/",
                                            "AdLoad.png", "back_btn.png", "next_btn.png", "frame.png"};
    std::vector<std::string> mistaken;
    for (const auto& path : unused)
        for (const std::string& entry : finished)
            if (entry.ends_with('/') ? path.starts_with(entry) : path == entry) mistaken.push_back(path);
    EXPECT_EQ(mistaken, std::vector<std::string>{}) << "pictures of a finished scene that it never shows";
    EXPECT_EQ(manifest_.duplicates, std::vector<std::string>{});
}

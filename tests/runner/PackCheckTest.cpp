// The start-up check of the pack, remembered: a picture inflated whole once
// is not inflated again while its content stays, and any change to it (even
// one its CRCs are made to agree with) has it checked in full again.
#include <gtest/gtest.h>

#include <filesystem>

#include "RunnerProcess.h"
#include "tests/support/Scratch.h"
#include "tools/PackCheck.h"

namespace fs = std::filesystem;

TEST(PackCheck, APictureRememberedWholeIsCheckedAgainOnceItChanges) {
    const ScratchDir dir("pack-check-memo");
    linkPack(dir / "pack");
    const std::string pack = (dir / "pack").string(), memo = (dir / "pack-checked.txt").string();

    EXPECT_TRUE(runner::checkPack(pack, memo).problems.empty());
    ASSERT_TRUE(fs::exists(memo)) << "the pictures found whole are remembered";
    EXPECT_TRUE(runner::checkPack(pack, memo).problems.empty()) << "and the pack still passes on the memo";

    // Damage that every chunk's CRC agrees with: only inflating finds it.
    fs::remove(dir / "pack" / "back_btn.png");
    writeText(dir / "pack" / "back_btn.png", damagedPicture("back_btn.png", true));
    const auto check = runner::checkPack(pack, memo);
    ASSERT_EQ(check.problems.size(), 1u);
    EXPECT_EQ(check.problems[0].rfind("back_btn.png has damaged image data", 0), 0u) << check.problems[0];

    // A memo that is not ours (or is damaged) is no excuse either: it is read as none.
    writeText(memo, "anything at all\n");
    EXPECT_EQ(runner::checkPack(pack, memo).problems.size(), 1u);
}

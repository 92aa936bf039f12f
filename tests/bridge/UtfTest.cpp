// Platform strings: UTF-8 and UTF-16 carry every character both ways.
#include <gtest/gtest.h>

#include "engine/native/Utf.h"

using namespace engine::native;

namespace {

TEST(Utf, every_character_survives_the_round_trip) {
    const std::string texts[] = {"", "plain", std::string("a\0b", 3), "caf\xc3\xa9", "\xe4\xb8\xad",
                                 "\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf"};
    for (const auto& t : texts) EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(t)), t);
    EXPECT_EQ(utf8ToUtf16("\xf0\x9f\x98\x80"), (std::u16string{0xD83D, 0xDE00}));
}

struct Malformed {
    std::string in;
    std::string out;
};

TEST(Utf, malformed_input_becomes_the_replacement_character) {
    const std::string r = "\xef\xbf\xbd";
    const Malformed cases[] = {
        {"a\xff" "b", "a" + r + "b"},           // never a lead byte
        {"\x80", r},                            // stray continuation
        {"\xc0\xaf", r + r},                    // overlong
        {"\xed\xa0\x80", r},                    // a surrogate written as UTF-8
        {"\xe4\xb8", r},                        // cut short at the end
        {"\xf4\x90\x80\x80", r},                // beyond U+10FFFF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sanitizeUtf8(c.in), c.out);
        EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(c.in)), c.out);
    }
    EXPECT_EQ(utf16ToUtf8(std::u16string{0xD800, u'x'}), r + "x");
    EXPECT_EQ(utf16ToUtf8(std::u16string{0xDC00}), r);
}

}  // namespace

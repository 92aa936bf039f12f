// The host contract: each typed sender puts exactly the text a phone host
// expects on the wire, the table knows every message once, and the fuzzer's
// dictionaries hold the words of every message the game hears.
#include <fstream>
#include <set>
#include <sstream>

#include "BridgeFixture.h"
#include "bridge/HostMessages.h"

namespace {

struct SenderCase {
    const char* what;
    std::function<bool()> send;
    std::string wire;  // written out by hand, as a phone host reads it
};

void PrintTo(const SenderCase& c, std::ostream* os) { *os << c.what; }

class TypedSenderTest : public BridgeTest, public ::testing::WithParamInterface<SenderCase> {};

TEST_P(TypedSenderTest, puts_exactly_the_hosts_text_on_the_wire) {
    installRecordingHost();
    const SenderCase& c = GetParam();
    EXPECT_TRUE(c.send());
    EXPECT_EQ(sent_, std::vector<std::string>{c.wire});
}

INSTANTIATE_TEST_SUITE_P(
    Contract, TypedSenderTest,
    ::testing::Values(
        SenderCase{"banner", sendLoadAdMobBanner, R"({"calling_method_name":"loadAdMobBanner"})"},
        SenderCase{"interstitial", sendLoadAdMobInterstitial,
                   R"({"calling_method_name":"loadAdMobInterstitial","calling_method_params":{"bundleid":"loadADMob"}})"},
        SenderCase{"more apps", [] { return sendLoadMoreApp("https://example.org/app?id=1&x=\"é\""); },
                   R"({"calling_method_name":"loadMoreApp","calling_method_params":{"bundleid":"https://example.org/app?id=1&x=\"\u00E9\""}})"},
        SenderCase{"photo", sendSavePhoto, R"({"calling_method_name":"savePhoto"})"}),
    [](const ::testing::TestParamInfo<SenderCase>& c) { return caseName(c.param.what); });

TEST_F(BridgeTest, with_no_host_a_typed_sender_says_the_message_did_not_arrive) {
    EXPECT_FALSE(sendLoadAdMobInterstitial());
    EXPECT_FALSE(sendSavePhoto());
}

TEST(HostMessageTable, names_each_message_once_and_finds_it_by_name) {
    std::set<std::string> names;
    for (const HostMessage& m : host_message::kAll) {
        EXPECT_TRUE(names.insert(m.name).second) << m.name;
        EXPECT_EQ(findHostMessage(m.name), &m) << m.name;
        // A message the game hears needs a selector group to hear it in.
        EXPECT_EQ(m.group != nullptr, m.way == MessageWay::ToGame) << m.name;
    }
    EXPECT_EQ(names, (std::set<std::string>{"loadAdMobBanner", "loadAdMobInterstitial", "loadMoreApp", "savePhoto",
                                            "returnFromAD"}));
    EXPECT_EQ(findHostMessage("returnfromad"), nullptr);
    EXPECT_EQ(findHostMessage(""), nullptr);
    EXPECT_EQ(bareMessageText(host_message::kReturnFromAD), R"({"calling_method_name":"returnFromAD"})");
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// libFuzzer's dictionaries write a word in quotes, with \" for a quote.
std::string dictWord(const std::string& word) {
    std::string out = "\"";
    for (char c : word) out += c == '"' ? std::string("\\\"") : std::string(1, c);
    return out + "\"";
}

TEST(HostMessageTable, the_fuzzers_dictionaries_hold_every_message_the_game_hears) {
    const std::string bridge = readFile(CLINIC_SOURCE_DIR "/fuzz/bridge.dict");
    const std::string script = readFile(CLINIC_SOURCE_DIR "/fuzz/script.dict");
    ASSERT_FALSE(bridge.empty());
    ASSERT_FALSE(script.empty());
    for (const HostMessage& m : host_message::kAll) {
        if (m.way != MessageWay::ToGame) continue;
        EXPECT_NE(bridge.find(dictWord(std::string("\"") + m.name + "\"")), std::string::npos) << m.name;
        EXPECT_NE(bridge.find(dictWord(std::string("\"") + m.group + "\"")), std::string::npos) << m.group;
        EXPECT_NE(script.find(dictWord(bareMessageText(m))), std::string::npos) << m.name;
    }
}

}  // namespace

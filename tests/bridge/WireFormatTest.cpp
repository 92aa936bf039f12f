// What the game puts on the wire, and what the host's text becomes.
#include <jansson.h>

#include "BridgeFixture.h"
#include "bridge/NDKJson.h"
#include "engine/core/graph/Node.h"
#include "engine/core/base/Values.h"

using namespace engine;

namespace {

// Checks the JSON text of messages in both directions. Going out, SendMessageWithParams turns a
// name and an engine object into text that the recording host keeps in sent_, and the tests
// compare it byte for byte, so spacing and the form of escapes count. Coming in, a value parsed by
// jansson goes through NDKJson::GetObjectFromJson, where numbers, booleans and strings become
// String objects and null becomes no object. The parameterized tests hold one conversion per case,
// and the plain ones cover messages that are not sent and objects with several members.
Dictionary* dict(std::initializer_list<std::pair<const char*, Ref*>> entries) {
    auto* d = Dictionary::create();
    for (const auto& [key, value] : entries) d->set(key, value);
    return d;
}

struct SendCase {
    const char* what;
    std::string name;
    // A function rather than an object: the cases are built when the tests are registered, while
    // the engine objects should be made inside the running test.
    std::function<Ref*()> params;
    std::string wire;
};

// ctest -V shows the case, not the struct's bytes.
void PrintTo(const SendCase& c, std::ostream* os) { *os << c.what; }

class SendTest : public BridgeTest, public ::testing::WithParamInterface<SendCase> {};

TEST_P(SendTest, sends_exactly_this_text) {
    installRecordingHost();
    const SendCase& c = GetParam();
    // A case given nullptr holds an empty function, which tests as false and sends no parameters.
    SendMessageWithParams(c.name, c.params ? c.params() : nullptr);
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0], c.wire);
    EXPECT_EQ(events("send"), std::vector<std::string>{c.wire});
}

INSTANTIATE_TEST_SUITE_P(
    Bridge, SendTest,
    ::testing::Values(
        SendCase{"banner", "loadAdMobBanner", nullptr, R"({"calling_method_name":"loadAdMobBanner"})"},
        SendCase{"interstitial", "loadAdMobInterstitial",
                 [] { return dict({{"bundleid", String::create("loadADMob")}}); },
                 R"({"calling_method_name":"loadAdMobInterstitial","calling_method_params":{"bundleid":"loadADMob"}})"},
        SendCase{"basic plane", "caf\xc3\xa9", nullptr, R"({"calling_method_name":"caf\u00E9"})"},
        SendCase{"key outside ASCII", "x", [] { return dict({{"\xe4\xb8\xad", String::create("v")}}); },
                 R"({"calling_method_name":"x","calling_method_params":{"\u4E2D":"v"}})"},
        SendCase{"surrogate pair", "x",
                 [] { return dict({{"t", String::create("\xf0\x9f\x98\x80")}}); },
                 R"({"calling_method_name":"x","calling_method_params":{"t":"\uD83D\uDE00"}})"},
        SendCase{"NUL kept", "x", [] { return dict({{"t", String::create(std::string("a\0b", 3))}}); },
                 R"({"calling_method_name":"x","calling_method_params":{"t":"a\u0000b"}})"},
        SendCase{"malformed UTF-8 replaced", "x", [] { return dict({{"t", String::create("a\xff" "b")}}); },
                 R"({"calling_method_name":"x","calling_method_params":{"t":"a\uFFFDb"}})"},
        SendCase{"what has no JSON form is left out", "x",
                 [] {
                     // A node is tried both as a list item and as a member. The list shrinks to
                     // ["a"] and the key "n" disappears; neither leaves a null behind.
                     auto* list = Array::create();
                     list->add(String::create("a"));
                     list->add(Node::create());
                     return dict({{"n", Node::create()}, {"l", list}});
                 },
                 R"({"calling_method_name":"x","calling_method_params":{"l":["a"]}})"},
        SendCase{"params of no JSON form leave the key out", "x", [] { return Node::create(); },
                 R"({"calling_method_name":"x"})"}),
    [](const auto& p) { return caseName(p.param.what); });

TEST_F(BridgeTest, an_empty_name_sends_nothing) {
    installRecordingHost();
    // The parameters are valid, so the empty name alone stops the message.
    SendMessageWithParams("", dict({{"a", String::create("b")}}));
    EXPECT_TRUE(sent_.empty());
    EXPECT_TRUE(events("send").empty());
}

// No recording host is installed here. The "send" trace therefore stands for messages that reached
// a host, not for attempts.
TEST_F(BridgeTest, without_a_host_the_message_is_dropped_and_not_traced) {
    SendMessageWithParams("loadAdMobBanner", nullptr);
    EXPECT_TRUE(events("send").empty());
}

struct ConvertCase {
    const char* what;
    const char* json;
    const char* text;  // null: no object
};

void PrintTo(const ConvertCase& c, std::ostream* os) { *os << c.json; }

class ConvertTest : public BridgeTest, public ::testing::WithParamInterface<ConvertCase> {};

TEST_P(ConvertTest, incoming_value_becomes_this_text) {
    json_error_t error;
    // JSON_DECODE_ANY is needed because the cases are bare values; without it jansson accepts only
    // an object or an array at the top.
    json_t* value = json_loads(GetParam().json, JSON_DECODE_ANY, &error);
    ASSERT_NE(value, nullptr) << GetParam().json;
    Ref* object = NDKJson::GetObjectFromJson(value);
    // Released before the result is looked at, so the engine object may not borrow anything from
    // the parsed value.
    json_decref(value);
    if (!GetParam().text) {
        EXPECT_EQ(object, nullptr);
        return;
    }
    auto* text = dynamic_cast<String*>(object);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), GetParam().text);
}

// Reals read as printf's %g writes them: six significant digits, no trailing zeros, and exponent
// form below -4 or from 6 up. The exponent is taken after rounding, so 999999.5 becomes 1e+06 and
// 0.000099999996 becomes 0.0001. The integer 9007199254740993 is 2^53 + 1, which a double cannot
// hold, so integers must not pass through one.
INSTANTIATE_TEST_SUITE_P(
    Bridge, ConvertTest,
    ::testing::Values(ConvertCase{"integer", "1", "1"}, ConvertCase{"negative integer", "-42", "-42"},
                      ConvertCase{"integer past a double", "9007199254740993", "9007199254740993"},
                      ConvertCase{"true", "true", "1"}, ConvertCase{"false", "false", "0"},
                      ConvertCase{"real", "2.5", "2.5"}, ConvertCase{"trailing point dropped", "3.0", "3"},
                      ConvertCase{"zero", "0.0", "0"}, ConvertCase{"negative zero", "-0.0", "-0"},
                      ConvertCase{"exponent minus 4 is fixed", "0.0001", "0.0001"},
                      ConvertCase{"rounds up to exponent minus 4", "0.000099999996", "0.0001"},
                      ConvertCase{"exponent minus 5 is exponent form", "0.00001", "1e-05"},
                      ConvertCase{"six digits below exponent minus 4", "0.0000999999", "9.99999e-05"},
                      ConvertCase{"exponent 5 is fixed", "123456.0", "123456"},
                      ConvertCase{"exponent 6 is exponent form", "1234567.0", "1.23457e+06"},
                      ConvertCase{"rounds up to exponent 6", "999999.5", "1e+06"},
                      ConvertCase{"large exponent", "1e300", "1e+300"},
                      ConvertCase{"six significant digits", "-0.333333333", "-0.333333"},
                      ConvertCase{"escapes and a surrogate pair", "\"\\u00e9\\ud83d\\ude00\"", "\xc3\xa9\xf0\x9f\x98\x80"},
                      ConvertCase{"null", "null", nullptr}),
    [](const auto& p) { return caseName(p.param.what); });

TEST_F(BridgeTest, an_object_keeps_its_members_and_leaves_nulls_out) {
    json_t* value = json_loads(R"({"a":1,"b":true,"c":2.5,"d":null,"e":[1,null,"x"]})", 0, nullptr);
    auto* d = dynamic_cast<Dictionary*>(NDKJson::GetObjectFromJson(value));
    json_decref(value);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->textFor("a"), "1");
    EXPECT_EQ(d->textFor("b"), "1");
    EXPECT_EQ(d->textFor("c"), "2.5");
    EXPECT_EQ(d->get("d"), nullptr);
    auto* e = dynamic_cast<Array*>(d->get("e"));
    ASSERT_NE(e, nullptr);
    // The null between 1 and "x" is dropped and closes up, which puts "x" at index 1.
    ASSERT_EQ(e->count(), 2u);
    EXPECT_EQ(dynamic_cast<String*>(e->at(1))->text(), "x");
    // a, b, c and e. The count shows that "d" is truly absent, where get() alone could not tell a
    // missing key from a stored null.
    EXPECT_EQ(d->count(), 4u);
}

}  // namespace

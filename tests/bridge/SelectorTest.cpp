// Incoming messages: which selector answers, when, and with what.
#include "BridgeFixture.h"
#include "engine/core/graph/Layer.h"
#include "engine/core/graph/Node.h"
#include "engine/core/base/Values.h"

using namespace engine;

namespace {

// Registers selectors with NDKHelper, hands JSON text to HandleIncomingMessageText and steps
// frames to see which selector ran, on which node and with which parameters. A message is matched
// by name against NDKHelper::selectorList in list order, and the match runs as an action on its
// target, so a test has to step a frame before it looks at calls_. Selectors made by noting() fill
// calls_, senders_ and params_ together, so one index means the same call in all three. The last
// tests cover how removal changes the list, and with it who answers.
class SelectorTest : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        scene_ = Scene::create();
        Director::instance().runWithScene(scene_);
        // The reference to the pointer lets the loop fill the array's own slots. The nodes join
        // the running scene so that frames() steps their actions.
        for (auto*& n : nodes_) {
            n = Node::create();
            scene_->addChild(n);
        }
    }
    // A selector that notes who was called (by label) and with what.
    SEL_CallFuncND noting(const std::string& label) {
        // Captures the fixture itself, so such a selector must not run after the test has ended;
        // the label is copied.
        return [this, label](Node* sender, Ref* params) {
            calls_.push_back(label);
            senders_.push_back(sender);
            // The RefPtr keeps the parameters alive for checks made after later frames. A call
            // without parameters is stored as a null entry, which keeps the three lists in step.
            params_.emplace_back(params);
        };
    }
    // Names in list order, the order that decides which entry answers.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& n : NDKHelper::selectorList) out.push_back(n.getName());
        return out;
    }

    Scene* scene_ = nullptr;
    Node* nodes_[3] = {};
    std::vector<std::string> calls_;
    std::vector<Node*> senders_;
    std::vector<RefPtr<Ref>> params_;
};

TEST_F(SelectorTest, the_first_registered_name_wins_and_runs_on_its_target_a_frame_later) {
    NDKHelper::AddSelector("g", "hello", noting("first"), nodes_[0]);
    NDKHelper::AddSelector("g", "hello", noting("second"), nodes_[1]);
    HandleIncomingMessageText(R"({"calling_method_name":"hello","calling_method_params":{"k":"v"}})");
    EXPECT_TRUE(calls_.empty()) << "the call is an action, not a direct call";
    frames(1);
    ASSERT_EQ(calls_, std::vector<std::string>{"first"});
    EXPECT_EQ(senders_[0], nodes_[0]);
    auto* d = dynamic_cast<Dictionary*>(params_[0].get());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->textFor("k"), "v");
    // The trace holds the text as it arrived, not a version rebuilt from the parsed values.
    EXPECT_EQ(events("receive"), std::vector<std::string>{R"({"calling_method_name":"hello","calling_method_params":{"k":"v"}})"});
}

TEST_F(SelectorTest, parameters_outlive_the_frame_the_message_arrived_in) {
    NDKHelper::AddSelector("g", "hello", noting("a"), nodes_[0]);
    // As a host does it: queued to the engine's thread, the start of a frame
    // whose end releases the frame's objects before the selector runs.
    Director::instance().performInEngineThread(
        [] { HandleIncomingMessageText(R"({"calling_method_name":"hello","calling_method_params":["x"]})"); });
    // The first frame handles the queued message and, at its end, releases that frame's objects;
    // the second runs the selector. The pending call must therefore hold the parameters itself.
    frames(2);
    ASSERT_EQ(calls_.size(), 1u);
    auto* list = dynamic_cast<Array*>(params_[0].get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(dynamic_cast<String*>(list->at(0))->text(), "x");
}

TEST_F(SelectorTest, a_paused_target_waits_and_a_stopped_one_loses_the_call) {
    NDKHelper::AddSelector("g", "p", noting("paused"), nodes_[0]);
    NDKHelper::AddSelector("g", "s", noting("stopped"), nodes_[1]);
    // Paused before the message arrives, so the call is queued on a node that is already waiting.
    nodes_[0]->pause();
    HandleIncomingMessageText(R"({"calling_method_name":"p"})");
    HandleIncomingMessageText(R"({"calling_method_name":"s"})");
    // Drops the call that is already pending on this node; its selector stays registered.
    nodes_[1]->stopAllActions();
    // Three frames, where one is enough for a running target, show that the calls are held back
    // and not just late.
    frames(3);
    EXPECT_TRUE(calls_.empty());
    nodes_[0]->resume();
    frames(1);
    EXPECT_EQ(calls_, std::vector<std::string>{"paused"});
    // A message without parameters reaches the selector as a null pointer.
    EXPECT_EQ(params_[0].get(), nullptr);
}

// An engine object as a short text: {k:v,...}, [a,...], 'text', or - for none.
std::string shape(Ref* object) {
    if (!object) return "-";
    if (auto* d = dynamic_cast<Dictionary*>(object)) {
        std::string out = "{";
        // A comma goes in once something follows the opening brace. Members appear in the order of
        // items(): a message with "o" before "e" is expected as {e:{},o:{...}}.
        for (const auto& [key, value] : d->items()) out += (out.size() > 1 ? "," : "") + key + ":" + shape(value.get());
        return out + "}";
    }
    if (auto* a = dynamic_cast<Array*>(object)) {
        std::string out = "[";
        for (const auto& item : a->items()) out += (out.size() > 1 ? "," : "") + shape(item.get());
        return out + "]";
    }
    if (auto* t = dynamic_cast<String*>(object)) return "'" + t->text() + "'";
    return "?";
}

struct ArrivalCase {
    const char* what;
    const char* params;  // the JSON after "calling_method_params":, or null for none
    const char* arrives;
};

void PrintTo(const ArrivalCase& c, std::ostream* os) { *os << c.what; }

class ArrivalTest : public SelectorTest, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(ArrivalTest, the_selector_receives_the_converted_parameters) {
    NDKHelper::AddSelector("g", "hello", noting("a"), nodes_[0]);
    const ArrivalCase& c = GetParam();
    std::string text = R"({"calling_method_name":"hello")";
    // A null pointer leaves the key out, while the text "null" sends the key with a JSON null.
    // Both are expected to arrive as no object.
    if (c.params) text += std::string(R"(,"calling_method_params":)") + c.params;
    HandleIncomingMessageText(text + "}");
    frames(1);
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(shape(params_[0].get()), c.arrives);
}

// Numbers and booleans arrive as texts, with true as '1' and false as '0'. Nulls vanish from
// objects and arrays, yet an array that held nothing else stays as an empty one:
// [null,false,[null],-7] becomes ['0',[],'-7'].
INSTANTIATE_TEST_SUITE_P(
    Bridge, ArrivalTest,
    ::testing::Values(ArrivalCase{"integer true real and null members", R"({"a":1,"b":true,"c":2.5,"d":null})",
                                  "{a:'1',b:'1',c:'2.5'}"},
                      ArrivalCase{"no parameters", nullptr, "-"}, ArrivalCase{"null parameters", "null", "-"},
                      ArrivalCase{"a bare text", R"("x")", "'x'"},
                      ArrivalCase{"nulls left out of arrays", "[null,false,[null],-7]", "['0',[],'-7']"},
                      ArrivalCase{"nested objects", R"({"o":{"p":{"q":0.5}},"e":{}})", "{e:{},o:{p:{q:'0.5'}}}"},
                      ArrivalCase{"the last of two equal keys", R"({"k":"first","k":"last"})", "{k:'last'}"}),
    [](const auto& p) { return caseName(p.param.what); });

struct IgnoredCase {
    const char* what;
    const char* text;
};

void PrintTo(const IgnoredCase& c, std::ostream* os) { *os << c.what; }

class IgnoredTest : public SelectorTest, public ::testing::WithParamInterface<IgnoredCase> {};

TEST_P(IgnoredTest, reaches_no_selector) {
    NDKHelper::AddSelector("g", "hello", noting("a"), nodes_[0]);
    // Registered under "1" so that the number name 1 would find a selector if it were turned into
    // text first.
    NDKHelper::AddSelector("g", "1", noting("b"), nodes_[1]);
    ::testing::internal::CaptureStderr();
    HandleIncomingMessageText(GetParam().text);
    const std::string err = ::testing::internal::GetCapturedStderr();
    frames(2);
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(err, "") << "only text that is not JSON is reported";
}

// The first differs from the registered "hello" in case alone. All five are valid JSON, so they
// pass without an error line.
INSTANTIATE_TEST_SUITE_P(Bridge, IgnoredTest,
                         ::testing::Values(IgnoredCase{"unregistered", R"({"calling_method_name":"Hello"})"},
                                           IgnoredCase{"no name", R"({"calling_method_params":{}})"},
                                           IgnoredCase{"number name", R"({"calling_method_name":1})"},
                                           IgnoredCase{"null name", R"({"calling_method_name":null})"},
                                           IgnoredCase{"not an object", R"(["hello"])"}),
                         [](const auto& p) { return caseName(p.param.what); });

TEST_F(SelectorTest, text_that_is_not_json_gives_one_error_line_and_nothing_else) {
    NDKHelper::AddSelector("g", "hello", noting("a"), nodes_[0]);
    // An object cut short, a bare word, and a whole object with more behind it. The last has 31
    // characters, then a NUL and an x; the length 33 is spelled out because the string would
    // otherwise end at the NUL.
    for (const std::string& text : {std::string("{\"calling_method_name\":\"hello\""), std::string("\n\nnope"),
                                   std::string("{\"calling_method_name\":\"hello\"}\0x", 33)}) {
        ::testing::internal::CaptureStderr();
        HandleIncomingMessageText(text);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.rfind("error: on line ", 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(err.back(), '\n');
    }
    ::testing::internal::CaptureStderr();
    HandleIncomingMessageText("\n\nnope");
    EXPECT_EQ(::testing::internal::GetCapturedStderr().rfind("error: on line 3: ", 0), 0u);
    frames(2);
    EXPECT_TRUE(calls_.empty());
    // Three texts from the loop and the one after it.
    EXPECT_EQ(events("receive").size(), 4u) << "every text is traced before it is parsed";
}

TEST_F(SelectorTest, removing_by_group_keeps_the_others_and_a_missing_group_changes_nothing) {
    NDKHelper::AddSelector("a", "one", noting("1"), nodes_[0]);
    NDKHelper::AddSelector("b", "two", noting("2"), nodes_[1]);
    NDKHelper::AddSelector("a", "three", noting("3"), nodes_[2]);
    NDKHelper::RemoveSelectorsInGroup("nobody");
    // Group names are compared with case, so "A" does not touch the entries of "a".
    NDKHelper::RemoveSelectorsInGroup("A");
    EXPECT_EQ(names(), (std::vector<std::string>{"one", "two", "three"}));
    NDKHelper::RemoveSelectorsInGroup("a");
    EXPECT_EQ(names(), std::vector<std::string>{"two"});
}

TEST_F(SelectorTest, removing_one_targets_entries_of_a_group_keeps_the_order_so_the_first_still_answers) {
    // Stands at index 0, so its removal leaves the hole in front of the three "hello" entries.
    NDKHelper::AddSelector("g", "bye", noting("leaving"), nodes_[1]);
    NDKHelper::AddSelector("g", "hello", noting("first"), nodes_[0]);
    NDKHelper::AddSelector("other", "hello", noting("other group"), nodes_[1]);
    NDKHelper::AddSelector("g", "hello", noting("last"), nodes_[2]);
    // Filling the hole with the last entry would put "last" in front.
    NDKHelper::RemoveSelectorsInGroupForTarget("g", nodes_[1]);
    ASSERT_EQ(names(), (std::vector<std::string>{"hello", "hello", "hello"}));
    EXPECT_EQ(NDKHelper::selectorList[0].getTarget(), nodes_[0]);
    // This entry has the same target as the removed one but another group; both must match for an
    // entry to go.
    EXPECT_EQ(NDKHelper::selectorList[1].getGroup(), "other");
    EXPECT_EQ(NDKHelper::selectorList[2].getTarget(), nodes_[2]);

    HandleIncomingMessageText(R"({"calling_method_name":"hello"})");
    frames(1);
    EXPECT_EQ(calls_, std::vector<std::string>{"first"});

    // With "first" gone, the next "hello" in the list takes over. The call after it names an
    // unknown group and removes nothing, though its node has an entry.
    NDKHelper::RemoveSelectorsInGroupForTarget("g", nodes_[0]);
    NDKHelper::RemoveSelectorsInGroupForTarget("nobody", nodes_[2]);
    HandleIncomingMessageText(R"({"calling_method_name":"hello"})");
    frames(1);
    EXPECT_EQ(calls_, (std::vector<std::string>{"first", "other group"}));
}

// Unlike removal by group, this does not keep the order, so it can change which of several equal
// names answers. From a, b, c, d, removing index 1 gives a, d, c; removing the last index just
// shortens the list, and an index past the end is ignored.
TEST_F(SelectorTest, removing_at_an_index_moves_the_last_entry_into_the_hole) {
    for (const char* n : {"a", "b", "c", "d"}) NDKHelper::AddSelector("g", n, noting(n), nodes_[0]);
    NDKHelper::RemoveAtIndex(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "d", "c"}));
    NDKHelper::RemoveAtIndex(2);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "d"}));
    NDKHelper::RemoveAtIndex(7);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "d"}));
    // The moved entry must bring its group and target along, not just its name.
    const NDKCallbackNode& kept = NDKHelper::selectorList[1];
    EXPECT_EQ(kept.getGroup(), "g");
    EXPECT_EQ(kept.getTarget(), nodes_[0]);
}

}  // namespace

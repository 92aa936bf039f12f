// The host's messages from any thread: on the engine's thread they are
// handled as they come; from elsewhere they wait for the engine's next frame,
// and either way they are handled in the order the host sent them.
#include <thread>

#include "BridgeFixture.h"
#include "engine/core/graph/Layer.h"
#include "engine/core/graph/Node.h"

using namespace engine;

namespace {

class IncomingThreadTest : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        scene_ = Scene::create();
        Director::instance().runWithScene(scene_);
        NDKHelper::AddSelector(
            "Test", "note",
            [this](Node*, Ref* params) {
                auto* dict = dynamic_cast<Dictionary*>(params);
                auto* n = dict ? dynamic_cast<String*>(dict->get("n")) : nullptr;
                heard_.push_back(n ? n->text() : "?");
            },
            scene_);
    }
    static std::string note(int n) {
        return R"({"calling_method_name":"note","calling_method_params":{"n":")" + std::to_string(n) + "\"}}";
    }
    static void fromAnotherThread(const std::function<void()>& work) {
        std::thread other(work);
        other.join();
    }
    Scene* scene_ = nullptr;
    std::vector<std::string> heard_;
};

TEST_F(IncomingThreadTest, on_the_engine_thread_a_message_is_received_at_once_and_heard_the_next_frame) {
    frames(1);  // this thread has stepped the engine: it is the engine's thread
    PostIncomingMessageText(note(1));
    EXPECT_EQ(events("receive"), std::vector<std::string>{note(1)}) << "before any further frame";
    EXPECT_TRUE(heard_.empty());
    frames(1);
    EXPECT_EQ(heard_, std::vector<std::string>{"1"});
}

TEST_F(IncomingThreadTest, from_another_thread_a_message_waits_for_the_next_frame) {
    frames(1);
    fromAnotherThread([] { PostIncomingMessageText(note(1)); });
    EXPECT_TRUE(events("receive").empty()) << "nothing is touched off the engine's thread";
    frames(1);
    EXPECT_EQ(events("receive"), std::vector<std::string>{note(1)});
    frames(1);
    EXPECT_EQ(heard_, std::vector<std::string>{"1"});
}

TEST_F(IncomingThreadTest, before_the_first_frame_no_thread_is_the_engines_and_messages_wait) {
    PostIncomingMessageText(note(1));
    EXPECT_TRUE(events("receive").empty());
    frames(2);
    EXPECT_EQ(heard_, std::vector<std::string>{"1"});
}

TEST_F(IncomingThreadTest, messages_keep_the_hosts_order_across_threads) {
    frames(1);
    // Many from a second thread, then one from the engine's own thread
    // while those still wait: it goes behind them, not before.
    fromAnotherThread([] {
        for (int n = 1; n <= 50; ++n) PostIncomingMessageText(note(n));
    });
    PostIncomingMessageText(note(51));
    fromAnotherThread([] { PostIncomingMessageText(note(52)); });
    frames(3);
    std::vector<std::string> expected;
    for (int n = 1; n <= 52; ++n) expected.push_back(std::to_string(n));
    EXPECT_EQ(heard_, expected);
    // Once nothing waits, the engine's thread is served at once again.
    PostIncomingMessageText(note(53));
    EXPECT_EQ(events("receive").back(), note(53));
}

TEST_F(IncomingThreadTest, a_reset_engine_drops_what_was_waiting_and_serves_the_engine_thread_at_once_again) {
    frames(1);
    fromAnotherThread([] { PostIncomingMessageText(note(1)); });
    NDKHelper::RemoveSelectorsInGroup("Test");
    Director::instance().reset();
    Director::instance().runWithScene(Scene::create());
    frames(1);
    EXPECT_TRUE(events("receive").empty());
    PostIncomingMessageText(note(2));
    EXPECT_EQ(events("receive"), std::vector<std::string>{note(2)});
}

}  // namespace

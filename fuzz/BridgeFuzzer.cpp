// Fuzzes what a host can hand the game's native entry: the text goes the
// whole way a phone's text goes (parse, find the selector, convert the
// parameters, run the selector as an action on the engine's thread), into a
// scene with the real advert overlay and a few selectors of our own.
//
// One input is up to kMaxMessages host texts separated by the byte 0x1E,
// each delivered between two frames, as a host queues them to the engine's
// thread. Besides crashes and sanitizer reports, it stops on a broken
// promise of the bridge:
//   - the first registered entry of a name is the one that runs, on its own
//     target, with the target as sender;
//   - what the game sends is compact pure ASCII that reads back as sent,
//     and echoed parameters come back equal to what the selector was given;
//   - at most one advert answer is registered, and the arrows are locked
//     exactly while the overlay is up;
//   - once every scene is gone, no selector is left pointing at one.
// Needs: clang with libFuzzer, AddressSanitizer and UBSan (fuzz/run.sh).
#include <jansson.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/HostNames.h"
#include "bridge/NDKHelper.h"
#include "bridge/HostMessages.h"
#include "bridge/NDKJson.h"
#include "engine/backends/headless/Headless.h"
#include "engine/core/director/Director.h"
#include "engine/core/services/FileUtils.h"
#include "engine/core/graph/Menu.h"
#include "engine/core/base/Values.h"
#include "engine/native/NativeCall.h"
#include "toolkit/SceneFactory.h"
#include "toolkit/loadAd.h"

using namespace engine;

namespace {

constexpr char kSeparator = '\x1e';
constexpr std::size_t kMaxMessages = 8;
constexpr const char* kGroup = "FuzzSelectors";
// The advert request exactly as it must cross the wire.
const std::string kAdRequest = std::string(R"({"calling_method_name":")") +
                               host_message::kLoadAdMobInterstitial.name + R"(","calling_method_params":{"bundleid":")" +
                               host_message::kInterstitialBundleId + R"("}})";

[[noreturn]] void broken(const char* promise) {
    std::fprintf(stderr, "bridge fuzzer: broken promise: %s\n", promise);
    std::abort();
}

void require(bool ok, const char* promise) {
    if (!ok) broken(promise);
}

struct JsonDeleter {
    void operator()(json_t* v) const { json_decref(v); }
};
using JsonPtr = std::unique_ptr<json_t, JsonDeleter>;

// The selector list as it stood when the message in flight was delivered:
// the entry that must answer a name is the first of that name here.
std::vector<std::pair<std::string, Node*>> delivered;
// The parameters the echo selector last sent back, in JSON form.
JsonPtr echoExpected;
bool echoPending = false;

void checkFirstMatch(const std::string& name, Node* sender, Node* target) {
    require(sender == target, "a selector is called with its target as sender");
    for (const auto& [n, t] : delivered) {
        if (n != name) continue;
        require(t == target, "the first entry of a name is the one that runs");
        return;
    }
    broken("a selector runs only for a name it was registered under");
}

// The text path the host sees: every message is checked as it leaves.
void hostReceives(const std::string& text) {
    // ASCII only, and no raw control character, which JSON forbids (DEL is
    // plain ASCII to JSON and may stand as it is).
    for (unsigned char c : text) require(c >= 0x20 && c < 0x80, "outgoing text is pure ASCII");
    json_error_t error;
    JsonPtr root(json_loadb(text.data(), text.size(), JSON_ALLOW_NUL, &error));
    require(root && json_is_object(root.get()), "outgoing text is a JSON object");
    // Compact: written again the same way, it comes out byte for byte the same.
    char* again = json_dumps(root.get(), JSON_COMPACT | JSON_ENSURE_ASCII);
    const bool same = again && text == again;
    std::free(again);
    require(same, "outgoing text is compact");
    const char* name = json_string_value(json_object_get(root.get(), kMethodNameKey));
    require(name != nullptr, "outgoing text names its message");
    const std::string method = name;
    if (method == host_message::kLoadAdMobInterstitial.name) {
        require(text == kAdRequest, "the advert request is sent exactly");
    } else if (method == "echoed") {
        require(echoPending, "an echo is sent only by the echo selector");
        echoPending = false;
        json_t* params = json_object_get(root.get(), kMethodParamsKey);
        if (!echoExpected) require(params == nullptr, "no parameters, no parameter key");
        else require(params && json_equal(params, echoExpected.get()), "parameters cross the wire unchanged");
    } else {
        broken("only known messages are sent");
    }
}

// A scene as the game's scenes are: the advert overlay over an arrow menu,
// and our selectors, each on a node of its own so that who answered shows.
class FuzzScene : public loadAd {
public:
    static FuzzScene* create() { return makeSceneLayer<FuzzScene>(); }
    static Scene* createScene() { return makeScene<FuzzScene>(); }

    ~FuzzScene() override {
        // A good registrant: its entries go with it.
        for (Node* mine : targets_) NDKHelper::RemoveSelectorsInGroupForTarget(kGroup, mine);
    }

    bool init() override {
        if (!loadAd::init()) return false;
        auto* arrow = MenuItemImage::create("next_btn.png", "next_btn.png", [](Ref*) {});
        arrows_ = Menu::create({arrow});
        addChild(arrows_, 2);
        loadInterAd(this, arrows_);

        add("echo", [](Ref* params) {
            // The parameters once more through both conversions: what came
            // from JSON must go back to JSON and return unchanged.
            JsonPtr once(NDKJson::GetJsonFromObject(params));
            JsonPtr twice(NDKJson::GetJsonFromObject(NDKJson::GetObjectFromJson(once.get())));
            require(!once == !twice && (!once || json_equal(once.get(), twice.get())),
                    "converting parameters back and forth changes nothing");
            echoExpected = std::move(once);
            echoPending = true;
            SendMessageWithParams("echoed", params);
            require(!echoPending, "the host receives the echo at once");
        });
        // A second entry of the same name: it answers only once the first is gone.
        add("echo", [](Ref*) {});
        add("forget", [](Ref* params) { NDKHelper::RemoveSelectorsInGroup(textOf(params, "group")); });
        add("removeAt", [](Ref* params) {
            NDKHelper::RemoveAtIndex(static_cast<std::size_t>(std::strtoull(textOf(params, "i").c_str(), nullptr, 10)));
        });
        add("add", [this](Ref* params) { add(textOf(params, "name"), [](Ref*) {}); });
        add("nextScene", [](Ref*) { Director::instance().replaceScene(FuzzScene::createScene()); });
        return true;
    }

    void checkOverlay() const {
        require(arrows_->isEnabled() == (overlayPicture() == nullptr), "the arrows are locked exactly while the overlay is up");
    }

private:
    static std::string textOf(Ref* params, const std::string& key) {
        auto* dict = dynamic_cast<Dictionary*>(params);
        return dict ? dict->textFor(key) : std::string();
    }

    void add(const std::string& name, std::function<void(Ref*)> effect) {
        Node* target = Node::create();
        addChild(target);
        targets_.push_back(target);
        NDKHelper::AddSelector(kGroup, name, [name, target, effect](Node* sender, Ref* params) {
            checkFirstMatch(name, sender, target);
            effect(params);
        }, target);
    }

    Menu* arrows_ = nullptr;
    std::vector<Node*> targets_;
};

void checkBetweenFrames() {
    std::size_t answers = 0;
    for (const auto& entry : NDKHelper::selectorList) answers += entry.getGroup() == host_message::kReturnFromAD.group;
    require(answers <= 1, "at most one advert answer is registered");
    if (auto* scene = Director::instance().getCurrentGameScene())
        if (!scene->getChildren().empty())
            if (auto* layer = dynamic_cast<FuzzScene*>(scene->getChildren().at(0))) layer->checkOverlay();
}

void deliver(std::string_view text) {
    delivered.clear();
    for (const auto& entry : NDKHelper::selectorList) delivered.emplace_back(entry.getName(), entry.getTarget());
    HandleIncomingMessageText(std::string(text));
    headless::Clock::stepFrames(1);
    checkBetweenFrames();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // No pictures: a missing file is logged once and drawn as nothing, which
    // keeps every run on the bridge instead of in the PNG decoder.
    FileUtils::instance().setSearchPaths({});
    native::DesktopRegistry::instance().registerMethod(kHostClass, kHostMethod, kHostMethodSignature, hostReceives);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Director::instance().reset();
    NDKHelper::selectorList.clear();
    Director::instance().runWithScene(FuzzScene::createScene());
    headless::Clock::stepFrames(1);
    checkBetweenFrames();

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    for (std::size_t n = 0; n < kMaxMessages && start <= input.size(); ++n) {
        std::size_t end = input.find(kSeparator, start);
        if (end == std::string_view::npos) end = input.size();
        deliver(input.substr(start, end - start));
        start = end + 1;
    }
    headless::Clock::stepFrames(2);
    checkBetweenFrames();

    Director::instance().reset();
    require(NDKHelper::selectorList.empty(), "no selector outlives the scene that registered it");
    return 0;
}

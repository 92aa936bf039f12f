/*
 * Builds panels over a scene: a shared base with shade, card and close button, a gate that asks a
 * sum, and a corner with sound switches and a link. Both panels run the base init first, since it
 * makes the menu that addButton fills. Presses pass through addButton's wrapper, which drops them
 * once close() has set closing_. The switches hold no copy of the muted state; they read it from
 * Settings each time.
 */
#include "toolkit/GrownUps.h"

#include <algorithm>
#include <string>

#include "engine/core/actions/Action.h"
#include "engine/core/director/Director.h"
#include "engine/core/services/Settings.h"
#include "engine/core/graph/Sprite.h"
#include "engine/core/base/Trace.h"
#include "toolkit/Music.h"
#include "toolkit/Placed.h"
#include "toolkit/SceneSwitch.h"

using namespace engine;

namespace {

// The panel: a shade over the scene, the card, and the close button on the card's corner.
constexpr Placed kShade{"grownUps/shade.png", {320, 480}};
constexpr Placed kCard{"grownUps/card.png", {320, 470}};
constexpr Placed kClose{"grownUps/buttons/close.png", {556, 726}};

// The gate: the sum in a row of figures, the three answers under it.
constexpr const char* kDigitFolder = "grownUps/digits/";
constexpr const char* kPlus = "grownUps/digits/plus.png";
constexpr const char* kEquals = "grownUps/digits/equals.png";
constexpr const char* kWhat = "grownUps/digits/what.png";
constexpr float kQuestionY = 580;
constexpr float kFigureStep = 40;  // a figure's place in a number: a little narrower than its picture
constexpr float kSymbolGap = 14;   // around the signs
constexpr const char* kAnswer = "grownUps/buttons/answer.png";
constexpr Vec2 kAnswerAt[3]{{170, 350}, {320, 350}, {470, 350}};
constexpr float kAnswerFigureScale = 0.8f;

// The corner: the switches in a row, the link under them.
constexpr float kSwitchY = 560;
constexpr float kSwitchStep = 170;
constexpr Placed kMoreFun{"mainMenu/more_fun.png", {320, 330}};

void logGate(const std::string& text) { log("grown-ups' gate: " + text); }

std::string digitPicture(char digit) { return std::string(kDigitFolder) + digit + ".png"; }

// A whole number as a row of figure pictures, centred on its own middle; the
// node's tag is the number, for anyone reading the tree.
Node* numberNode(int value) {
    // The gate's sums run from 23 to 87 and its answers from 13 to 97, so digitPicture never gets
    // a minus sign.
    const std::string figures = std::to_string(value);
    auto* number = Node::create();
    number->setTag(value);
    float height = 0;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        auto* figure = Sprite::create(digitPicture(figures[i]));
        height = std::max(height, figure->getContentSize().height);
        number->addChild(figure);
    }
    // The height is that of the tallest figure, known only after the first loop, so placing the
    // figures takes a second one. Two figures make a width of 80, with centres at 20 and 60.
    number->setContentSize({kFigureStep * static_cast<float>(figures.size()), height});
    for (std::size_t i = 0; i < figures.size(); ++i)
        number->getChildren()[i]->setPosition(kFigureStep * (static_cast<float>(i) + 0.5f), height / 2);
    return number;
}

}  // namespace

// ---- the panel ---------------------------------------------------------------

bool GrownUpPanel::init() {
    if (!Layer::init()) return false;
    // Layers from the back: shade 0, card 1, the gate's figures 2, the menu with its buttons 3.
    place(this, kShade, 0);
    place(this, kCard, 1);
    menu_ = Menu::create({});
    // With the menu at the origin, button positions are the panel's own coordinates.
    menu_->setPosition(0, 0);
    addChild(menu_, 3);
    auto* closeButton = addButton(kClose.picture, kClose.at, [this] {
        logGate("closed");
        close();
    });
    // The way out shows itself to a child who opened this by chance.
    closeButton->runAction(
        act::forever(act::sequence({act::scaleTo(0.6, 1.12f), act::scaleTo(0.6, 1.0f), act::wait(0.8)})));
    addTouchListener(true);
    return true;
}

bool GrownUpPanel::onTouchBegan(Touch*, Event*) { return !closing_; }

void GrownUpPanel::close() {
    // A second call must not queue a second removal.
    if (closing_) return;
    closing_ = true;
    setVisible(false);
    menu_->setEnabled(false);
    // Not now: the press that closes it is still being handled by its own button.
    runAction(act::call([this] { removeFromParent(); }));
}

MenuItemImage* GrownUpPanel::addButton(const char* picture, Vec2 at, std::function<void()> pressed) {
    auto* button = MenuItemImage::create(picture, picture, [this, pressed = std::move(pressed)](Ref*) {
        if (closing_) return;
        Music().playEffect(kClickSound);
        pressed();
    });
    button->setPosition(at);
    menu_->addChild(button);
    return button;
}

// ---- the gate ----------------------------------------------------------------

GrownUpGate* GrownUpGate::create(std::function<void()> passed) {
    return createAutoreleased<GrownUpGate>(std::move(passed));
}

bool GrownUpGate::init(std::function<void()> passed) {
    if (!GrownUpPanel::init()) return false;
    passed_ = std::move(passed);
    question_ = makeGateQuestion(Director::instance().random());
    logGate(question_.logLine());

    // "27 + 16 = ?", centred on the card.
    std::vector<Node*> row{numberNode(question_.left), Sprite::create(kPlus), numberNode(question_.right),
                           Sprite::create(kEquals), Sprite::create(kWhat)};
    float width = 0;
    for (Node* piece : row) width += piece->getContentSize().width + kSymbolGap;
    // The loop above counted a gap after the last piece too, so one is taken off. With numbers 80
    // wide and, say, signs 30 wide, width is 250 + 70 = 320, the row is 306 and starts at x = 167;
    // the first centre is then 207.
    float x = 320 - (width - kSymbolGap) / 2;
    for (Node* piece : row) {
        const float w = piece->getContentSize().width + kSymbolGap;
        piece->setPosition(x + (w - kSymbolGap) / 2, kQuestionY);
        addChild(piece, 2);
        x += w;
    }

    for (std::size_t i = 0; i < question_.answers.size(); ++i) {
        // The captured i is the place in question_.answers, which answered() compares with
        // question_.correct.
        auto* button = addButton(kAnswer, kAnswerAt[i], [this, i] { answered(i); });
        button->setTag(question_.answers[i]);
        Node* figures = numberNode(question_.answers[i]);
        figures->setScale(kAnswerFigureScale);
        // The figures are the button's children, so half its size is its middle.
        figures->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
        button->addChild(figures);
        answers_.push_back(button);
    }
    return true;
}

void GrownUpGate::answered(std::size_t index) {
    const bool right = index == question_.correct;
    logGate(right ? "answered right" : "answered wrong");
    // Closing first sets closing_, so no later press can run passed_ again. The removal is only
    // queued here, so the members can still be used on the next line.
    close();
    if (right && passed_) passed_();
}

// ---- the corner --------------------------------------------------------------

const std::vector<CornerSwitch> kCornerSwitches{
    {kMusicMuteKey, "grownUps/buttons/music_on.png", "grownUps/buttons/music_off.png", &Music::setMusicMuted},
    {kEffectsMuteKey, "grownUps/buttons/effects_on.png", "grownUps/buttons/effects_off.png", &Music::setEffectsMuted},
    {kVoiceMuteKey, "grownUps/buttons/voice_on.png", "grownUps/buttons/voice_off.png", &Music::setVoiceMuted},
};

GrownUpsCorner* GrownUpsCorner::create(std::function<void()> moreApps) {
    return createAutoreleased<GrownUpsCorner>(std::move(moreApps));
}

bool GrownUpsCorner::init(std::function<void()> moreApps) {
    if (!GrownUpPanel::init()) return false;
    // Centres the row on x = 320 however many switches there are: three give middle = 1 and x =
    // 150, 320, 490.
    const float middle = (static_cast<float>(kCornerSwitches.size()) - 1) / 2;
    for (std::size_t i = 0; i < kCornerSwitches.size(); ++i) {
        const Vec2 at{320 + (static_cast<float>(i) - middle) * kSwitchStep, kSwitchY};
        switches_.push_back(addButton(kCornerSwitches[i].pictureOn, at, [this, i] { flip(i); }));
        // Each button starts with its "on" picture; this corrects it to the stored state, and must
        // follow the push_back because show() indexes switches_.
        show(i);
    }
    addButton(kMoreFun.picture, kMoreFun.at, [this, moreApps = std::move(moreApps)] {
        close();
        if (moreApps) moreApps();
    });
    return true;
}

void GrownUpsCorner::flip(std::size_t index) {
    const CornerSwitch& row = kCornerSwitches[index];
    // The stored flag means muted, and a key not yet stored counts as false, sound on, so the
    // first press mutes. show() reads the flag again, so the picture depends on the setter having
    // stored it by then.
    row.setMuted(!Settings::instance().getBool(row.key, false));
    show(index);
}

void GrownUpsCorner::show(std::size_t index) {
    const CornerSwitch& row = kCornerSwitches[index];
    const char* picture = Settings::instance().getBool(row.key, false) ? row.pictureOff : row.pictureOn;
    switches_[index]->setImages(picture, picture);
}

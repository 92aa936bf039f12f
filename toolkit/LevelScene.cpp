/*
 * Builds the common frame of a level in init, then runs it through timed actions and button
 * presses. The opening sequence brings the start card down and up and ends in the start cue, which
 * arms tool 1 or calls the level's own start. A pressed tool button goes through buttonHandler,
 * which disarms it and hands over to the level's onToolPressed; the operations further down serve
 * the level from there. The nodes are kept as plain pointers, which operations such as padDown use
 * without a check, so init must come first.
 */
#include "toolkit/LevelScene.h"

#include "toolkit/SceneSwitch.h"

using namespace engine;

namespace {

// Where the frame's pieces stand (design space unless said otherwise).
constexpr Vec2 kPrevArrowAt{565, 160};
constexpr Vec2 kNextArrowAt{565, 50};
constexpr const char* kPrevArrowPicture = "back_btn.png";
constexpr const char* kNextArrowPicture = "next_btn.png";
constexpr int kArrowMenuZ = 2;
constexpr int kBurstZ = 100;
constexpr Vec2 kScreenCentre{320, 480};
constexpr const char* kTaskPadPicture = "scene1/writing Pad/pad.png";
constexpr const char* kTaskBoxPicture = "scene1/writing Pad/2.png";
constexpr const char* kTickPicture = "scene1/writing Pad/1.png";
constexpr Vec2 kTaskPadAway{400, 1376};  // just above the top edge
constexpr Vec2 kTaskPadShown{400, 544};
constexpr int kToolBarZ = 10;
constexpr Vec2 kStartScreenAway{354, 1284};
constexpr Vec2 kStartScreenShown{354, 636};
constexpr float kDesignHeight = 960;
// The start screen is down 0.25 + 1 s after the build, and stays 10 s.
constexpr double kStartScreenDown = 1.25, kStartScreenStays = 10.0;

// Finished tools leave past the right edge.
constexpr float kOffRightX = 800;
// The pulse of an armed button: one throb every 0.6 s.
constexpr float kPulseTime = 0.15f, kPulseUp = 1.25f, kPulseDown = 1.0f;

}  // namespace

const std::array<Vec2, kTaskCount> completionTickPositions{
    {{101, 260}, {101, 208}, {101, 165}, {101, 118}, {101, 74}}};

// The order carries dependencies: loadInterAd is handed the arrow menu, so addArrows precedes it,
// and watchForStalls comes last because its checks read the tool bar and the start card.
bool LevelScene::init() {
    if (!Animations::init()) return false;
    resetState();

    addTouchListener(true);

    addArrows();
    loadInterAd(this, arrowMenu_);
    addCompletionBurst();

    auto* background = Sprite::create(frame_.background);
    background->setPosition(kScreenCentre);
    addChild(background, 0);

    // The pad, the tool buttons and the start card do not exist yet, so a level's buildContent
    // must not use them.
    buildContent();
    addTaskPad();
    addToolBar();
    addStartScreen();
    watchForStalls();
    return true;
}

// A task first waits on its armed tool button, then on whatever the level
// says. No hint comes while the start card is on screen or an advert covers
// the level.
void LevelScene::watchForStalls() {
    std::vector<HintStep> steps = hintSteps();
    // The task and the level's own wait are captured by value, since `step` refers into a vector
    // that is moved away below. A tag with no button, or a button that cannot be pressed now,
    // falls through to the level's wait; an empty wait gives nothing.
    for (HintStep& step : steps)
        step.waits = [this, task = step.task, own = std::move(step.waits)]() -> std::optional<HintAim> {
            MenuItemImage* button = tool(task);
            if (button && button->isEnabled() && button->isVisibleOnScreen() && toolBar_->isEnabled())
                return hint::press(button, "tool " + std::to_string(task));
            return own ? own() : std::nullopt;
        };
    hints_.watch(this, *this, std::move(steps), [this] {
        // Judged by where the card is, not by the clock, so its slides down and up count as well.
        // A lower edge at 960 or higher means it is gone.
        const Rect card = startScreen_->getBoundingBox();
        const bool cardOnScreen = card.origin.y < kDesignHeight && card.origin.y + card.size.height > 0;
        return cardOnScreen || overlayPicture() != nullptr;
    });
    // Asks the engine to call update every frame; without it the hints would never be stepped.
    scheduleUpdate();
}

void LevelScene::update(float dt) { hints_.step(dt); }

void LevelScene::addArrows() {
    // Both arrows share this handler, which tells them apart by comparing the sender with the
    // stored pointers.
    auto handler = [this](Ref* sender) { eventHandler(sender); };
    prevArrow_ = MenuItemImage::create(kPrevArrowPicture, kPrevArrowPicture, handler);
    prevArrow_->setPosition(kPrevArrowAt);
    nextArrow_ = MenuItemImage::create(kNextArrowPicture, kNextArrowPicture, handler);
    nextArrow_->setPosition(kNextArrowAt);
    arrowMenu_ = Menu::create({prevArrow_, nextArrow_});
    arrowMenu_->setPosition(0, 0);
    addChild(arrowMenu_, kArrowMenuZ);
}

void LevelScene::addCompletionBurst() {
    burst_ = ParticleSystem::createExplosion(500);
    burst_->setRadialAccel(-460);
    burst_->setRadialAccelVar(740);
    burst_->setSpeed(250);
    burst_->setSpeedVar(445);
    burst_->setTangentialAccel(-460);
    burst_->setLife(0.8f);
    burst_->setLifeVar(0.85f);
    burst_->setStartSize(40);
    burst_->setStartSizeVar(30);
    burst_->setEndSize(30);
    burst_->setEndSizeVar(30);
    burst_->setPosition(kScreenCentre);
    // Deliberately out of range: the engine clamps each particle's colour.
    burst_->setStartColorVar({100, 105, 0, 1});
    burst_->setStartColor({105, 0, 255, 0.5f});
    burst_->setEndColorVar({105, 0, 255, 0.5f});
    burst_->setBlendAdditive(true);
    // Halted before it joins the scene, so that nothing bursts during the opening; completionCue
    // starts it again for each reward.
    burst_->stopSystem();
    addChild(burst_, kBurstZ);
}

void LevelScene::addTaskPad() {
    taskPad_ = Sprite::create(kTaskPadPicture);
    taskPad_->setPosition(kTaskPadAway);
    addChild(taskPad_, 0);
    // Boxes and ticks are children of the pad and so travel with it. The loop reads kTaskCount
    // points, so a level's tickPositions must hold at least five.
    for (int i = 0; i < kTaskCount; ++i) {
        const Vec2 at = frame_.tickPositions[static_cast<std::size_t>(i)];
        boxes_[i] = Sprite::create(kTaskBoxPicture);
        boxes_[i]->setPosition(at);
        taskPad_->addChild(boxes_[i]);
        ticks_[i] = Sprite::create(kTickPicture);
        ticks_[i]->setPosition(at);
        ticks_[i]->setVisible(false);
        taskPad_->addChild(ticks_[i]);
    }
}

void LevelScene::addToolBar() {
    const int count = static_cast<int>(frame_.toolPositions.size());
    tools_.clear();
    for (int i = 1; i <= count; ++i) {
        // With firstToolPicture 4, tool 3 shows picture 4 + 3 - 1 = 6.
        const std::string picture =
            frame_.toolPrefix + std::to_string(frame_.firstToolPicture + i - 1) + ".png";
        auto* button = MenuItemImage::create(picture, picture, [this](Ref* sender) { buttonHandler(sender); });
        // The tag is the button's index in tools_ plus one; tool() and the level's branches rely
        // on that.
        button->setTag(i);
        button->setEnabled(false);
        button->setPosition(frame_.toolPositions[static_cast<std::size_t>(i - 1)]);
        if (frame_.toolsHidden) button->setVisible(false);
        tools_.push_back(button);
    }
    toolBar_ = Menu::createWithArray(tools_);
    toolBar_->setPosition(0, 0);
    addChild(toolBar_, kToolBarZ);
}

// A call step only starts the card's move and ends at once, so the waits overlap the moves. The
// drop runs from 0.25 to 1.25 s, the rise from 10.25 to 11.25 s, and the start cue comes as the
// rise ends.
void LevelScene::addStartScreen() {
    startScreen_ = Sprite::create(frame_.startScreen);
    startScreen_->setPosition(kStartScreenAway);
    addChild(startScreen_, frame_.startScreenZ);
    runOnLayer({
        act::wait(0.25),
        act::call([this] { startScreen_->runAction(act::bounceInOut(act::moveTo(1.0, kStartScreenShown))); }),
        act::wait(10.0),
        act::call([this] { startScreen_->runAction(act::bounceIn(act::moveTo(1.0, kStartScreenAway))); }),
        act::wait(1.0),
        act::call([this] { runStartCue(); }),
    });
    // Read out once it has come down, for a child who cannot read it.
    runOnLayer({act::wait(kStartScreenDown), act::call([this] { readStartScreen(kStartScreenStays); })});
}

// Under an advert the child neither sees the card nor should hear it over
// the advert's own sound: the card is read once the overlay is down, if it
// is still there to be looked at by then.
void LevelScene::readStartScreen(double stillShown) {
    if (!overlayPicture()) {
        playVoice(frame_.startVoice);
        return;
    }
    constexpr double kLookAgain = 1.0 / 60;
    // Each look takes 1/60 s off the time left, so 10 s allow about 600 looks. When it runs out
    // the card is not read at all.
    if (stillShown <= kLookAgain) return;
    runOnLayer({act::wait(kLookAgain), act::call([this, stillShown] { readStartScreen(stillShown - kLookAgain); })});
}

void LevelScene::runStartCue() {
    switch (frame_.startCue) {
        case StartCue::ArmFirstTool:
            arm(1);
            break;
        case StartCue::LevelOwn:
            levelStart();
            break;
    }
}

void LevelScene::runOnLayer(std::initializer_list<FiniteTimeAction*> steps) { runAction(act::sequence(steps)); }

// Tags run from 1 to the number of tools; 0 or one too many gives null, which arm and armBobbing
// take as nothing to do.
MenuItemImage* LevelScene::tool(int tag) const {
    return tag >= 1 && tag <= static_cast<int>(tools_.size()) ? tools_[static_cast<std::size_t>(tag - 1)] : nullptr;
}

void LevelScene::pulse(Node* node) { scaleUpDown(node, kPulseTime, kPulseUp, kPulseDown); }

void LevelScene::arm(int tag) {
    MenuItemImage* button = tool(tag);
    if (!button) return;
    button->setEnabled(true);
    pulse(button);
}

void LevelScene::armBobbing(int tag, Vec2 by, float seconds) {
    MenuItemImage* button = tool(tag);
    if (!button) return;
    button->setEnabled(true);
    shakeNode(button, by.x, by.y, seconds);
}

void LevelScene::offer(DraggedTool& tool) {
    tool.setReady(true);
    pulse(tool.node());
}

// The release is asked first: when the finger held nothing, the effects now playing are left
// alone.
bool LevelScene::putDown(DraggedTool& tool) {
    if (!tool.release()) return false;
    stopAllEffect();
    pulse(tool.node());
    return true;
}

void LevelScene::toolDone(DraggedTool& tool) {
    tool.finish();
    completionCue();
    leaveRight(tool.node());
}

// Only x changes: a node at (300, 420) ends at (800, 420), measured in its parent's space.
void LevelScene::leaveRight(Node* node, double seconds) {
    node->runAction(act::moveTo(seconds, {kOffRightX, node->getPosition().y}));
}

void LevelScene::completionCue() {
    playEffect(kCompletionSound, false);
    burst_->resetSystem();
}

// The ease wraps the wait and the move together, so it shapes the whole 2 s and not just the
// second of movement.
void LevelScene::padDown() {
    taskPad_->runAction(act::bounceInOut(act::sequence({act::wait(1.0), act::moveTo(1.0, kTaskPadShown)})));
}

void LevelScene::padUp() {
    taskPad_->runAction(act::bounceInOut(act::sequence({act::wait(1.0), act::moveTo(1.0, kTaskPadAway)})));
}

// One sequence shows all the ticks, the first after 0.5 s and the fifth after 2.5 s. It runs on
// the first tick, so stopping that sprite's actions would also hold back the others.
void LevelScene::showTicks() {
    std::vector<FiniteTimeAction*> steps;
    for (Sprite* tick : ticks_) {
        steps.push_back(act::wait(0.5));
        steps.push_back(act::call([tick] { tick->setVisible(true); }));
    }
    ticks_[0]->runAction(act::sequence(std::move(steps)));
}

// Old effects stop before the click starts, or the click would be silenced too. The button is
// disabled and its pulse stopped before the level's branch runs, so that branch may arm the same
// button again or give it a new action without having it undone here.
void LevelScene::buttonHandler(Ref* sender) {
    auto* button = dynamic_cast<MenuItemImage*>(sender);
    if (!button) return;
    stopAllEffect();
    playEffect(kClickSound, false);
    button->setEnabled(false);
    button->stopAllActions();
    onToolPressed(button->getTag(), button);
}

// The chain is called inside the lambda so that the neighbour is built only when moveToScene
// reaches that step, after the old listeners are gone. From level 3 the previous arrow asks for
// place 2.
void LevelScene::eventHandler(Ref* sender) {
    if (sender == prevArrow_)
        moveToScene(*this, SceneMove{}, [this] { return frame_.chain(frame_.level - 1); });
    else if (sender == nextArrow_)
        leaveForward();
}

void LevelScene::leaveForward() {
    moveToScene(*this, SceneMove{}, [this] { return frame_.chain(frame_.level + 1); });
}

// Touches that no menu took end here; the level's own handlers decide what
// they do, but the frame claims them all so that nothing below hears them.
bool LevelScene::onTouchBegan(Touch*, Event*) { return true; }

void LevelScene::onTouchCancelled(Touch* touch, Event* event) { onTouchEnded(touch, event); }

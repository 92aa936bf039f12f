/*
 * Turns touches on a menu into presses of its image buttons. The menu registers one swallowing
 * listener for itself and keeps the button being pressed in selected_ from began until ended or
 * cancelled; itemAt does the hit test at each stage. A button only holds its pictures, its pressed
 * look and its call-back, which runs from activate when the finger lifts over the button it began
 * on.
 */
#include "engine/core/graph/Menu.h"

#include "engine/core/director/Director.h"
#include "engine/core/graph/Sprite.h"
#include "engine/core/render/TextureCache.h"

namespace engine {

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& pressed, Callback callback) {
    return createAutoreleased<MenuItemImage>(normal, pressed, std::move(callback));
}

bool MenuItemImage::init(const std::string& normal, const std::string& pressed, Callback callback) {
    setImages(normal, pressed);
    callback_ = std::move(callback);
    return true;
}

void MenuItemImage::setImages(const std::string& normal, const std::string& pressed) {
    auto& cache = Director::instance().textureCache();
    normalPath_ = normal;
    normal_ = cache.addImage(normal);
    // Without a separate pressed picture both looks share one texture.
    pressed_ = pressed.empty() || pressed == normal ? normal_ : RefPtr<Texture>(cache.addImage(pressed));
    // A missing normal picture leaves a zero size.
    setContentSize(normal_ ? normal_->size() : Size{});
}

void MenuItemImage::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Disabling drops the pressed look at once. The menu may still hold the button, but itemAt
    // skips disabled items, so lifting the finger does not fire it.
    if (!enabled) selected_ = false;
}

void MenuItemImage::selected() { selected_ = true; }
void MenuItemImage::unselected() { selected_ = false; }

void MenuItemImage::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<Ref> keep(this);  // the call-back may take the whole scene down
    // A copy runs, so the call-back may replace itself through setCallback while it is executing.
    Callback cb = callback_;
    cb(this);
}

void MenuItemImage::draw(DrawList& out, const AffineTransform& nodeToWorld) const {
    const Texture* t = selected_ && pressed_ ? pressed_.get() : normal_.get();
    if (t && getOpacity() > 0) drawPicture(out, nodeToWorld, t, getContentSize(), getOpacity(), BlendMode::Alpha);
}

Menu* Menu::create(std::initializer_list<MenuItemImage*> items) {
    return createWithArray(std::vector<MenuItemImage*>(items));
}

Menu* Menu::createWithArray(const std::vector<MenuItemImage*>& items) {
    return createAutoreleased<Menu>(items);
}

bool Menu::init(const std::vector<MenuItemImage*>& items) {
    setAnchorPoint({0, 0});
    setContentSize(Director::instance().getWinSize());
    for (auto* item : items) addChild(item);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event*) { return touchBegan(t); };
    listener->onTouchMoved = [this](Touch* t, Event*) { touchMoved(t); };
    listener->onTouchEnded = [this](Touch* t, Event*) { touchEnded(t); };
    listener->onTouchCancelled = [this](Touch*, Event*) { touchCancelled(); };
    Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

// Bounding boxes are in the menu's space, hence the conversion. The search goes backwards through
// drawing order, so where buttons overlap the one drawn on top wins.
MenuItemImage* Menu::itemAt(Vec2 world) const {
    const Vec2 local = convertToNodeSpace(world);
    const auto& kids = getChildren();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->getBoundingBox().containsPoint(local))
            return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    // While one press is held, a second finger is declined and cannot take over selected_.
    if (!enabled_ || !isVisibleOnScreen() || selected_) return false;
    selected_ = itemAt(touch->getLocation());
    if (!selected_) return false;
    selected_->selected();
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (!selected_) return;
    // Sliding off the button releases its pressed look; sliding back restores it.
    if (itemAt(touch->getLocation()) == selected_) selected_->selected();
    else selected_->unselected();
}

void Menu::touchEnded(Touch* touch) {
    MenuItemImage* item = selected_;
    // Cleared before activate, because the call-back may destroy this menu; no member is touched
    // after that call.
    selected_ = nullptr;
    if (!item) return;
    item->unselected();
    if (enabled_ && itemAt(touch->getLocation()) == item) item->activate();
}

// Ends the press without firing the call-back.
void Menu::touchCancelled() {
    if (selected_) selected_->unselected();
    selected_ = nullptr;
}

}  // namespace engine

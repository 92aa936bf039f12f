#pragma once
// Menus of image buttons. A button shows its normal picture, or its pressed
// one while a finger is on it; it fires when the finger is lifted inside it.
// A menu claims only touches that land on an enabled, visible button.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/input/EventDispatcher.h"
#include "engine/core/graph/Node.h"
#include "engine/core/render/Texture.h"

namespace engine {

class MenuItemImage : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;
    static MenuItemImage* create(const std::string& normal, const std::string& pressed, Callback callback);
    const char* typeName() const override { return "MenuItemImage"; }
    using Node::init;
    bool init(const std::string& normal, const std::string& pressed, Callback callback);

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    void selected();
    void unselected();
    void activate();
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    // New looks for the button (a switch showing its other state); the size follows the picture.
    void setImages(const std::string& normal, const std::string& pressed);
    const std::string& picture() const { return normalPath_; }

    void draw(DrawList& out, const AffineTransform& nodeToWorld) const override;

private:
    RefPtr<Texture> normal_, pressed_;
    std::string normalPath_;
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

class Menu : public Node {
public:
    static Menu* create(std::initializer_list<MenuItemImage*> items);
    static Menu* createWithArray(const std::vector<MenuItemImage*>& items);
    const char* typeName() const override { return "Menu"; }
    using Node::init;
    bool init(const std::vector<MenuItemImage*>& items);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

private:
    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);
    void touchCancelled();
    MenuItemImage* itemAt(Vec2 world) const;

    bool enabled_ = true;
    MenuItemImage* selected_ = nullptr;  // one of the children
};

}  // namespace engine

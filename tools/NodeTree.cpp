/*
 * Writes a node and everything below it as JSON text, walking the tree depth first and building
 * one jansson object per node. A child's object is finished before it joins its parent's children
 * array, and nodeTreeJson turns the whole into text. Ownership runs one way: the _new calls hand
 * each value to its container, so releasing the root releases the tree.
 */
#include "tools/NodeTree.h"

#include <cstdlib>

#include <jansson.h>

#include "engine/core/graph/Menu.h"
#include "engine/core/graph/Node.h"
#include "engine/core/graph/Sprite.h"

namespace runner {

namespace {

json_t* pair(float a, float b) { return json_pack("[ff]", static_cast<double>(a), static_cast<double>(b)); }

json_t* nodeJson(const engine::Node& node) {
    using namespace engine;
    json_t* o = json_object();
    json_object_set_new(o, "type", json_string(node.typeName()));
    // Sprites and menu items can name a picture; where neither cast fits, the pointer stays null
    // and JSON null is written.
    const std::string* picture = nullptr;
    if (auto* sprite = dynamic_cast<const Sprite*>(&node)) picture = &sprite->picture();
    if (auto* item = dynamic_cast<const MenuItemImage*>(&node)) picture = &item->picture();
    json_object_set_new(o, "picture", picture ? json_stringn(picture->data(), picture->size()) : json_null());
    json_object_set_new(o, "position", pair(node.getPosition().x, node.getPosition().y));
    json_object_set_new(o, "anchor", pair(node.getAnchorPoint().x, node.getAnchorPoint().y));
    json_object_set_new(o, "size", pair(node.getContentSize().width, node.getContentSize().height));
    json_object_set_new(o, "scale", pair(node.getScaleX(), node.getScaleY()));
    json_object_set_new(o, "rotation", json_real(node.getRotation()));
    json_object_set_new(o, "visible", json_boolean(node.isVisible()));
    json_object_set_new(o, "opacity", json_integer(node.getOpacity()));
    json_object_set_new(o, "z", json_integer(node.getLocalZOrder()));
    json_object_set_new(o, "tag", json_integer(node.getTag()));
    if (auto* item = dynamic_cast<const MenuItemImage*>(&node))
        json_object_set_new(o, "enabled", json_boolean(item->isEnabled()));
    if (auto* menu = dynamic_cast<const Menu*>(&node))
        json_object_set_new(o, "enabled", json_boolean(menu->isEnabled()));
    // The box takes in the scale and turn of the parents too, unlike the position and size above,
    // which are the node's own.
    const Rect local(0, 0, node.getContentSize().width, node.getContentSize().height);
    const Rect box = node.nodeToWorldTransform().applyToRect(local);
    json_object_set_new(o, "box", json_pack("[ffff]", static_cast<double>(box.origin.x),
                                            static_cast<double>(box.origin.y),
                                            static_cast<double>(box.size.width),
                                            static_cast<double>(box.size.height)));
    json_t* kids = json_array();
    for (const Node* child : node.getChildren()) json_array_append_new(kids, nodeJson(*child));
    json_object_set_new(o, "children", kids);
    return o;
}

}  // namespace

std::string nodeTreeJson(const engine::Node* root) {
    // A null root becomes a bare JSON null, which needs JSON_ENCODE_ANY below: without it jansson
    // writes only an array or object at the top.
    json_t* tree = root ? nodeJson(*root) : json_null();
    // Seven significant digits: all a float holds, and no noise from widening it.
    char* text = json_dumps(tree, JSON_INDENT(1) | JSON_ENCODE_ANY | JSON_REAL_PRECISION(7));
    json_decref(tree);
    // A failed dump returns a null pointer, and the text is then "null", as for a null root.
    std::string out = text ? text : "null";
    std::free(text);
    return out + "\n";
}

}  // namespace runner

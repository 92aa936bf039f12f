#pragma once
// The scene graph as JSON, one object per node, children in drawing order:
//   {"type":"Sprite","picture":"scene1/bg.png","position":[320,480],"anchor":[0.5,0.5],
//    "size":[640,960],"scale":[1,1],"rotation":0,"visible":true,"opacity":255,"z":0,
//    "tag":-1,"box":[0,0,640,960],"children":[...]}
// "picture" is null for nodes without one; "enabled" appears on buttons and
// menus only; "box" is the node's bounding box in design space.
#include <string>

namespace engine {
class Node;
}

namespace runner {

// The tree under `root` (null writes "null"), indented, ending with a newline.
std::string nodeTreeJson(const engine::Node* root);

}  // namespace runner

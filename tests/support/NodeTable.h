#pragma once
// A scene's layout as a table: each row a node as the child sees it (its
// picture, where it stands in its parent, its z, scale, anchor and whether it
// shows) with the rows of its own children, in the order they are built.
// `expectTree` walks the built scene against the table; the children are
// compared in drawing order (z, then arrival), so a wrong z, a node built
// out of turn, a missing node or a stray one all fail, with the path to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/graph/Menu.h"
#include "engine/core/graph/ParticleSystem.h"
#include "engine/core/graph/Sprite.h"

struct Shown {
    std::string what;  // the picture; "menu of <its first item's picture>"; "burst"
    engine::Vec2 at;
    int z = 0;
    engine::Vec2 scale{1, 1};
    std::optional<engine::Vec2> anchor = engine::Vec2{0.5f, 0.5f};  // pictures stand on their centre
    bool visible = true;
    std::vector<Shown> children;  // in build order

    Shown(std::string picture, engine::Vec2 where, int order = 0) : what(std::move(picture)), at(where), z(order) {}
    Shown& scaled(float s) { return scaled(s, s); }
    Shown& scaled(float sx, float sy) {
        scale = {sx, sy};
        return *this;
    }
    Shown& anchored(engine::Vec2 a) {
        anchor = a;
        return *this;
    }
    Shown& hidden(bool h = true) {
        visible = !h;
        return *this;
    }
    Shown& holding(std::vector<Shown> rows) {
        children = std::move(rows);
        return *this;
    }
};

// A menu at `at`, holding `items` in that order (a menu's anchor is the engine's own).
inline Shown menuOf(engine::Vec2 at, int z, std::vector<Shown> items) {
    Shown m("menu of " + (items.empty() ? std::string() : items.front().what), at, z);
    m.anchor.reset();
    m.children = std::move(items);
    return m;
}

inline std::string identify(const engine::Node* node) {
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(node)) return sprite->picture();
    if (auto* item = dynamic_cast<const engine::MenuItemImage*>(node)) return item->picture();
    if (dynamic_cast<const engine::ParticleSystem*>(node)) return "burst";
    if (dynamic_cast<const engine::Menu*>(node)) {
        const auto& items = node->getChildren();
        return "menu of " + (items.empty() ? std::string() : identify(items.front()));
    }
    return node->typeName();
}

inline void expectTree(const engine::Node* node, const Shown& row, const std::string& path);

// The children of `node` against `rows` (in build order). `onlyListed`:
// children the rows do not name are passed over (a level's own content
// beside the frame); deeper down every child must be in the table.
inline void expectChildren(const engine::Node* node, const std::vector<Shown>& rows, const std::string& path,
                           bool onlyListed = false) {
    ASSERT_NE(node, nullptr) << path;
    std::vector<Shown> expected = rows;
    std::stable_sort(expected.begin(), expected.end(), [](const Shown& a, const Shown& b) { return a.z < b.z; });
    std::set<std::string> named;
    for (const Shown& e : expected) named.insert(e.what);
    std::vector<const engine::Node*> actual;
    for (const engine::Node* child : node->getChildren())
        if (!onlyListed || named.count(identify(child))) actual.push_back(child);

    std::vector<std::string> actualNames, expectedNames;
    for (const auto* a : actual) actualNames.push_back(identify(a));
    for (const auto& e : expected) expectedNames.push_back(e.what);
    ASSERT_EQ(actualNames, expectedNames) << path << ": children in drawing order";
    for (std::size_t i = 0; i < expected.size(); ++i) expectTree(actual[i], expected[i], path);
}

inline void expectTree(const engine::Node* node, const Shown& row, const std::string& path) {
    ASSERT_NE(node, nullptr) << path;
    const std::string here = path + "/" + row.what;
    EXPECT_EQ(identify(node), row.what) << here;
    EXPECT_NEAR(node->getPosition().x, row.at.x, 1e-4) << here << " x";
    EXPECT_NEAR(node->getPosition().y, row.at.y, 1e-4) << here << " y";
    EXPECT_EQ(node->getLocalZOrder(), row.z) << here << " z";
    EXPECT_NEAR(node->getScaleX(), row.scale.x, 1e-6) << here << " scale x";
    EXPECT_NEAR(node->getScaleY(), row.scale.y, 1e-6) << here << " scale y";
    if (row.anchor) {
        EXPECT_EQ(node->getAnchorPoint().x, row.anchor->x) << here << " anchor x";
        EXPECT_EQ(node->getAnchorPoint().y, row.anchor->y) << here << " anchor y";
    }
    EXPECT_EQ(node->isVisible(), row.visible) << here << " visible";
    expectChildren(node, row.children, here);
}

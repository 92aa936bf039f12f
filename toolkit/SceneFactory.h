#pragma once
// The two factories every scene class offers: `create` builds a layer of the
// class (null when its build step fails), `createScene` wraps a new one in a
// new engine scene, as its only child at z 0.
#include "engine/core/graph/Layer.h"

template <class T>
T* makeSceneLayer() {
    T* layer = new T();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

template <class T>
engine::Scene* makeScene() {
    auto* scene = engine::Scene::create();
    if (T* layer = T::create()) scene->addChild(layer, 0);
    return scene;
}

/*
 * Carries out a scene change as one straight run of steps, with the caller's choices taken from
 * SceneMove.
 */
#include "toolkit/SceneSwitch.h"

#include "engine/core/director/Director.h"
#include "engine/core/graph/Transition.h"
#include "engine/core/input/EventDispatcher.h"
#include "toolkit/Music.h"

using namespace engine;

void moveToScene(Layer& from, const SceneMove& move, const std::function<Scene*()>& build) {
    Music music;
    Director& director = Director::instance();
    if (move.stopLayerActions) from.stopAllActions();
    // What the scene was saying belongs to it; the next scene speaks for itself.
    music.stopVoice();
    // Each pass silences the click before it, so only the last is left sounding; with 0 clicks the
    // effects play on.
    for (int i = 0; i < move.clicks; ++i) {
        music.stopAllEffect();
        music.playEffect(kClickSound, false);
    }
    if (move.removeListeners) director.eventDispatcher().removeAllEventListeners();
    if (move.cleanup) move.cleanup();
    Scene* next = build ? build() : nullptr;
    // With no next scene the old one stays, though the steps above have already been taken.
    if (!next) return;
    director.replaceScene(TransitionFade::create(move.fade, next));
    if (move.stopEffectsAfter) music.stopAllEffect();
}

#pragma once
// The chain of scenes that the arrows and the level map walk: the level map,
// Level 1 … Level 6, then the photo. A level's previous arrow leads one place
// back, its next arrow one place on; the map's level button t opens place t.
// This is the one file that names every level.
#include "engine/core/graph/Layer.h"

inline constexpr int kMapPlace = 0;
inline constexpr int kLastLevel = 6;
inline constexpr int kPhotoPlace = kLastLevel + 1;

// A new scene for the place, or null outside the chain.
engine::Scene* sceneAt(int place);

#pragma once
// Where the tool buttons, the task-pad boxes and the level-map buttons stand.
// The tables are filled once when the program starts and only read after.
// Tool and map positions are design-space points; the task-pad points are in
// the task pad's own space, task 1 (the top line) first.
#include <array>

#include "engine/core/Math.h"

// Tool buttons, tool 1 first.
extern const std::array<engine::Vec2, 5> btnPositions_sT;  // Level 1
extern const std::array<engine::Vec2, 4> btnPositions_s2;
extern const std::array<engine::Vec2, 4> btnPositions_s3;
extern const std::array<engine::Vec2, 4> btnPositions_s4;
extern const std::array<engine::Vec2, 4> btnPositions_s5;
extern const std::array<engine::Vec2, 4> btnPositions_s6;

// Task boxes and their ticks; every level has its own copy of the same five points.
extern const std::array<engine::Vec2, 5> completionTickPositions;
extern const std::array<engine::Vec2, 5> completionTickPositions_s2;
extern const std::array<engine::Vec2, 5> completionTickPositions_s3;
extern const std::array<engine::Vec2, 5> completionTickPositions_s4;
extern const std::array<engine::Vec2, 5> completionTickPositions_s5;
extern const std::array<engine::Vec2, 5> completionTickPositions_s6;

// The seven level buttons of the level map, button 1 first.
extern const std::array<engine::Vec2, 7> btnPositions_bT;

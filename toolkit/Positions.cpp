/*
 * Holds the fixed points for tool buttons, task boxes and map buttons as plain tables, with no
 * logic of their own.
 */
#include "toolkit/Positions.h"

using engine::Vec2;

// Entry 0 is tool 1, so tool 2 stands at (116, 640). In each tool table y falls from entry to
// entry, which runs the buttons down the screen.
const std::array<Vec2, 5> btnPositions_sT{{{114, 792}, {116, 640}, {124, 504}, {116, 366}, {120, 226}}};
const std::array<Vec2, 4> btnPositions_s2{{{96, 790}, {100, 630}, {92, 476}, {104, 312}}};
const std::array<Vec2, 4> btnPositions_s3{{{104, 732}, {95, 570}, {110, 429}, {107, 259}}};
const std::array<Vec2, 4> btnPositions_s4{{{94, 750}, {94, 612}, {94, 470}, {94, 344}}};
const std::array<Vec2, 4> btnPositions_s5{{{98, 798}, {90, 634}, {96, 470}, {110, 328}}};
const std::array<Vec2, 4> btnPositions_s6{{{94, 750}, {94, 612}, {94, 470}, {94, 344}}};

const std::array<Vec2, 5> completionTickPositions{{{101, 260}, {101, 208}, {101, 165}, {101, 118}, {101, 74}}};
// Copied from the table above, which must stay first: tables in one file are initialised from top
// to bottom.
const std::array<Vec2, 5> completionTickPositions_s2 = completionTickPositions;
const std::array<Vec2, 5> completionTickPositions_s3 = completionTickPositions;
const std::array<Vec2, 5> completionTickPositions_s4 = completionTickPositions;
const std::array<Vec2, 5> completionTickPositions_s5 = completionTickPositions;
const std::array<Vec2, 5> completionTickPositions_s6 = completionTickPositions;

const std::array<Vec2, 7> btnPositions_bT{
    {{392, 84}, {116, 156}, {110, 282}, {322, 390}, {210, 482}, {378, 628}, {178, 736}}};

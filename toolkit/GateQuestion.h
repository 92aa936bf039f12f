#pragma once
// The question that stands between a child and anything meant for grown-ups
// (a link out of the game, the sound switches): a sum of two two-digit
// numbers with three answers to choose from. A grown-up answers it in a
// moment; a child who cannot yet read or add that far gets it right by chance
// at most one time in three, and a wrong answer simply closes it.
#include <array>
#include <cstddef>
#include <string>

#include "engine/core/base/Random.h"

struct GateQuestion {
    int left = 0;
    int right = 0;
    std::array<int, 3> answers{};  // in the order shown; exactly one is left + right
    std::size_t correct = 0;       // its index

    // "What is 27 + 16?"
    std::string text() const;
    // "What is 27 + 16? (43, 41, 45)": the question and its answers as shown.
    std::string logLine() const;
};

// A new question drawn from `random` (the engine's seeded source, so a
// replay asks the same questions in the same order).
GateQuestion makeGateQuestion(engine::Random& random);

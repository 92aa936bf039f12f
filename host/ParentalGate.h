#pragma once
// The question that stands between a child and anything that leaves the
// game (the store's page of more apps): a sum of two two-digit numbers with
// three answers to choose from. A grown-up answers it in a moment; a child
// who cannot yet read or add that far gets it right by chance at most one
// time in three, and a wrong answer simply opens nothing.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct GateQuestion {
    int left = 0;
    int right = 0;
    std::array<int, 3> answers{};  // shuffled; exactly one is left + right
    std::size_t correct = 0;       // its index

    // "What is 27 + 16?"
    std::string text() const;
};

// A new question; the same seed gives the same question.
GateQuestion makeGateQuestion(std::uint32_t seed);

// Puts the question to a grown-up; the index of the answer chosen, or
// nothing when the question was closed unanswered.
using GrownUpAsker = std::function<std::optional<std::size_t>(const GateQuestion&)>;

#include "toolkit/GateQuestion.h"

#include <algorithm>
#include <utility>

std::string GateQuestion::text() const {
    return "What is " + std::to_string(left) + " + " + std::to_string(right) + "?";
}

std::string GateQuestion::logLine() const {
    return text() + " (" + std::to_string(answers[0]) + ", " + std::to_string(answers[1]) + ", " +
           std::to_string(answers[2]) + ")";
}

GateQuestion makeGateQuestion(engine::Random& random) {
    // Whole numbers drawn by our own arithmetic, not a library distribution,
    // so every machine draws the same ones.
    auto between = [&](int low, int high) {
        return low + static_cast<int>(random.next() % static_cast<std::uint64_t>(high - low + 1));
    };
    GateQuestion q;
    q.left = between(12, 48);
    q.right = between(11, 39);
    const int sum = q.left + q.right;
    // Near misses, so that the right one cannot be told by its size alone:
    // one a ten away, one a unit or two away, each on either side.
    const int tens = between(0, 1) ? 10 : -10;
    const int units = (between(0, 1) ? 1 : -1) * between(1, 2);
    std::array<int, 3> answers{sum, sum + tens, sum + units};
    for (int i = 2; i > 0; --i) std::swap(answers[static_cast<std::size_t>(i)], answers[static_cast<std::size_t>(between(0, i))]);
    q.answers = answers;
    q.correct = static_cast<std::size_t>(std::find(answers.begin(), answers.end(), sum) - answers.begin());
    return q;
}

#include "host/ParentalGate.h"

#include <algorithm>
#include <random>

std::string GateQuestion::text() const {
    return "What is " + std::to_string(left) + " + " + std::to_string(right) + "?";
}

GateQuestion makeGateQuestion(std::uint32_t seed) {
    std::mt19937 random(seed);
    auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    GateQuestion q;
    q.left = between(12, 48);
    q.right = between(11, 39);
    const int sum = q.left + q.right;
    // Near misses, so that the right one cannot be told by its size alone:
    // one a ten away, one a unit or two away, each on either side.
    const int tens = between(0, 1) ? 10 : -10;
    const int units = (between(0, 1) ? 1 : -1) * between(1, 2);
    std::array<int, 3> answers{sum, sum + tens, sum + units};
    std::shuffle(answers.begin(), answers.end(), random);
    q.answers = answers;
    q.correct = static_cast<std::size_t>(std::find(answers.begin(), answers.end(), sum) - answers.begin());
    return q;
}

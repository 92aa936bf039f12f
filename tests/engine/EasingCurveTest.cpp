// Eased moves and the ready-made effects sampled on the clock in mid-flight,
// not only at their ends: each case starts one action on a fresh node and
// reads it at chosen moments against the textbook curve.
#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/actions/Action.h"
#include "tests/support/Curves.h"
#include "tests/support/Samples.h"
#include "toolkit/Animations.h"

using namespace engine;
using curve::bounceIn;
using curve::bounceInOut;
using curve::lerp;
using curve::within;

namespace {

struct MotionCase {
    const char* name;
    std::function<void(Node*)> start;       // what runs on the node (at (0, 0), scale 1, opaque)
    std::function<double(const Node*)> read;
    std::vector<std::pair<double, double>> expected;  // (seconds after the start, value)
    double tolerance;
};
void PrintTo(const MotionCase& c, std::ostream* os) { *os << c.name; }

double y(const Node* n) { return n->getPosition().y; }
double x(const Node* n) { return n->getPosition().x; }
double scale(const Node* n) { return n->getScale(); }
double opacity(const Node* n) { return n->getOpacity(); }

std::vector<std::pair<double, double>> at(std::initializer_list<double> times, const std::function<double(double)>& f) {
    std::vector<std::pair<double, double>> out;
    for (double t : times) out.push_back({t, f(t)});
    return out;
}

const std::vector<MotionCase>& cases() {
    static const std::vector<MotionCase> all{
        {"BounceInMove",
         [](Node* n) { n->runAction(act::bounceIn(act::moveTo(1, {0, 648}))); }, y,
         at({0.25, 0.5, 0.6, 0.75, 0.9, 1.0}, [](double t) { return 648 * bounceIn(t); }), 1e-3},
        {"BounceInOutMove",
         [](Node* n) { n->runAction(act::bounceInOut(act::moveTo(1, {0, 648}))); }, y,
         at({0.1, 0.25, 0.4, 0.5, 0.75, 0.9, 1.0}, [](double t) { return 648 * bounceInOut(t); }), 1e-3},
        {"BounceInOverTwoSeconds",
         [](Node* n) { n->runAction(act::bounceIn(act::moveTo(2, {0, -900}))); }, y,
         at({0.5, 1.0, 1.5}, [](double t) { return -900 * bounceIn(t / 2); }), 1e-3},
        // Eased as a whole: the wait takes its share of the curve too.
        {"BounceInOutOverAWaitAndAMove",
         [](Node* n) { n->runAction(act::bounceInOut(act::sequence({act::wait(1), act::moveTo(1, {0, -832})}))); }, y,
         at({0.5, 1.0, 1.25, 1.5, 1.75, 2.0},
            [](double t) { return -832 * within(2 * bounceInOut(t / 2), 1, 1); }),
         1e-3},
        // The armed button's pulse: one throb every 0.6 s, eased over each whole cycle.
        {"ScaleUpDown",
         [](Node* n) { Animations().scaleUpDown(n, 0.15f, 1.25f, 1.0f); }, scale,
         at({0.1, 0.2, 0.25, 0.3, 0.4, 0.5, 0.55, 0.8, 0.85, 1.1},
            [](double t) { return curve::scaleUpDownAt(t, 0.15, 1.25, 1.0, 1.0); }),
         1e-4},
        // Shown 0.2 + 0.3 + 0.2 s of every 2.7 s: fade in, hold t, fade out, rest 2 s.
        {"EyeBlink",
         [](Node* n) {
             n->setOpacity(0);
             Animations().eyeBlink(n, 0.3f);
         },
         opacity,
         {{0.1, 127.5}, {0.2, 255}, {0.45, 255}, {0.6, 127.5}, {0.7, 0}, {2.6, 0}, {2.8, 127.5}, {3.1, 255},
          {3.3, 127.5}, {5.3, 0}, {5.5, 127.5}},
         1},
        // Out by (6, 0) over t and back over t.
        {"ShakeNode",
         [](Node* n) { Animations().shakeNode(n, 6, 0, 0.15f); }, x,
         {{0.05, 2}, {0.15, 6}, {0.25, 2}, {0.3, 0}, {0.4, 4}, {0.9, 0}},
         1e-3},
    };
    return all;
}

class EasingCurveTest : public EngineTest, public ::testing::WithParamInterface<MotionCase> {};

TEST_P(EasingCurveTest, MidFlightTheNodeIsWhereTheCurvePutsIt) {
    const MotionCase& c = GetParam();
    Scene* scene = Scene::create();
    Node* node = Node::create();
    scene->addChild(node);
    Director::instance().runWithScene(scene);
    c.start(node);  // outside a frame: first stepped by the next one
    std::vector<Sample> samples;
    for (const auto& [t, v] : c.expected) samples.push_back({c.name, t, [node, &c] { return c.read(node); }, v, c.tolerance});
    expectSamples(samples);
}

INSTANTIATE_TEST_SUITE_P(Curves, EasingCurveTest, ::testing::ValuesIn(cases()),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace

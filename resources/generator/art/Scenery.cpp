// Backgrounds and landscape pieces: the menu's street, the level map with its
// road and river, the rooms and gardens of the levels, and the things that
// drift and sway in them.
#include "Figures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace respack {

namespace {

constexpr double O = 3.5;
const Colour kGrass{0.55, 0.85, 0.40, 1};
const Colour kWater{0.45, 0.75, 1.0, 1};
const Colour kSand{0.98, 0.86, 0.62, 1};
const Colour kWood{0.80, 0.55, 0.32, 1};

struct Pt {
    double x, y;
};

// Small deterministic random numbers so every build draws the same scene.
class Dice {
public:
    explicit Dice(unsigned seed) : s_(seed * 2654435761u + 1) {}
    double next() {
        s_ = s_ * 1664525u + 1013904223u;
        return double(s_ >> 8) / double(1u << 24);
    }
    double between(double a, double b) { return a + (b - a) * next(); }

private:
    unsigned s_;
};

void verticalGradient(cairo_t* cr, double y0, double y1, Colour top, Colour bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void sky(cairo_t* cr, const Canvas& c, double horizon) {
    cairo_rectangle(cr, 0, 0, c.w, horizon + 2);
    verticalGradient(cr, 0, horizon, {0.45, 0.75, 1.0, 1}, {0.80, 0.93, 1.0, 1});
}

// A band of soft hills whose tops wave around `top` (cairo y), filled down to `bottom`.
void hills(cairo_t* cr, const Canvas& c, double top, double bottom, double wave, Colour col, unsigned seed) {
    Dice d(seed);
    double phase = d.between(0, 6), period = d.between(180, 260);
    cairo_move_to(cr, -10, bottom);
    for (double x = -10; x <= c.w + 10; x += 8) cairo_line_to(cr, x, top - wave * std::sin(x / period * M_PI + phase));
    cairo_line_to(cr, c.w + 10, bottom);
    cairo_close_path(cr);
    fillSoft(cr, col, top - wave, bottom, O);
}

void flower(cairo_t* cr, double x, double y, double r, Colour petal) {
    line(cr, x, y, x, y + r * 2.2, r * 0.35, {0.30, 0.65, 0.30, 1});
    for (int i = 0; i < 5; ++i) {
        double a = i * 2 * M_PI / 5;
        ellipsePath(cr, x + std::cos(a) * r * 0.8, y + std::sin(a) * r * 0.8, r * 0.6, r * 0.6);
    }
    fillSoft(cr, petal, y - r * 1.4, y + r * 1.4, 1.8);
    ellipsePath(cr, x, y, r * 0.45, r * 0.45);
    fillFlat(cr, {1.0, 0.85, 0.25, 1}, 1.5);
}

void meadowFlowers(cairo_t* cr, Box area, int count, unsigned seed) {
    static const Colour petals[] = {{1.0, 0.50, 0.60, 1}, {1.0, 1.0, 1.0, 1}, {1.0, 0.80, 0.25, 1},
                                    {0.70, 0.55, 1.0, 1}};
    Dice d(seed);
    for (int i = 0; i < count; ++i)
        flower(cr, area.x + d.next() * area.w, area.y + d.next() * area.h, d.between(5, 9), petals[i % 4]);
}

void drawCloud(cairo_t* cr, Box b) {
    // The middle puffs rise about a sixth of the height above the box they
    // are laid out in: lay them out in a lower box so that they stay round.
    const double h = b.h / 1.22;
    puffPath(cr, Box{b.x, b.y + b.h - h, b.w, h}, 4);
    fillSoftUnion(cr, kWhite, b.y, b.y + b.h, O);
}

// Trees stand with their trunk's foot at the bottom middle of the box.
void drawTree(cairo_t* cr, const std::string& kind, Box b, Colour leaves) {
    const double cx = b.cx(), foot = b.y + b.h;
    roundedRect(cr, cx - b.w * 0.08, b.y + b.h * 0.45, b.w * 0.16, b.h * 0.55 - 2, b.w * 0.05);
    fillSoft(cr, kWood, b.y + b.h * 0.45, foot, O);
    if (kind == "pine") {
        for (int i = 0; i < 3; ++i) {
            double top = b.y + 4 + i * b.h * 0.2, width = b.w * (0.28 + i * 0.1);
            cairo_move_to(cr, cx, top);
            cairo_line_to(cr, cx + width, top + b.h * 0.34);
            cairo_line_to(cr, cx - width, top + b.h * 0.34);
            cairo_close_path(cr);
            fillSoft(cr, leaves.darker(0.08 * i), top, top + b.h * 0.34, O);
        }
    } else if (kind == "willow") {
        // The puffs rise a sixth of their box above it: start the box lower.
        puffPath(cr, Box{b.x + 4, b.y + 4 + b.h * 0.08, b.w - 8, b.h * 0.40}, 4);
        fillSoftUnion(cr, leaves, b.y, b.y + b.h * 0.5, O);
        for (int i = 0; i < 6; ++i) {  // drooping fronds
            double x = b.x + 14 + i * (b.w - 28) / 5;
            cairo_move_to(cr, x, b.y + b.h * 0.35);
            cairo_curve_to(cr, x - 6, b.y + b.h * 0.5, x + 4, b.y + b.h * 0.6, x - 2, b.y + b.h * 0.7);
            setColour(cr, leaves.darker(0.2));
            cairo_set_line_width(cr, 6);
            cairo_stroke(cr);
        }
    } else {
        ellipsePath(cr, cx, b.y + b.h * 0.34, b.w * 0.46, b.h * 0.32);
        fillSoft(cr, leaves, b.y, b.y + b.h * 0.66, O);
        ellipsePath(cr, cx - b.w * 0.18, b.y + b.h * 0.24, b.w * 0.16, b.h * 0.1);
        setColour(cr, leaves.lighter(0.3));
        cairo_fill(cr);
        for (int i = 0; i < 3; ++i) {  // apples
            ellipsePath(cr, cx + (i - 1) * b.w * 0.25, b.y + b.h * (0.34 + (i % 2) * 0.12), b.w * 0.05, b.w * 0.05);
            fillFlat(cr, {0.95, 0.30, 0.30, 1}, 2);
        }
    }
}

void drawSun(cairo_t* cr, double cx, double cy, double r, double turn, bool face) {
    for (int i = 0; i < 12; ++i) {
        double a = turn + i * M_PI / 6;
        cairo_move_to(cr, cx + std::cos(a - 0.12) * r * 1.1, cy + std::sin(a - 0.12) * r * 1.1);
        cairo_line_to(cr, cx + std::cos(a) * r * 1.55, cy + std::sin(a) * r * 1.55);
        cairo_line_to(cr, cx + std::cos(a + 0.12) * r * 1.1, cy + std::sin(a + 0.12) * r * 1.1);
        cairo_close_path(cr);
    }
    fillSoft(cr, {1.0, 0.75, 0.20, 1}, cy - r * 1.5, cy + r * 1.5, O);
    ellipsePath(cr, cx, cy, r, r);
    fillSoft(cr, {1.0, 0.90, 0.30, 1}, cy - r, cy + r, O);
    if (!face) return;
    eyeDot(cr, cx - r * 0.32, cy - r * 0.12, r * 0.1, r * 0.14);
    eyeDot(cr, cx + r * 0.32, cy - r * 0.12, r * 0.1, r * 0.14);
    cheeks(cr, cx, cy + r * 0.2, r * 0.5, r * 0.14);
    smile(cr, cx, cy + r * 0.25, r * 0.3, r * 0.25, 3);
}

// A cottage; with `clinic` it gets a red-cross sign and a blue roof.
void drawHouse(cairo_t* cr, Box b, Colour roof, Colour wall, bool clinic) {
    const double roofH = b.h * 0.42;
    roundedRect(cr, b.x + b.w * 0.08, b.y + roofH - 4, b.w * 0.84, b.h - roofH, 8);
    fillSoft(cr, wall, b.y + roofH, b.y + b.h, O);
    roundedRect(cr, b.x + b.w * 0.66, b.y + 6, b.w * 0.1, roofH * 0.6, 3);  // chimney
    fillSoft(cr, {0.85, 0.45, 0.35, 1}, b.y + 6, b.y + roofH * 0.6, O);
    cairo_move_to(cr, b.x, b.y + roofH + 4);
    cairo_line_to(cr, b.cx(), b.y + 2);
    cairo_line_to(cr, b.x + b.w, b.y + roofH + 4);
    cairo_close_path(cr);
    fillSoft(cr, roof, b.y, b.y + roofH, O);
    const double doorW = b.w * 0.2, doorH = (b.h - roofH) * 0.55;
    roundedRect(cr, b.cx() - doorW / 2, b.y + b.h - doorH, doorW, doorH, doorW / 2);
    fillSoft(cr, clinic ? Colour{0.45, 0.75, 1.0, 1} : kWood, b.y + b.h - doorH, b.y + b.h, O);
    for (double side : {-1.0, 1.0}) {
        double wx = b.cx() + side * b.w * 0.28, wy = b.y + roofH + (b.h - roofH) * 0.32, ws = b.w * 0.14;
        roundedRect(cr, wx - ws / 2, wy - ws / 2, ws, ws, 4);
        fillSoft(cr, {0.75, 0.92, 1.0, 1}, wy - ws / 2, wy + ws / 2, O);
        line(cr, wx, wy - ws / 2, wx, wy + ws / 2, 2);
        line(cr, wx - ws / 2, wy, wx + ws / 2, wy, 2);
    }
    if (clinic) {
        double s = roofH * 0.5, sx = b.cx(), sy = b.y + roofH * 0.62;
        ellipsePath(cr, sx, sy, s * 0.65, s * 0.65);
        fillSoft(cr, kWhite, sy - s, sy + s, O);
        cairo_rectangle(cr, sx - s * 0.14, sy - s * 0.42, s * 0.28, s * 0.84);
        cairo_rectangle(cr, sx - s * 0.42, sy - s * 0.14, s * 0.84, s * 0.28);
        setColour(cr, {0.93, 0.25, 0.30, 1});
        cairo_fill(cr);
    }
}

// ---- routines for the small pieces ---------------------------------------------

RoutineRegistration cloud("cloud", [](cairo_t* cr, const Canvas& c, const Params&) {
    drawCloud(cr, c.box().inset(7));
});

RoutineRegistration tree("tree", [](cairo_t* cr, const Canvas& c, const Params& p) {
    drawTree(cr, p.str("kind", "round"), c.box().inset(3), p.colour("colour", {0.40, 0.78, 0.35, 1}));
});

// A sun that turns has no face to turn upside down: rays, a glowing disc and
// rings of light, the same at every angle.
RoutineRegistration sun("sun", [](cairo_t* cr, const Canvas& c, const Params& p) {
    const double cx = c.w / 2.0, cy = c.h / 2.0, r = c.s() / 2.0 / 1.68;
    const bool face = p.flag("face", true);
    drawSun(cr, cx, cy, r, 0, face);
    if (face) return;
    for (auto [k, a] : {std::pair{0.72, 0.55}, std::pair{0.42, 0.7}}) {
        ellipsePath(cr, cx, cy, r * k, r * k);
        setColour(cr, Colour{1.0, 0.97, 0.70, a});
        cairo_fill(cr);
    }
    ellipsePath(cr, cx, cy, r * 0.86, r * 0.86);
    setColour(cr, Colour{1.0, 1.0, 1.0, 0.5});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
});

RoutineRegistration house("house", [](cairo_t* cr, const Canvas& c, const Params& p) {
    drawHouse(cr, c.box().inset(4), p.colour("roof", {0.95, 0.40, 0.35, 1}), p.colour("wall", {1.0, 0.95, 0.80, 1}),
              p.flag("clinic"));
});

// A little plant; `frame` leans it one way and the other as it sways.
RoutineRegistration plant("plant", [](cairo_t* cr, const Canvas& c, const Params& p) {
    const double lean = (p.integer("frame", 0) - 1) * 0.09, cx = c.w / 2.0, foot = c.h - 11.0;
    const bool tulips = p.str("kind", "bush") == "tulips";
    Colour bloom = p.colour("colour", {1.0, 0.45, 0.60, 1});
    cairo_save(cr);
    cairo_translate(cr, cx, foot);
    cairo_rotate(cr, lean);
    for (int i = -2; i <= 2; ++i) {
        // Short and close enough that the flowers stay in the picture as it sways.
        double tx = i * c.w * 0.13, ty = -c.h * (0.56 + 0.1 * (2 - std::abs(i)) / 2.0);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, tx * 0.3, ty * 0.4, tx, ty * 0.6, tx, ty);
        setColour(cr, {0.30, 0.65, 0.30, 1});
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        if (tulips) {
            cairo_move_to(cr, tx - 9, ty);
            cairo_line_to(cr, tx - 9, ty - 14);
            cairo_line_to(cr, tx - 4, ty - 8);
            cairo_line_to(cr, tx, ty - 16);
            cairo_line_to(cr, tx + 4, ty - 8);
            cairo_line_to(cr, tx + 9, ty - 14);
            cairo_line_to(cr, tx + 9, ty);
            cairo_curve_to(cr, tx + 9, ty + 10, tx - 9, ty + 10, tx - 9, ty);
            fillSoft(cr, i % 2 ? bloom : bloom.lighter(0.3), ty - 16, ty + 8, 2.5);
        } else {
            flower(cr, tx, ty, 8, i % 2 ? bloom : kWhite);
        }
    }
    ellipsePath(cr, 0, -8, c.w * 0.36, 14);  // leaves at the foot
    fillSoft(cr, kGrass.darker(0.1), -22, 6, O);
    cairo_restore(cr);
});

// A grassy slope down to the water's edge, for a tree to stand on.
RoutineRegistration riverBank("riverBank", [](cairo_t* cr, const Canvas& c, const Params&) {
    cairo_move_to(cr, 4, c.h - 8.0);
    cairo_curve_to(cr, 10, c.h * 0.3, c.w * 0.4, 10, c.w * 0.7, 14);
    cairo_curve_to(cr, c.w - 10.0, 20, c.w - 4.0, c.h * 0.5, c.w - 4.0, c.h - 8.0);
    cairo_close_path(cr);
    fillSoft(cr, kGrass.darker(0.08), 10, c.h, O);
    ellipsePath(cr, c.w * 0.5, c.h - 18.0, c.w * 0.4, 12);
    fillSoft(cr, kWater, c.h - 30.0, c.h - 6.0, O);
    for (int i = 0; i < 4; ++i) {  // stones at the edge
        ellipsePath(cr, c.w * (0.15 + i * 0.22), c.h - 34.0 + (i % 2) * 6, 9, 6);
        fillSoft(cr, {0.80, 0.80, 0.85, 1}, c.h - 40.0, c.h - 22.0, 2);
    }
});

// A little ambulance, the marker of the level about to be played.
RoutineRegistration truck("truck", [](cairo_t* cr, const Canvas& c, const Params& p) {
    if (p.str("facing", "right") == "left") {
        cairo_translate(cr, c.w, 0);
        cairo_scale(cr, -1, 1);
    }
    cairo_scale(cr, c.w / 96.0, c.h / 70.0);
    roundedRect(cr, 4, 12, 60, 40, 8);  // the box
    fillSoft(cr, kWhite, 12, 52, O);
    cairo_move_to(cr, 62, 22);  // the cab
    cairo_line_to(cr, 80, 22);
    cairo_line_to(cr, 92, 38);
    cairo_line_to(cr, 92, 52);
    cairo_line_to(cr, 62, 52);
    cairo_close_path(cr);
    fillSoft(cr, {1.0, 0.45, 0.45, 1}, 22, 52, O);
    cairo_move_to(cr, 68, 27);
    cairo_line_to(cr, 78, 27);
    cairo_line_to(cr, 86, 38);
    cairo_line_to(cr, 68, 38);
    cairo_close_path(cr);
    fillFlat(cr, {0.75, 0.92, 1.0, 1}, 2);
    cairo_rectangle(cr, 28, 20, 10, 26);
    cairo_rectangle(cr, 20, 28, 26, 10);
    setColour(cr, {0.93, 0.25, 0.30, 1});
    cairo_fill(cr);
    roundedRect(cr, 22, 4, 16, 9, 4);  // the light on the roof
    fillFlat(cr, {0.35, 0.65, 1.0, 1}, 2);
    for (double x : {22.0, 74.0}) {
        ellipsePath(cr, x, 54, 11, 11);
        fillSoft(cr, {0.30, 0.30, 0.38, 1}, 43, 65, O);
        ellipsePath(cr, x, 54, 4, 4);
        setColour(cr, {0.80, 0.80, 0.85, 1});
        cairo_fill(cr);
    }
});

RoutineRegistration balloon("balloon", [](cairo_t* cr, const Canvas& c, const Params& p) {
    Colour col = p.colour("colour", {1.0, 0.45, 0.50, 1});
    const double cx = c.w / 2.0, r = c.w / 2.0 - 6;
    line(cr, cx - r * 0.4, r * 1.7, cx - 12, c.h - 28.0, 2);
    line(cr, cx + r * 0.4, r * 1.7, cx + 12, c.h - 28.0, 2);
    roundedRect(cr, cx - 14, c.h - 30.0, 28, 24, 5);  // basket
    fillSoft(cr, kWood, c.h - 30.0, c.h - 6.0, O);
    cairo_move_to(cr, cx, r * 2.0);
    cairo_curve_to(cr, cx - r * 1.4, r * 1.4, cx - r * 1.1, 6, cx, 6);
    cairo_curve_to(cr, cx + r * 1.1, 6, cx + r * 1.4, r * 1.4, cx, r * 2.0);
    fillSoft(cr, col, 6, r * 2, O);
    cairo_move_to(cr, cx, 6);  // stripes
    cairo_curve_to(cr, cx - r * 0.4, r * 0.6, cx - r * 0.4, r * 1.4, cx, r * 2);
    cairo_curve_to(cr, cx + r * 0.4, r * 1.4, cx + r * 0.4, r * 0.6, cx, 6);
    setColour(cr, kWhite.withAlpha(0.55));
    cairo_fill(cr);
    shine(cr, cx - r * 0.5, r * 0.6, r * 0.14, r * 0.3);
});

// ---- the bridge on the level map ------------------------------------------------

// The map's bridge is four stacked pictures; each is drawn in screen
// coordinates and clipped to its own rectangle, so they line up whatever the
// small offsets between their positions. part 2: the stone banks; 3: the water
// under the bridge (frame moves the ripples); 4: the deck; 1: the railings.
void mapBridge(cairo_t* cr, int part, int frame) {
    const double cx = 318, top = 960 - 560, bottom = 960 - 440;  // cairo y of the deck's ends
    auto deck = [&] { roundedRect(cr, cx - 34, top, 68, bottom - top, 10); };
    if (part == 2) {
        for (double y : {top + 6.0, bottom - 6.0}) {
            roundedRect(cr, cx - 62, y - 14, 124, 28, 12);
            fillSoft(cr, {0.78, 0.75, 0.72, 1}, y - 14, y + 14, O);
        }
    } else if (part == 3) {
        // Either side of the deck, never across it: the map draws this picture over the deck.
        const double xs[] = {-84, -58, 50, 72};
        for (int i = 0; i < 4; ++i) {
            double x = cx + xs[i] + frame * 8, y = 960 - 490.0 + ((i + frame) % 2) * 10;
            cairo_move_to(cr, x - 14, y);
            cairo_curve_to(cr, x - 6, y - 8, x + 6, y - 8, x + 14, y);
            setColour(cr, kWhite.withAlpha(0.85));
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
        }
    } else if (part == 4) {
        deck();
        fillSoft(cr, kWood, top, bottom, O);
        for (double y = top + 12; y < bottom - 6; y += 14) line(cr, cx - 30, y, cx + 30, y, 2.5, kWood.darker(0.3));
    } else {
        for (double side : {-1.0, 1.0}) {
            line(cr, cx + side * 36, top + 4, cx + side * 36, bottom - 4, 9);
            line(cr, cx + side * 36, top + 4, cx + side * 36, bottom - 4, 4.5, {0.95, 0.40, 0.35, 1});
            for (double y = top + 6; y <= bottom - 6; y += 28) {
                ellipsePath(cr, cx + side * 36, y, 7, 7);
                fillSoft(cr, kWhite, y - 7, y + 7, 2.5);
            }
        }
    }
}

RoutineRegistration mapBridgePart("mapBridge", [](cairo_t* cr, const Canvas& c, const Params& p) {
    auto at = p.nums("at");
    Placement pl{c, at.size() == 2 ? at[0] : 320, at.size() == 2 ? at[1] : 480};
    cairo_translate(cr, pl.px(0), pl.py(960));  // screen (0, 960) is this picture's origin
    mapBridge(cr, p.integer("part", 4), p.integer("frame", 0));
});

// ---- the bridge of Level 4 ------------------------------------------------------

// The finished bridge runs from the right bank (424, 296) up to the left bank
// (232, 416), arching a little. Its pieces are vertical slices of it cut half
// way between the places of the pieces, so that the four placed pieces make
// exactly the finished bridge.
const std::array<Pt, 6> kBridgeSpine{{{424.3, 295.6}, {407.3, 317.3}, {373.3, 360.7}, {317.3, 404.7}, {260.7, 412.0}, {232.4, 415.7}}};
const std::array<double, 5> kBridgeCuts{{470, 390.3, 345.3, 289.0, 190}};  // piece i spans cuts[i]..cuts[i-1]

double spineY(double x) {
    for (size_t i = 1; i < kBridgeSpine.size(); ++i) {
        const Pt a = kBridgeSpine[i - 1], b = kBridgeSpine[i];
        if (x >= b.x || i + 1 == kBridgeSpine.size()) {
            double t = std::clamp((a.x - x) / (a.x - b.x), 0.0, 1.0);
            double arch = 16 * std::sin(M_PI * std::clamp((424.3 - x) / (424.3 - 232.4), 0.0, 1.0));
            return a.y + (b.y - a.y) * t + arch;
        }
    }
    return kBridgeSpine.back().y;
}

void bigBridge(cairo_t* cr, const Placement& pl) {
    const double x0 = kBridgeSpine.back().x, x1 = kBridgeSpine.front().x;
    auto edge = [&](double off) {  // a path along the spine, `off` above it (y up)
        for (double x = x0; x <= x1 + 0.1; x += 4) {
            double px = pl.px(x), py = pl.py(spineY(x) + off);
            x == x0 ? cairo_move_to(cr, px, py) : cairo_line_to(cr, px, py);
        }
    };
    // Legs down into the water.
    for (double x : {250.0, 300.0, 355.0, 410.0}) {
        roundedRect(cr, pl.px(x) - 7, pl.py(spineY(x) - 10), 14, 56, 5);
        fillSoft(cr, kWood.darker(0.2), pl.py(spineY(x) - 10), pl.py(spineY(x) - 66), O);
    }
    // The deck: a band of planks.
    edge(16);
    for (double x = x1; x >= x0 - 0.1; x -= 4) cairo_line_to(cr, pl.px(x), pl.py(spineY(x) - 16));
    cairo_close_path(cr);
    fillSoft(cr, kWood, pl.py(spineY(x0) + 16), pl.py(spineY(x1) - 16), O);
    for (double x = x0 + 10; x < x1 - 4; x += 13)
        line(cr, pl.px(x), pl.py(spineY(x) + 14), pl.px(x + 3), pl.py(spineY(x) - 14), 2.5, kWood.darker(0.3));
    // Railing: posts and a rail along the top.
    for (double x = x0 + 6; x <= x1 - 4; x += 32) {
        roundedRect(cr, pl.px(x) - 5, pl.py(spineY(x) + 56), 10, 44, 4);
        fillSoft(cr, {0.95, 0.40, 0.35, 1}, pl.py(spineY(x) + 56), pl.py(spineY(x) + 12), O);
    }
    for (double off : {50.0, 32.0}) {
        edge(off);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 10);
        cairo_stroke(cr);
        edge(off);
        setColour(cr, {0.95, 0.40, 0.35, 1});
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
    }
}

// "piece" 1..4 clips to that piece's slice; 0 is the whole bridge.
RoutineRegistration bigBridgeRoutine("bigBridge", [](cairo_t* cr, const Canvas& c, const Params& p) {
    auto at = p.nums("at");
    Placement pl{c, at.size() == 2 ? at[0] : 340, at.size() == 2 ? at[1] : 352};
    int piece = p.integer("piece", 0);
    if (piece >= 1 && piece <= 4) {
        double right = kBridgeCuts[size_t(piece - 1)], left = kBridgeCuts[size_t(piece)];
        cairo_rectangle(cr, pl.px(left), 0, pl.px(right) - pl.px(left), c.h);
        cairo_clip(cr);
    }
    bigBridge(cr, pl);
});

// ---- backgrounds ------------------------------------------------------------------

// The street in front of the clinic, for the main menu. Frames differ in the
// sun's rays, the clouds and the flowers, so the background gently lives.
RoutineRegistration menuBackground("menuBackground", [](cairo_t* cr, const Canvas& c, const Params& p) {
    const int frame = p.integer("frame", 0);
    const double horizon = c.up(430);
    sky(cr, c, horizon);
    drawSun(cr, 560, 110, 46, frame * 0.26, true);
    drawCloud(cr, Box{40.0 + frame * 12, 60, 170, 80});
    drawCloud(cr, Box{360.0 - frame * 10, 200, 140, 66});
    hills(cr, c, horizon - 40, c.h, 26, kGrass.darker(0.12), 3);
    drawHouse(cr, Box{400, horizon - 250, 230, 260}, {0.40, 0.65, 1.0, 1}, {1.0, 0.96, 0.88, 1}, true);
    drawTree(cr, "round", Box{250, horizon - 200, 120, 210}, {0.40, 0.78, 0.35, 1});
    hills(cr, c, horizon + 20, c.h, 10, kGrass, 5);
    // A path up to the clinic's door.
    cairo_move_to(cr, 420, c.h);
    cairo_curve_to(cr, 470, c.up(250), 500, c.up(380), 505, horizon + 8);
    cairo_line_to(cr, 530, horizon + 8);
    cairo_curve_to(cr, 560, c.up(380), 600, c.up(250), 640, c.h * 0.95);
    cairo_line_to(cr, 640, c.h);
    cairo_close_path(cr);
    fillSoft(cr, kSand, horizon, c.h, O);
    meadowFlowers(cr, Box{20, horizon + 60, 380, c.up(0) - horizon - 100}, 26, 11 + frame);
});

// The level map: meadows, a river with the map's bridge over it, a pond and a
// winding road that passes every truck stop.
RoutineRegistration mapBackground("mapBackground", [](cairo_t* cr, const Canvas& c, const Params& p) {
    cairo_rectangle(cr, 0, 0, c.w, c.h);
    verticalGradient(cr, 0, c.h, {0.60, 0.88, 0.45, 1}, {0.50, 0.80, 0.38, 1});
    Dice d(21);
    for (int i = 0; i < 40; ++i) {  // tufts of grass
        double x = d.next() * c.w, y = d.next() * c.h;
        for (int j = -1; j <= 1; ++j) line(cr, x, y, x + j * 5, y - 10, 2.5, kGrass.darker(0.2));
    }
    // The river across the map, under the bridge at y = 496.
    cairo_move_to(cr, -10, c.up(470));
    for (double x = -10; x <= c.w + 10; x += 10) cairo_line_to(cr, x, c.up(486 + 16 * std::sin(x / 90)));
    for (double x = c.w + 10; x >= -10; x -= 10) cairo_line_to(cr, x, c.up(522 + 14 * std::sin(x / 70 + 1)));
    cairo_close_path(cr);
    fillSoft(cr, kWater, c.up(540), c.up(470), O);
    // The road: through every truck stop, across the bridge.
    const auto stops = p.nums("road");
    auto road = [&] {
        for (size_t i = 0; i + 1 < stops.size(); i += 2) {
            double x = stops[i], y = c.up(stops[i + 1]);
            if (i == 0) {
                cairo_move_to(cr, x, y);
                continue;
            }
            double px = stops[i - 2], py = c.up(stops[i - 1]);
            cairo_curve_to(cr, px, py + (y - py) * 0.5, x, y - (y - py) * 0.5, x, y);
        }
    };
    road();
    setColour(cr, kInk);
    cairo_set_line_width(cr, 70);
    cairo_stroke(cr);
    road();
    setColour(cr, kSand);
    cairo_set_line_width(cr, 62);
    cairo_stroke(cr);
    road();
    setColour(cr, kWhite.withAlpha(0.8));
    cairo_set_line_width(cr, 4);
    double dash[2] = {14, 14};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    // A pond and fences for a storybook feel.
    ellipsePath(cr, 520, c.up(110), 90, 46);
    fillSoft(cr, kWater, c.up(156), c.up(64), O);
    for (int i = 0; i < 5; ++i) {
        double x = 24 + i * 22;
        roundedRect(cr, x, c.up(880), 8, 30, 3);
        fillSoft(cr, kWood, c.up(880), c.up(850), 2);
    }
    line(cr, 20, c.up(870), 120, c.up(870), 5, kWood.darker(0.2));
    meadowFlowers(cr, Box{440, c.up(900), 180, 120}, 8, 5);
    meadowFlowers(cr, Box{20, c.up(380), 100, 90}, 6, 9);
});

// Inside a room: a wall, a floor and the furniture asked for in "props".
RoutineRegistration roomBackground("roomBackground", [](cairo_t* cr, const Canvas& c, const Params& p) {
    Colour wall = p.colour("wall", {1.0, 0.88, 0.90, 1}), floor = p.colour("floor", {0.85, 0.65, 0.45, 1});
    const double floorTop = c.up(p.num("floorY", 300));
    cairo_rectangle(cr, 0, 0, c.w, floorTop);
    verticalGradient(cr, 0, floorTop, wall.lighter(0.3), wall);
    for (double x = 20; x < c.w; x += 40) {  // wallpaper stripes
        cairo_rectangle(cr, x, 0, 14, floorTop);
        setColour(cr, kWhite.withAlpha(0.18));
        cairo_fill(cr);
    }
    cairo_rectangle(cr, 0, floorTop, c.w, c.h - floorTop);
    verticalGradient(cr, floorTop, c.h, floor.lighter(0.1), floor.darker(0.1));
    for (double y = floorTop + 30; y < c.h; y += 40) line(cr, 0, y, c.w, y, 2, floor.darker(0.2));
    line(cr, 0, floorTop, c.w, floorTop, 8, wall.darker(0.25));
    const json_t* props = json_object_get(p.json(), "props");
    for (size_t i = 0; i < json_array_size(props); ++i) {
        Params prop(json_array_get(props, i));
        auto box = prop.nums("box");  // x, y (lower-left, y up), w, h
        if (box.size() != 4) continue;
        Box b{box[0], c.up(box[1] + box[3]), box[2], box[3]};
        const std::string kind = prop.str("kind");
        if (kind == "window") {
            roundedRect(cr, b.x, b.y, b.w, b.h, 14);
            fillSoft(cr, kWhite, b.y, b.y + b.h, O);
            roundedRect(cr, b.x + 12, b.y + 12, b.w - 24, b.h - 24, 8);
            verticalGradient(cr, b.y, b.y + b.h, {0.50, 0.80, 1.0, 1}, {0.85, 0.95, 1.0, 1});
            drawCloud(cr, Box{b.x + b.w * 0.15, b.y + b.h * 0.2, b.w * 0.4, b.h * 0.22});
            line(cr, b.cx(), b.y + 12, b.cx(), b.y + b.h - 12, 6, kWhite);
            line(cr, b.x + 12, b.cy(), b.x + b.w - 12, b.cy(), 6, kWhite);
        } else if (kind == "shelf") {
            roundedRect(cr, b.x, b.y + b.h - 16, b.w, 16, 5);
            fillSoft(cr, kWood, b.y + b.h - 16, b.y + b.h, O);
            for (int j = 0; j < 3; ++j) {
                Box item{b.x + 10 + j * (b.w - 20) / 3, b.y, (b.w - 20) / 3 - 6, b.h - 18};
                drawItem(cr, j == 0 ? "medicine" : j == 1 ? "bandage" : "book", item, Params(nullptr));
            }
        } else if (kind == "mirror") {
            ellipsePath(cr, b.cx(), b.cy(), b.w / 2, b.h / 2);
            fillSoft(cr, {1.0, 0.80, 0.40, 1}, b.y, b.y + b.h, O);
            ellipsePath(cr, b.cx(), b.cy(), b.w / 2 - 12, b.h / 2 - 12);
            verticalGradient(cr, b.y, b.y + b.h, {0.85, 0.95, 1.0, 1}, {0.70, 0.85, 0.95, 1});
            line(cr, b.x + b.w * 0.3, b.y + b.h * 0.3, b.x + b.w * 0.45, b.y + b.h * 0.2, 6, kWhite.withAlpha(0.8));
        } else if (kind == "poster") {
            roundedRect(cr, b.x, b.y, b.w, b.h, 10);
            fillSoft(cr, prop.colour("colour", {0.70, 0.90, 1.0, 1}), b.y, b.y + b.h, O);
            drawItem(cr, prop.str("icon", "apple"), b.inset(14), Params(nullptr));
        } else if (kind == "cabinet") {
            roundedRect(cr, b.x, b.y, b.w, b.h, 12);
            fillSoft(cr, kWhite, b.y, b.y + b.h, O);
            line(cr, b.cx(), b.y + 10, b.cx(), b.y + b.h - 10, 3, kInk.withAlpha(0.5));
            cairo_rectangle(cr, b.cx() - 8, b.y + 20, 16, 44);
            cairo_rectangle(cr, b.cx() - 22, b.y + 34, 44, 16);
            setColour(cr, {0.93, 0.25, 0.30, 1});
            cairo_fill(cr);
        } else if (kind == "table") {  // an examination table
            roundedRect(cr, b.x, b.y, b.w, 34, 14);
            fillSoft(cr, prop.colour("colour", {0.55, 0.80, 1.0, 1}), b.y, b.y + 34, O);
            for (double x : {b.x + 30, b.x + b.w - 30}) {
                roundedRect(cr, x - 8, b.y + 30, 16, b.h - 30, 5);
                fillSoft(cr, {0.80, 0.82, 0.88, 1}, b.y + 30, b.y + b.h, O);
            }
        } else if (kind == "rug") {
            ellipsePath(cr, b.cx(), b.cy(), b.w / 2, b.h / 2);
            fillSoft(cr, prop.colour("colour", {0.65, 0.55, 0.95, 1}), b.y, b.y + b.h, O);
            ellipsePath(cr, b.cx(), b.cy(), b.w / 2 - 18, b.h / 2 - 10);
            setColour(cr, kWhite.withAlpha(0.35));
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
        } else if (kind == "plantPot") {
            roundedRect(cr, b.x + b.w * 0.2, b.y + b.h * 0.6, b.w * 0.6, b.h * 0.4, 10);
            fillSoft(cr, {0.95, 0.55, 0.40, 1}, b.y + b.h * 0.6, b.y + b.h, O);
            drawTree(cr, "willow", Box{b.x, b.y, b.w, b.h * 0.7}, {0.40, 0.78, 0.35, 1});
        } else if (kind == "clock") {
            ellipsePath(cr, b.cx(), b.cy(), b.w / 2, b.h / 2);
            fillSoft(cr, kWhite, b.y, b.y + b.h, O);
            line(cr, b.cx(), b.cy(), b.cx(), b.y + b.h * 0.22, 4);
            line(cr, b.cx(), b.cy(), b.cx() + b.w * 0.22, b.cy(), 4);
        } else if (kind == "basket") {  // a soft cushion in a basket
            ellipsePath(cr, b.cx(), b.cy(), b.w / 2, b.h / 2);
            fillSoft(cr, kWood, b.y, b.y + b.h, O);
            ellipsePath(cr, b.cx(), b.cy() - b.h * 0.12, b.w / 2 - 16, b.h / 2 - 16);
            fillSoft(cr, prop.colour("colour", {1.0, 0.70, 0.80, 1}), b.y, b.cy(), O);
        }
    }
});

// Out of doors: sky, hills, a meadow; optionally a river with its banks
// (Level 4) or a garden fence with bushes (Level 3).
RoutineRegistration outdoorBackground("outdoorBackground", [](cairo_t* cr, const Canvas& c, const Params& p) {
    const double horizon = c.up(p.num("horizon", 600));
    sky(cr, c, horizon);
    hills(cr, c, horizon - 30, c.h, 30, kGrass.darker(0.15), 7);
    hills(cr, c, horizon + 10, c.h, 12, kGrass, 8);
    if (p.flag("fence")) {
        const double fy = c.up(p.num("fenceY", 430));
        for (double x = 0; x < c.w + 20; x += 46) {
            cairo_move_to(cr, x - 14, fy);
            cairo_line_to(cr, x - 14, fy - 80);
            cairo_line_to(cr, x, fy - 96);
            cairo_line_to(cr, x + 14, fy - 80);
            cairo_line_to(cr, x + 14, fy);
            cairo_close_path(cr);
            fillSoft(cr, kWhite, fy - 96, fy, O);
        }
        roundedRect(cr, -10, fy - 66, c.w + 20, 14, 6);
        fillSoft(cr, kWhite, fy - 66, fy - 52, O);
        for (double x : {40.0, 250.0, 600.0}) {
            puffPath(cr, Box{x - 70, fy - 60, 140, 80}, 3);
            fillSoftUnion(cr, {0.35, 0.70, 0.35, 1}, fy - 60, fy + 20, O);
        }
        meadowFlowers(cr, Box{0, fy + 30, double(c.w), c.h - fy - 60}, 22, 4);
    }
    if (p.flag("river")) {
        // From the horizon down to the bottom left, wider as it comes nearer;
        // under the bridge at (340, 352) wherever the horizon is.
        const double source = p.num("horizon", 600) + 5;
        const std::array<Pt, 5> spine{{{470, source}, {400, 470}, {330, 355}, {230, 180}, {150, -20}}};
        auto half = [&](double y) { return 14 + (source - y) * 0.09; };
        for (size_t i = 0; i < spine.size(); ++i)
            cairo_line_to(cr, spine[i].x - half(spine[i].y) * 1.2, c.up(spine[i].y));
        for (size_t i = spine.size(); i-- > 0;)
            cairo_line_to(cr, spine[i].x + half(spine[i].y) * 1.2, c.up(spine[i].y));
        cairo_close_path(cr);
        fillSoft(cr, kWater, horizon, c.h, O);
        for (int i = 0; i < 6; ++i) {
            double y = 560 - i * 95.0, x = 440 - i * 50.0;
            line(cr, x - 10, c.up(y), x + 12, c.up(y), 4, kWhite.withAlpha(0.7));
        }
    }
    if (p.flag("flowers", true)) meadowFlowers(cr, Box{180, c.up(240), 440, 220}, 16, 13);
});

// The clinic's waiting room: the doctor behind her desk, a little girl in
// front of it at the left and her puppy on the floor beside her. Each of them
// stands where the scene listens for her tap (the doctor's bubble round
// (314, 712), the girl's round (174, 300)), so a child who taps the one who
// speaks is answered; the desk hides the lower half of the white coat, so no
// part of the doctor lies where the girl is tapped.
RoutineRegistration conversationBackground("conversationBackground", [](cairo_t* cr, const Canvas& c, const Params& p) {
    const Routine* room = findRoutine("roomBackground");
    if (room) (*room)(cr, c, p);
    PersonSpec doctor;
    auto eyes = p.nums("doctorEyes");  // the doctor's eyes, where the blink picture goes
    doctor.neckX = (eyes.size() == 2 ? eyes[0] : 311) + 2;
    doctor.neckY = (eyes.size() == 2 ? eyes[1] : 737) - 88.5;
    doctor.height = 470;  // her shoes stay behind the desk
    doctor.rightArm = false;  // her waving arm is a picture of its own
    drawPerson(cr, c, doctor);

    // The desk: a top, a front with a red cross, a shadow on the floor.
    auto desk = p.nums("desk");  // x, y (lower-left, y up), w, h
    if (desk.size() == 4) {
        const Box b{desk[0], c.up(desk[1] + desk[3]), desk[2], desk[3]};
        const Colour wood = p.colour("deskColour", {0.62, 0.82, 0.98, 1});
        ellipsePath(cr, b.cx(), b.y + b.h, b.w * 0.52, 16);
        setColour(cr, kInk.withAlpha(0.12));
        cairo_fill(cr);
        roundedRect(cr, b.x + 14, b.y + 18, b.w - 28, b.h - 18, 12);
        fillSoft(cr, wood, b.y + 18, b.y + b.h, O);
        for (double x : {b.x + b.w * 0.36, b.x + b.w * 0.68}) line(cr, x, b.y + 40, x, b.y + b.h - 14, 4, wood.darker(0.2));
        roundedRect(cr, b.x, b.y, b.w, 30, 12);
        fillSoft(cr, wood.darker(0.15), b.y, b.y + 30, O);
        const double rx = b.x + b.w * 0.84, ry = b.y + b.h * 0.5;
        ellipsePath(cr, rx, ry, 34, 34);
        fillSoft(cr, kWhite, ry - 34, ry + 34, O);
        cairo_rectangle(cr, rx - 8, ry - 22, 16, 44);
        cairo_rectangle(cr, rx - 22, ry - 8, 44, 16);
        setColour(cr, {0.93, 0.25, 0.30, 1});
        cairo_fill(cr);
    }

    // The girl is a child, half the doctor's size, her face in the middle of
    // where she is tapped and below where her bubble grows, her shoes on screen.
    PersonSpec girl;
    girl.outfit = Outfit::Dress;
    auto face = p.nums("girlFace");
    girl.k = 0.5;
    girl.neckX = face.size() == 2 ? face[0] : 165;
    girl.neckY = (face.size() == 2 ? face[1] : 295) - faceCentreAboveNeck(girl.k);
    girl.height = 440;
    girl.clothes = {0.55, 0.80, 0.45, 1};
    girl.face.hair = {0.85, 0.45, 0.20, 1};
    girl.face.pigtails = true;
    drawPerson(cr, c, girl);
    // Her puppy sits in front of the desk, clear of the arrows at the lower right.
    auto puppy = p.nums("puppyHead");
    drawPuppy(cr, puppy.size() == 2 ? puppy[0] : 330, c.up(puppy.size() == 2 ? puppy[1] : 175), 0.5,
              {0.98, 0.82, 0.55, 1});
});

}  // namespace
}  // namespace respack

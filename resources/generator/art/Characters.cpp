// The young doctor and the girl: faces, hair, lips and eyelids that the
// scenes move separately, and whole standing figures.
#include "Figures.h"

#include <algorithm>
#include <cmath>

namespace respack {

namespace {

const Colour kCoat{0.97, 0.98, 1.0, 1};

// The doctor's hair behind her head: a full cap and a ponytail that falls
// over her left shoulder (the viewer's right), around a head whose middle is
// at cairo (cx, cy), in face units scaled by k. Nothing hangs under the chin.
void drawPonytail(cairo_t* cr, double cx, double cy, double k, Colour hair, bool cap = true) {
    if (cap) {  // only on a whole figure, where it never grows
        ellipsePath(cr, cx + 2 * k, cy - 8 * k, 70 * k, 70 * k);
        fillSoft(cr, hair, cy - 78 * k, cy + 62 * k, outlineFor(100 * k));
    }
    cairo_move_to(cr, cx + 44 * k, cy - 56 * k);
    cairo_curve_to(cr, cx + 120 * k, cy - 50 * k, cx + 126 * k, cy + 40 * k, cx + 106 * k, cy + 100 * k);
    cairo_curve_to(cr, cx + 100 * k, cy + 124 * k, cx + 112 * k, cy + 140 * k, cx + 96 * k, cy + 150 * k);
    cairo_curve_to(cr, cx + 72 * k, cy + 136 * k, cx + 70 * k, cy + 96 * k, cx + 80 * k, cy + 60 * k);
    cairo_curve_to(cr, cx + 88 * k, cy + 20 * k, cx + 74 * k, cy - 10 * k, cx + 52 * k, cy - 20 * k);
    cairo_close_path(cr);
    fillSoft(cr, hair, cy - 56 * k, cy + 150 * k, outlineFor(100 * k));
    for (int i = 0; i < 3; ++i) {  // strands catching the light
        double x = cx + (88 + i * 9) * k;
        cairo_move_to(cr, x, cy + 0 * k);
        cairo_curve_to(cr, x + 8 * k, cy + 40 * k, x - 6 * k, cy + 80 * k, x + 2 * k, cy + 120 * k - i * 12 * k);
        setColour(cr, hair.lighter(0.3));
        cairo_set_line_width(cr, 3.5 * k);
        cairo_stroke(cr);
    }
    ellipsePath(cr, cx + 60 * k, cy - 42 * k, 16 * k, 12 * k);  // the hair tie
    fillSoft(cr, {1.0, 0.45, 0.65, 1}, cy - 54 * k, cy - 30 * k, outlineFor(60 * k));
}

// A sleeve (or bare arm) along the points, ending in a round hand.
void arm(cairo_t* cr, const double* pts, int n, double k, Colour sleeve, Colour skin, double thick = 1) {
    auto path = [&] {
        cairo_move_to(cr, pts[0], pts[1]);
        for (int i = 1; i < n; ++i) cairo_line_to(cr, pts[2 * i], pts[2 * i + 1]);
    };
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    path();
    setColour(cr, kInk);
    cairo_set_line_width(cr, (40 * thick + 8) * k);
    cairo_stroke(cr);
    path();
    setColour(cr, sleeve);
    cairo_set_line_width(cr, 40 * thick * k);
    cairo_stroke(cr);
    const double hand = 17 * (1 + (thick - 1) * 0.6) * k;
    ellipsePath(cr, pts[2 * n - 2], pts[2 * n - 1], hand, hand);
    fillSoft(cr, skin, pts[2 * n - 1] - hand, pts[2 * n - 1] + hand, outlineFor(2 * hand));
}

}  // namespace

void drawFace(cairo_t* cr, double x0, double yBottom, double k, const FaceStyle& st) {
    cairo_save(cr);
    cairo_translate(cr, x0, yBottom - kFaceH * k);
    cairo_scale(cr, k, k);
    const double o = 3.5;
    if (st.pigtails)
        for (double x : {10.0, 134.0}) {
            ellipsePath(cr, x, 58, 24, 24);
            fillSoft(cr, st.hair, 34, 82, o);
        }
    ellipsePath(cr, 72, 85, 68, 71);  // hair behind the face, clear of the picture's top
    fillSoft(cr, st.hair, 14, 156, o);
    for (double x : {14.0, 130.0}) {  // ears
        ellipsePath(cr, x, 112, 11, 15);
        fillSoft(cr, st.skin, 97, 127, o);
    }
    ellipsePath(cr, 72, 100, 58, 60);  // the face
    fillSoft(cr, st.skin, 40, 160, o);
    // Fringe: a soft wave across the forehead, parted to one side.
    cairo_move_to(cr, 10, 96);
    cairo_curve_to(cr, 6, 40, 40, 14, 80, 16);
    cairo_curve_to(cr, 120, 18, 142, 50, 134, 96);
    cairo_curve_to(cr, 124, 74, 112, 66, 98, 64);
    cairo_curve_to(cr, 90, 76, 70, 80, 56, 70);
    cairo_curve_to(cr, 44, 80, 26, 80, 10, 96);
    fillSoft(cr, st.hair, 14, 96, o);
    cairo_move_to(cr, 60, 26);  // a shine on the hair
    cairo_curve_to(cr, 80, 20, 100, 24, 114, 34);
    setColour(cr, kWhite.withAlpha(0.35));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    for (double x : {47.0, 93.0}) {  // brows and eyes
        cairo_new_path(cr);
        cairo_arc(cr, x, 96, 10, M_PI * 1.2, M_PI * 1.8);
        setColour(cr, st.hair.darker(0.3));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        eyeDot(cr, x, 108, 9, 12);
    }
    cheeks(cr, 71, 130, 36, 10);
    cairo_new_path(cr);
    cairo_arc(cr, 71, 122, 5, M_PI * 0.2, M_PI * 0.8);  // nose
    setColour(cr, st.skin.darker(0.35));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    if (st.mouth) {
        cairo_move_to(cr, 58, 141);
        cairo_curve_to(cr, 64, 154, 80, 154, 86, 141);
        cairo_close_path(cr);
        fillSoft(cr, {0.90, 0.35, 0.45, 1}, 141, 152, 2.5);
    }
    cairo_restore(cr);
}

void drawPerson(cairo_t* cr, const Canvas& c, const PersonSpec& s) {
    const double k = s.k, nx = s.neckX, ny = c.up(s.neckY);
    auto X = [&](double dx) { return nx + dx * k; };
    auto Y = [&](double dy) { return ny - dy * k; };  // dy is y-up from the neck
    const double o = outlineFor(100 * k);
    const bool coat = s.outfit == Outfit::Coat;
    const Colour skin = s.face.skin;
    const double hem = s.hem != 0 ? -s.hem : coat ? -400 : -330, foot = -s.height + 18;

    // Legs and shoes.
    for (double side : {-1.0, 1.0}) {
        const double leg = coat ? 30 : 38;
        roundedRect(cr, X(side * 32 - leg / 2), Y(hem + 20), leg * k, (hem + 20 - foot) * k, 12 * k);
        fillSoft(cr, coat ? s.clothes.darker(0.25) : skin, Y(hem), Y(foot), o);
        ellipsePath(cr, X(side * 40), Y(foot), 30 * k, 15 * k);
        fillSoft(cr, {0.95, 0.35, 0.45, 1}, Y(foot) - 15 * k, Y(foot) + 15 * k, o);
        shine(cr, X(side * 40 - 8), Y(foot) - 6 * k, 10 * k, 4 * k);
    }
    if (s.head && !s.face.pigtails) drawPonytail(cr, X(0), Y(faceCentreAboveNeck(1)), k, s.face.hair);
    // A coat's sleeves hang down behind its edges. A dress flares wider than
    // bare arms hang, so those are drawn in front of it, further down.
    const double elbowOut = 112, wristOut = 120, rootOut = 84;
    if (coat && s.rightArm) {
        double pts[] = {X(rootOut), Y(-12), X(elbowOut), Y(-170), X(wristOut), Y(-300)};
        arm(cr, pts, 3, k, coat ? kCoat : skin, skin);
    }
    if (coat && s.left == LeftArm::Down) {
        double pts[] = {X(-rootOut), Y(-12), X(-elbowOut), Y(-170), X(-wristOut), Y(-300)};
        arm(cr, pts, 3, k, kCoat, skin);
    }
    // The body: a white coat over a coloured top, or a dress.
    if (coat) {
        roundedRect(cr, X(-100), Y(-380), 200 * k, 50 * k, 10 * k);  // skirt under the coat
        fillSoft(cr, s.clothes, Y(-380), Y(-430), o);
    }
    double shoulder = coat ? 92 : 72, flare = coat ? 118 : 112;
    cairo_move_to(cr, X(-shoulder + 20), Y(4));
    cairo_curve_to(cr, X(-shoulder - 6), Y(0), X(-shoulder - 4), Y(-40), X(-shoulder + 4), Y(-70));
    cairo_curve_to(cr, X(-flare + 20), Y(hem + 120), X(-flare), Y(hem + 40), X(-flare), Y(hem + 14));
    cairo_curve_to(cr, X(-flare), Y(hem), X(flare), Y(hem), X(flare), Y(hem + 14));
    cairo_curve_to(cr, X(flare), Y(hem + 40), X(flare - 20), Y(hem + 120), X(shoulder - 4), Y(-70));
    cairo_curve_to(cr, X(shoulder + 4), Y(-40), X(shoulder + 6), Y(0), X(shoulder - 20), Y(4));
    cairo_close_path(cr);
    fillSoft(cr, coat ? kCoat : s.clothes, Y(4), Y(hem), o);
    if (coat) {
        cairo_move_to(cr, X(-34), Y(2));  // the top showing at the neck
        cairo_line_to(cr, X(0), Y(-92));
        cairo_line_to(cr, X(34), Y(2));
        cairo_close_path(cr);
        fillSoft(cr, s.clothes, Y(2), Y(-92), o);
        for (double side : {-1.0, 1.0}) {  // lapels
            cairo_move_to(cr, X(side * 34), Y(2));
            cairo_line_to(cr, X(side * 8), Y(-120));
            cairo_line_to(cr, X(side * 46), Y(-40));
            cairo_close_path(cr);
            fillSoft(cr, kCoat.darker(0.04), Y(2), Y(-120), o * 0.8);
        }
        for (int i = 0; i < 3; ++i) {
            ellipsePath(cr, X(0), Y(-150 - i * 70), 6 * k, 6 * k);
            fillSoft(cr, s.clothes, Y(-156 - i * 70), Y(-144 - i * 70), o * 0.6);
        }
        roundedRect(cr, X(-82), Y(-250), 48 * k, 40 * k, 8 * k);  // pocket with pens
        fillSoft(cr, kCoat.darker(0.05), Y(-250), Y(-290), o * 0.8);
        line(cr, X(-72), Y(-258), X(-72), Y(-240), 5 * k, {0.95, 0.35, 0.45, 1});
        line(cr, X(-60), Y(-258), X(-60), Y(-236), 5 * k, {0.30, 0.60, 0.95, 1});
        roundedRect(cr, X(-70), Y(-60), 32 * k, 32 * k, 6 * k);  // badge with a red cross
        fillFlat(cr, kWhite, o * 0.6);
        cairo_rectangle(cr, X(-58), Y(-64), 8 * k, 24 * k);
        cairo_rectangle(cr, X(-66), Y(-72), 24 * k, 8 * k);
        setColour(cr, {0.93, 0.25, 0.30, 1});
        cairo_fill(cr);
    } else {
        for (int i = 0; i < 12; ++i) {  // polka dots
            double dx = -70 + (i % 4) * 46 + (i / 4 % 2) * 20, dy = -80 - (i / 4) * 80;
            ellipsePath(cr, X(dx), Y(dy), 7 * k, 7 * k);
            setColour(cr, kWhite.withAlpha(0.75));
            cairo_fill(cr);
        }
        ellipsePath(cr, X(0), Y(-6), 44 * k, 18 * k);  // round collar
        fillSoft(cr, kWhite, Y(12), Y(-24), o);
        // Bare arms from puffed sleeves, down the dress's sides, hands by her
        // hips: round and as thick as a child's, not sticks.
        for (double side : {-1.0, 1.0}) {
            if ((side > 0 && !s.rightArm) || (side < 0 && s.left != LeftArm::Down)) continue;
            double pts[] = {X(side * 62), Y(-30), X(side * 86), Y(-150), X(side * 94), Y(-250)};
            arm(cr, pts, 3, k, skin, skin, 1.3);
            ellipsePath(cr, X(side * 62), Y(-34), 34 * k, 30 * k);
            fillSoft(cr, s.clothes.lighter(0.15), Y(-4), Y(-64), o);
        }
    }
    if (s.left == LeftArm::Holding) {  // bent at the elbow, hand up by the shoulder
        // The elbow out and down, the forearm up: an L, not a hairpin.
        double pts[] = {X(-84), Y(-12), X(-132), Y(-100), X(-138), Y(-8)};
        arm(cr, pts, 3, k, coat ? kCoat : skin, skin);
    }
    roundedRect(cr, X(-23), Y(40), 46 * k, 46 * k, 14 * k);  // neck, a third of the face's width
    fillSoft(cr, skin, Y(40), Y(-6), o);
    if (s.stethoscope)
        drawItem(cr, "stethoscope", Box{X(-45), Y(-20) - 41 * k, 150 * k, 150 * k}, Params(nullptr));
    if (s.head) {
        FaceStyle f = s.face;
        drawFace(cr, X(-72), Y(faceCentreAboveNeck(1) - 80), k, f);
    }
}

namespace {

PersonSpec personFrom(const Params& p) {
    PersonSpec s;
    auto neck = p.nums("neck");
    if (neck.size() == 2) s.neckX = neck[0], s.neckY = neck[1];
    s.k = p.num("scale", 1);
    s.height = p.num("height", 660);
    s.hem = p.num("hem", 0);
    s.outfit = p.str("outfit", "coat") == "dress" ? Outfit::Dress : Outfit::Coat;
    std::string left = p.str("leftArm", "down");
    s.left = left == "holding" ? LeftArm::Holding : left == "none" ? LeftArm::None : LeftArm::Down;
    s.rightArm = p.flag("rightArm", true);
    s.head = p.flag("head", true);
    s.stethoscope = p.flag("stethoscope");
    // Anyone but the doctor names their own clothes and hair.
    if (p.str("who", "doctor") != "doctor") {
        s.clothes = p.colour("clothes", s.clothes);
        s.face.hair = p.colour("hair", s.face.hair);
    }
    s.face.pigtails = p.flag("pigtails");
    return s;
}

RoutineRegistration person("person", [](cairo_t* cr, const Canvas& c, const Params& p) {
    drawPerson(cr, c, personFrom(p));
});

RoutineRegistration face("face", [](cairo_t* cr, const Canvas& c, const Params& p) {
    FaceStyle st;  // the doctor's
    st.mouth = p.flag("mouth", false);
    drawFace(cr, 0, c.h, c.w / kFaceW, st);
});

// The hair that hangs from the anchor point (anchorX, anchorY) of the
// face at the given scale: the head's middle is worked out from those, so the
// hair sits right behind the head whatever the picture's size. The scene
// grows this picture from its top edge while the hair is brushed, so it holds
// only what should grow: curls over the crown, above the ears, and the
// ponytail. Nothing of it goes round the cheeks or under the chin, where
// growing hair reads as a beard.
RoutineRegistration hair("hair", [](cairo_t* cr, const Canvas& c, const Params& p) {
    double s = p.num("scale", 0.92), ax = p.num("anchorX", 106), ay = p.num("anchorY", 140.3);
    double k = 1 / s;
    double cx = c.w / 2.0 + (72 - ax) * k, cy = (ay - 80) * k;
    const Colour colour = p.colour("colour", kDoctorHair);
    // The crown: a ring of curls round the top half of the head, in face
    // units from the head's middle, none higher than the picture's top
    // (face y 140) nor lower than the top of the ears.
    cairo_new_path(cr);
    // The outer curls peek out round the upper sides of the head from the
    // start, so that every step of growing shows.
    for (int i = 0; i <= 8; ++i) {
        const double a = M_PI * (0.04 + 0.9 * i / 8.0);
        const double r = 15;
        double x = -std::cos(a) * 64, y = std::sin(a) * 34 + 12;  // y up from the head's middle
        y = std::min(y, 38.0);
        ellipsePath(cr, cx + x * k, cy - y * k, r * k, r * k);
    }
    fillSoftUnion(cr, colour, cy - 53 * k, cy - 5 * k, outlineFor(100 * k));
    for (int i = 1; i < 8; i += 2) {  // a curl of light in every other one
        const double a = M_PI * (0.04 + 0.9 * i / 8.0);
        double x = -std::cos(a) * 64, y = std::min(std::sin(a) * 34 + 12, 38.0);
        cairo_new_path(cr);
        cairo_arc(cr, cx + x * k, cy - y * k, 8 * k, M_PI * 1.1, M_PI * 1.7);
        setColour(cr, colour.lighter(0.3));
        cairo_set_line_width(cr, 3 * k);
        cairo_stroke(cr);
    }
    drawPonytail(cr, cx, cy, k, colour, false);
});

RoutineRegistration mouth("mouth", [](cairo_t* cr, const Canvas& c, const Params& p) {
    const double w = c.w, h = c.h;
    if (p.flag("open")) {  // brushing: a wide open smile showing the teeth
        cairo_move_to(cr, 3, 3);
        cairo_curve_to(cr, 12, 6, 32, 6, w - 3, 3);
        cairo_curve_to(cr, w - 6, h, 6, h, 3, 3);
        fillSoft(cr, {0.55, 0.15, 0.22, 1}, 3, h - 2, 2.5);
        roundedRect(cr, 8, 4, w - 16, 7, 3);
        setColour(cr, kWhite);
        cairo_fill(cr);
        ellipsePath(cr, w / 2, h - 6, 8, 4);
        setColour(cr, {1.0, 0.50, 0.55, 1});
        cairo_fill(cr);
    } else {
        cairo_move_to(cr, 4, 7);
        cairo_curve_to(cr, 14, 12, 30, 12, w - 4, 7);
        cairo_curve_to(cr, w - 10, h - 2, 10, h - 2, 4, 7);
        fillSoft(cr, {0.92, 0.38, 0.48, 1}, 6, h - 2, 2.5);
        shine(cr, w / 2, 12, 7, 2, 0.5);
    }
});

// Closed eyelids with lashes for two eyes `spacing` apart (face units at
// `scale`), in the skin colour so they hide the open eyes beneath.
RoutineRegistration closedEyes("closedEyes", [](cairo_t* cr, const Canvas& c, const Params& p) {
    double k = p.num("scale", 1), spacing = p.num("spacing", 23) * k;
    Colour skin = p.colour("skin", kSkin);
    for (double side : {-1.0, 1.0}) {
        double x = c.w / 2.0 + side * spacing, y = c.h / 2.0;
        ellipsePath(cr, x, y, 13 * k, 15 * k);
        setColour(cr, skin);
        cairo_fill(cr);
        cairo_new_path(cr);
        cairo_arc_negative(cr, x, y - 4 * k, 10 * k, M_PI * 0.9, M_PI * 0.1);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 3.2 * k);
        cairo_stroke(cr);
        for (int i = -1; i <= 1; ++i)
            line(cr, x + i * 6 * k, y + 4 * k, x + i * 8 * k, y + 9 * k, 2.2 * k);
    }
});

// Toothpaste foam: a cluster of bubbles round the mouth.
RoutineRegistration foam("foam", [](cairo_t* cr, const Canvas& c, const Params&) {
    const double cx = c.w / 2.0, cy = c.h / 2.0;
    for (int i = 0; i < 14; ++i) {
        double a = i * 2.4, r = 0.25 + 0.65 * ((i * 37) % 10) / 10.0;
        double x = cx + std::cos(a) * r * (c.w / 2.0 - 12), y = cy + std::sin(a) * r * (c.h / 2.0 - 10);
        double s = 6 + (i * 7) % 6;
        ellipsePath(cr, x, y, s, s);
        fillSoft(cr, {0.93, 0.97, 1.0, 0.95}, y - s, y + s, 1.8);
        shine(cr, x - s * 0.3, y - s * 0.35, s * 0.3, s * 0.25, 0.9);
    }
});

// A sleeve from shoulder through elbow to wrist (y-up picture coordinates);
// the hand is a picture of its own.
RoutineRegistration sleeveArm("sleeveArm", [](cairo_t* cr, const Canvas& c, const Params& p) {
    auto pts = p.nums("points");
    std::vector<double> cp;
    for (size_t i = 0; i + 1 < pts.size(); i += 2) {
        cp.push_back(pts[i]);
        cp.push_back(c.up(pts[i + 1]));
    }
    if (cp.size() < 4) return;
    arm(cr, cp.data(), int(cp.size() / 2), p.num("scale", 1), p.colour("sleeve", kCoat), kSkin);
});

// An open, waving hand.
RoutineRegistration hand("hand", [](cairo_t* cr, const Canvas& c, const Params& p) {
    cairo_scale(cr, c.w / 70.0, c.h / 76.0);
    Colour skin = p.colour("skin", kSkin);
    for (int i = 0; i < 4; ++i) {
        cairo_save(cr);
        cairo_translate(cr, 35, 44);
        cairo_rotate(cr, -0.45 + i * 0.3);
        roundedRect(cr, -6, -40, 12, 30, 6);
        fillSoft(cr, skin, -40, -10, 2.5);
        cairo_restore(cr);
    }
    cairo_save(cr);
    cairo_translate(cr, 35, 44);
    cairo_rotate(cr, -1.3);
    roundedRect(cr, -6, -32, 12, 26, 6);
    fillSoft(cr, skin, -32, -6, 2.5);
    cairo_restore(cr);
    ellipsePath(cr, 35, 48, 20, 22);
    fillSoft(cr, skin, 26, 70, 2.5);
    roundedRect(cr, 24, 62, 24, 14, 5);  // the cuff of the coat
    fillSoft(cr, kCoat, 62, 76, 2.5);
});

}  // namespace
}  // namespace respack

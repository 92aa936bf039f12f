// Tools and objects: each one is drawn once here and serves both as a picture
// of its own (routine "item") and as the icon of the button that brings it.
#include "Routines.h"

#include <cmath>

namespace respack {
namespace {

// Cairo centres a stroke on its path, so half of this width, 1.75, falls outside a shape's own
// coordinates and has to fit inside the picture as well.
constexpr double O = 3.5;  // outline width in design units
const Colour kMetal{0.78, 0.82, 0.88, 1};
const Colour kGold{1.0, 0.80, 0.25, 1};
const Colour kWood{0.80, 0.55, 0.32, 1};
const Colour kRedCross{0.93, 0.25, 0.30, 1};

// Draws two crossed bars centred on (cx, cy); s is the full length of an arm and a bar is 0.36 * s
// thick, so s = 26 gives bars of 9.36. Both rectangles go into one path and run the same way
// round, so under cairo's default winding rule the shared middle stays filled. Any path still open
// on entry would be filled red too.
void redCross(cairo_t* cr, double cx, double cy, double s) {
    cairo_rectangle(cr, cx - s * 0.18, cy - s / 2, s * 0.36, s);
    cairo_rectangle(cr, cx - s / 2, cy - s * 0.18, s, s * 0.36);
    setColour(cr, kRedCross);
    cairo_fill(cr);
}

// ---- Level 1: getting ready -------------------------------------------------

ItemRegistration toothbrush("toothbrush", 200, 64, [](cairo_t* cr, const Params& p) {
    Colour handle = p.colour("colour", {0.30, 0.75, 0.95, 1});
    roundedRect(cr, 6, 30, 140, 20, 10);  // the handle, thinner towards the head
    // The neck is a second subpath added to the handle's path, so one fill paints both and no
    // outline runs between them.
    cairo_move_to(cr, 140, 32);
    cairo_line_to(cr, 150, 35);
    cairo_line_to(cr, 150, 47);
    cairo_line_to(cr, 140, 48);
    fillSoft(cr, handle, 30, 50, O);
    // Painted after the handle so that it covers the neck, which spans x 140 to 150.
    roundedRect(cr, 140, 32, 54, 18, 8);  // the head
    fillSoft(cr, handle.lighter(0.2), 32, 50, O);
    for (int i = 0; i < 6; ++i) {  // bristles, white with blue tips
        // Left edges run from 146 to 183.5, so the last bristle ends at 189.5, inside the head's
        // right end at 194. The feet reach y = 34, two units below the head's top, which leaves no
        // gap.
        roundedRect(cr, 146 + i * 7.5, 8, 6, 26, 3);
        // Even i gives a pale blue bristle and odd i a white one.
        fillSoft(cr, i % 2 ? kWhite : Colour{0.75, 0.92, 1, 1}, 8, 34, 1.5);
    }
    shine(cr, 50, 36, 30, 3);
    ellipsePath(cr, 30, 40, 7, 5);  // a little heart grip
    setColour(cr, kWhite.withAlpha(0.7));
    cairo_fill(cr);
});

// Nothing in this file calls these lambdas. A registration object passes its name, design size and
// lambda to its constructor during static initialisation, so the lambda runs later, when that name
// is asked for. The coordinates inside are in the design size given here.
ItemRegistration hairbrush("hairbrush", 190, 80, [](cairo_t* cr, const Params& p) {
    Colour c = p.colour("colour", {1.0, 0.50, 0.70, 1});
    roundedRect(cr, 4, 32, 90, 18, 9);  // handle
    fillSoft(cr, c.darker(0.1), 32, 50, O);
    // The paddle starts at x = 90 and the handle ends at 94; painting the paddle second hides the
    // handle's end under it.
    ellipsePath(cr, 138, 41, 48, 34);  // paddle
    fillSoft(cr, c, 7, 75, O);
    ellipsePath(cr, 138, 41, 36, 24);
    setColour(cr, c.darker(0.25));
    cairo_fill(cr);
    for (int i = -3; i <= 3; ++i)
        for (int j = -2; j <= 2; ++j) {
            // Odd columns sit 4 units lower, which staggers the dots. For negative odd i, i % 2 is
            // -1, which still counts as true, so columns -3 and -1 shift just like 1 and 3.
            double x = 138 + i * 10, y = 41 + j * 9 + (i % 2 ? 4 : 0);
            // Keeps a dot when its centre lies in an ellipse of 33 by 21, three units inside the
            // pad of 36 by 24, so that a dot of radius 2.6 does not cross the edge. For i = 3, j =
            // 0 the offsets are 30 and 4 and the sum is about 0.86, so it stays; for j = 1 they
            // are 30 and 13, the sum is about 1.21, and it is skipped.
            if ((x - 138) * (x - 138) / (33.0 * 33) + (y - 41) * (y - 41) / (21.0 * 21) > 1) continue;
            ellipsePath(cr, x, y, 2.6, 2.6);
            setColour(cr, kWhite);
            cairo_fill(cr);
        }
    shine(cr, 40, 37, 26, 3);
});

ItemRegistration doctorBag("doctorBag", 120, 100, [](cairo_t* cr, const Params& p) {
    Colour c = p.colour("colour", {0.55, 0.35, 0.75, 1});
    cairo_move_to(cr, 38, 26);  // handle
    // The curve peaks at y = 8, a quarter of 26 plus three quarters of 2, so the 12-wide stroke
    // just reaches y = 2. Its ends at y = 26 disappear under the body, which starts at 24 and is
    // painted later.
    cairo_curve_to(cr, 38, 2, 82, 2, 82, 26);
    setColour(cr, kInk);
    cairo_set_line_width(cr, 12);
    // Keeps the path for the second, narrower stroke. The ink is 12 wide and the colour 6, which
    // leaves a 3-unit outline on both sides.
    cairo_stroke_preserve(cr);
    setColour(cr, c.darker(0.2));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    roundedRect(cr, 8, 24, 104, 70, 18);
    fillSoft(cr, c, 24, 94, O);
    roundedRect(cr, 8, 24, 104, 22, 11);
    fillSoft(cr, c.darker(0.15), 24, 46, O);
    // The clasp is centred on y = 46, the lower edge of the top band (24 + 22), so it overlaps
    // both band and body.
    ellipsePath(cr, 60, 46, 8, 6);
    fillSoft(cr, kGold, 40, 52, 2);
    redCross(cr, 60, 70, 26);
    shine(cr, 30, 32, 14, 4);
});

// The open mouth of the doctor's bag seen from a little above: the dark
// inside, shaded deeper at the back, inside its rim. The bag's tray draws
// the same one, and this picture lies over it where the packed things land.
ItemRegistration bagMouth("bagMouth", 112, 74, [](cairo_t* cr, const Params& p) {
    // The same fallback colour as doctorBag; change the two together or the bag and its mouth will
    // differ when no colour is passed.
    Colour c = p.colour("colour", {0.55, 0.35, 0.75, 1});
    ellipsePath(cr, 56, 37, 50, 31);
    // The gradient runs over the ellipse's own height, 37 - 31 = 6 to 37 + 31 = 68, so the deepest
    // shade sits at the top, which is the back.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 6, 0, 68);
    Colour back = c.darker(0.75), front = c.darker(0.45);
    cairo_pattern_add_color_stop_rgb(g, 0, back.r, back.g, back.b);
    cairo_pattern_add_color_stop_rgb(g, 1, front.r, front.g, front.b);
    cairo_set_source(cr, g);
    // The path has to survive this fill, because the rim below is stroked along it.
    cairo_fill_preserve(cr);
    // Cairo's context holds its own reference to the source, so ours can be dropped here; without
    // this call a pattern would leak per drawing.
    cairo_pattern_destroy(g);
    setColour(cr, kInk);
    cairo_set_line_width(cr, O);
    cairo_stroke(cr);
    cairo_new_path(cr);  // the lit inner back wall under the rim
    // With y pointing down, 1.5 pi is straight up, so going from 1.2 to 1.8 pi follows the upper
    // part of the circle. The arc peaks at y = 45 - 36 = 9 and its ends come down to about y = 24.
    cairo_arc(cr, 56, 37 + 8, 36, M_PI * 1.2, M_PI * 1.8);
    setColour(cr, c.darker(0.2).withAlpha(0.8));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
});

ItemRegistration bandage("bandage", 100, 100, [](cairo_t* cr, const Params&) {
    // A roll of bandage with its loose end, and a plaster on top.
    cairo_move_to(cr, 56, 70);
    cairo_curve_to(cr, 80, 80, 90, 90, 96, 92);
    cairo_line_to(cr, 92, 98);
    // The strip is left open between here and its start at (56, 70). Both points lie inside the
    // roll's ellipse, which is painted next and covers that end.
    cairo_curve_to(cr, 80, 94, 60, 86, 48, 78);
    fillSoft(cr, kWhite, 70, 98, O);
    ellipsePath(cr, 46, 56, 38, 32);
    fillSoft(cr, {0.97, 0.97, 1, 1}, 24, 88, O);
    ellipsePath(cr, 46, 56, 14, 12);
    fillSoft(cr, {0.85, 0.88, 0.95, 1}, 44, 68, O);
    cairo_save(cr);
    // The plaster is drawn round the origin and then placed, so its shading bounds of -10 to 10
    // tilt with it. With y down, -0.5 radians lifts the right end; the rounded corner tops out
    // near y = 2.4, which just leaves room for the outline. The restore puts the upright axes
    // back.
    cairo_translate(cr, 58, 22);
    cairo_rotate(cr, -0.5);
    roundedRect(cr, -30, -10, 60, 20, 10);
    fillSoft(cr, {1.0, 0.78, 0.60, 1}, -10, 10, O);
    roundedRect(cr, -10, -8, 20, 16, 4);
    setColour(cr, {1, 0.9, 0.8, 1});
    cairo_fill(cr);
    cairo_restore(cr);
});

ItemRegistration medicine("medicine", 100, 100, [](cairo_t* cr, const Params& p) {
    Colour c = p.colour("colour", {0.30, 0.80, 0.55, 1});
    roundedRect(cr, 34, 6, 32, 18, 5);
    fillSoft(cr, kWhite, 6, 24, O);
    // The bottle begins at y = 20 and the cap ends at 24, so the bottle covers the cap's lower
    // edge.
    roundedRect(cr, 22, 20, 56, 76, 16);
    fillSoft(cr, c, 20, 96, O);
    roundedRect(cr, 28, 46, 44, 30, 6);
    fillFlat(cr, kWhite, 2);
    redCross(cr, 50, 61, 18);
    shine(cr, 34, 36, 5, 10);
});

ItemRegistration apple("apple", 100, 100, [](cairo_t* cr, const Params& p) {
    Colour c = p.colour("colour", {0.95, 0.25, 0.25, 1});
    line(cr, 50, 26, 54, 8, 6, kWood.darker(0.3));
    // The outline is mirrored about x = 50 (22 against 78, 2 against 98, 12 against 88), so a
    // change to a point on one side needs its twin changed too. The stalk is drawn before it and
    // its foot goes under the dent.
    cairo_move_to(cr, 50, 28);
    cairo_curve_to(cr, 22, 10, 2, 36, 12, 66);
    cairo_curve_to(cr, 20, 90, 40, 96, 50, 88);
    cairo_curve_to(cr, 60, 96, 80, 90, 88, 66);
    cairo_curve_to(cr, 98, 36, 78, 10, 50, 28);
    fillSoft(cr, c, 20, 94, O);
    cairo_move_to(cr, 56, 18);  // leaf
    cairo_curve_to(cr, 66, 4, 84, 6, 88, 12);
    cairo_curve_to(cr, 78, 22, 64, 24, 56, 18);
    fillSoft(cr, {0.40, 0.80, 0.30, 1}, 4, 24, 2.5);
    shine(cr, 30, 44, 7, 12);
});

ItemRegistration handbag("handbag", 100, 90, [](cairo_t* cr, const Params& p) {
    Colour c = p.colour("colour", {1.0, 0.45, 0.65, 1});
    cairo_move_to(cr, 10, 24);
    cairo_line_to(cr, 90, 24);
    cairo_curve_to(cr, 98, 60, 94, 84, 80, 86);
    cairo_line_to(cr, 20, 86);
    cairo_curve_to(cr, 6, 84, 2, 60, 10, 24);
    fillSoft(cr, c, 24, 86, O);
    // The flap repeats the body's top edge from (10, 24) to (90, 24), so the two outlines coincide
    // there. Its tip at y = 56 lies under the clasp, which spans 46 to 62.
    cairo_move_to(cr, 10, 24);  // the flap
    cairo_line_to(cr, 90, 24);
    cairo_curve_to(cr, 84, 50, 60, 56, 50, 56);
    cairo_curve_to(cr, 40, 56, 16, 50, 10, 24);
    fillSoft(cr, c.darker(0.12), 24, 56, O);
    ellipsePath(cr, 50, 54, 8, 8);
    fillSoft(cr, kGold, 46, 62, 2.5);
    starPath(cr, 26, 70, 7, 3, 5, 0);
    starPath(cr, 74, 72, 6, 2.6, 5, 0.3);
    setColour(cr, kWhite.withAlpha(0.8));
    cairo_fill(cr);
    shine(cr, 26, 32, 12, 3);
});

ItemRegistration handbagHandle("handbagHandle", 50, 60, [](cairo_t* cr, const Params& p) {
    // The same fallback as handbag, so that bag and handle match when no colour is passed.
    Colour c = p.colour("colour", {1.0, 0.45, 0.65, 1});
    cairo_move_to(cr, 8, 50);
    cairo_curve_to(cr, 4, 4, 46, 4, 42, 50);
    setColour(cr, kInk);
    cairo_set_line_width(cr, 11);
    cairo_stroke_preserve(cr);
    setColour(cr, c.darker(0.15));
    cairo_set_line_width(cr, 5.5);
    cairo_stroke(cr);
});

// The stethoscope hangs round a neck whose centre is at (loopX, loopY) of the
// design space, so the picture's middle need not be the neck.
ItemRegistration stethoscope("stethoscope", 150, 150, [](cairo_t* cr, const Params& p) {
    // Everything below is measured from this point. The chest piece reaches lx + 88 plus half an
    // outline, so loopX can go up to about 60 before the 150-wide picture cuts it; the ear pieces
    // reach ly - 36 and need loopY of at least about 38.
    double lx = p.num("loopX", 45), ly = p.num("loopY", 41);
    Colour tube = p.colour("colour", {0.25, 0.55, 0.95, 1});
    // A lambda because the path is needed twice and cairo_stroke clears it. The ink pass covers
    // the three strands before any colour goes on, so where they meet at (lx, ly + 50) no dark
    // line crosses the tube.
    auto tubePath = [&] {
        cairo_move_to(cr, lx - 26, ly - 28);  // ear pieces either side of the neck
        cairo_curve_to(cr, lx - 30, ly + 20, lx - 16, ly + 46, lx, ly + 50);
        cairo_move_to(cr, lx + 26, ly - 28);
        cairo_curve_to(cr, lx + 30, ly + 20, lx + 16, ly + 46, lx, ly + 50);
        cairo_move_to(cr, lx, ly + 50);  // and the tube down to the chest piece
        cairo_curve_to(cr, lx + 10, ly + 96, lx + 60, ly + 100, lx + 66, ly + 70);
    };
    tubePath();
    setColour(cr, kInk);
    cairo_set_line_width(cr, 12);
    cairo_stroke(cr);
    tubePath();
    setColour(cr, tube);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    for (double side : {-1.0, 1.0}) {
        ellipsePath(cr, lx + side * 26, ly - 30, 6, 6);
        fillSoft(cr, kMetal, ly - 36, ly - 24, 2.5);
    }
    // The disc is painted after the tube and hides its end at (lx + 66, ly + 70), about 8 units
    // from the disc's centre.
    ellipsePath(cr, lx + 68, ly + 62, 20, 20);
    fillSoft(cr, kMetal, ly + 42, ly + 82, O);
    ellipsePath(cr, lx + 68, ly + 62, 11, 11);
    fillSoft(cr, kMetal.darker(0.2), ly + 51, ly + 73, 2);
    shine(cr, lx + 61, ly + 54, 5, 3);
});

// ---- Level 2: the cat -------------------------------------------------------

ItemRegistration key("key", 110, 56, [](cairo_t* cr, const Params& p) {
    Colour c = p.colour("colour", kGold);
    cairo_new_path(cr);
    cairo_arc(cr, 28, 28, 22, 0, 2 * M_PI);
    // Starts the inner circle afresh; without this cairo would draw a straight line from the end
    // of the outer arc to the start of the inner one.
    cairo_new_sub_path(cr);
    // The inner circle runs the opposite way to the outer one, so under the winding rule the two
    // cancel and the middle is left as a hole. Run in the same direction, it would be filled in.
    cairo_arc_negative(cr, 28, 28, 9, 2 * M_PI, 0);
    fillSoft(cr, c, 6, 50, O);
    cairo_move_to(cr, 48, 22);
    cairo_line_to(cr, 104, 22);
    cairo_line_to(cr, 104, 34);
    cairo_line_to(cr, 98, 34);
    cairo_line_to(cr, 98, 46);
    cairo_line_to(cr, 88, 46);
    cairo_line_to(cr, 88, 34);
    cairo_line_to(cr, 80, 34);
    cairo_line_to(cr, 80, 42);
    cairo_line_to(cr, 72, 42);
    cairo_line_to(cr, 72, 34);
    cairo_line_to(cr, 48, 34);
    cairo_close_path(cr);
    fillSoft(cr, c, 22, 46, O);
    shine(cr, 20, 16, 6, 3);
});

ItemRegistration pillow("pillow", 130, 110, [](cairo_t* cr, const Params& p) {
    Colour c = p.colour("colour", {0.55, 0.75, 1.0, 1});
    // Four corner points joined by edges that bow inwards, mirrored about x = 65 and y = 55; move
    // a control point together with its mirror images.
    cairo_move_to(cr, 14, 18);
    cairo_curve_to(cr, 50, 30, 80, 30, 116, 18);
    cairo_curve_to(cr, 104, 50, 104, 60, 116, 92);
    cairo_curve_to(cr, 80, 80, 50, 80, 14, 92);
    cairo_curve_to(cr, 26, 60, 26, 50, 14, 18);
    fillSoft(cr, c, 18, 92, O);
    for (int i = 0; i < 3; ++i) {
        ellipsePath(cr, 40 + i * 25, 55 + (i % 2) * 6, 5, 5);
        setColour(cr, kWhite.withAlpha(0.8));
        cairo_fill(cr);
    }
});

ItemRegistration ball("ball", 110, 110, [](cairo_t* cr, const Params& p) {
    Colour c = p.colour("colour", {1.0, 0.55, 0.20, 1});
    ellipsePath(cr, 55, 55, 48, 48);
    fillSoft(cr, c, 7, 103, O);
    // Cairo's clip can only shrink, so the save and restore are what lift it again; otherwise the
    // highlight and later drawing would stay cut to the circle.
    cairo_save(cr);
    ellipsePath(cr, 55, 55, 48, 48);
    cairo_clip(cr);
    for (double y : {38.0, 72.0}) {
        // The bands run the full width of the picture, 0 to 110, and rely on the clip to end them
        // at the ball's rim.
        cairo_move_to(cr, 0, y);
        cairo_curve_to(cr, 40, y - 14, 70, y + 14, 110, y);
        setColour(cr, kWhite.withAlpha(0.85));
        cairo_set_line_width(cr, 10);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    shine(cr, 38, 30, 12, 7);
});

ItemRegistration book("book", 130, 100, [](cairo_t* cr, const Params& p) {
    Colour c = p.colour("colour", {0.40, 0.80, 0.45, 1});
    roundedRect(cr, 12, 14, 108, 76, 8);
    fillSoft(cr, c, 14, 90, O);
    roundedRect(cr, 18, 76, 100, 10, 3);
    fillFlat(cr, kWhite, 2);
    starPath(cr, 66, 46, 20, 9, 5, 0);
    fillSoft(cr, kGold, 26, 66, 2.5);
    // The spine crease stops at y = 76, where the strip of pages begins.
    line(cr, 24, 18, 24, 76, 3, c.darker(0.35));
});

// A chunky winter sock: its leg is as wide as its foot is long, so that
// lying on the key it hides the key's middle.
ItemRegistration sock("sock", 110, 120, [](cairo_t* cr, const Params& p) {
    Colour c = p.colour("colour", {0.95, 0.35, 0.45, 1});
    cairo_move_to(cr, 12, 8);
    cairo_line_to(cr, 94, 8);
    cairo_line_to(cr, 94, 62);
    cairo_curve_to(cr, 108, 70, 110, 110, 80, 112);
    cairo_line_to(cr, 28, 112);
    cairo_curve_to(cr, 10, 112, 6, 100, 10, 86);
    cairo_line_to(cr, 14, 66);
    cairo_close_path(cr);
    fillSoft(cr, c, 8, 112, O);
    // Painted over the top of the leg, and wider than it (8 to 98 against 12 to 94), so it hides
    // the leg's upper edge.
    roundedRect(cr, 8, 4, 90, 16, 6);  // the ribbed top
    fillSoft(cr, kWhite, 4, 20, O);
    for (double y : {34.0, 50.0}) line(cr, 16, y, 90, y, 7, kWhite.withAlpha(0.85));
    ellipsePath(cr, 86, 96, 14, 11);  // a darned toe
    setColour(cr, c.darker(0.2));
    cairo_fill(cr);
});

// The cat's key as it hangs from the collar, in the picture's own space
// (120 x 84, which the scene puts at (282, 319.5) on the cat): its bow at
// the collar's right end, to the right of the bell, the blade hanging down
// over the cat's shoulder, clear of the cat's outline.
ItemRegistration hangingKey("hangingKey", 120, 84, [](cairo_t* cr, const Params& p) {
    Colour c = p.colour("colour", kGold);
    // The bow and the top of the blade follow by, but the teeth and the tip below have fixed
    // heights. Moving by from 30 to 40 would therefore shorten the blade from 37 units to 27 and
    // not lower the key as a whole.
    const double bx = 84, by = 30;  // the bow's middle
    cairo_new_path(cr);
    cairo_arc(cr, bx, by, 15, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, bx, by, 6, 2 * M_PI, 0);
    fillSoft(cr, c, by - 15, by + 15, O);
    // Starts 2 units above the bow's lower edge at by + 15, so blade and bow overlap.
    cairo_move_to(cr, bx - 5, by + 13);
    cairo_line_to(cr, bx + 5, by + 13);
    cairo_line_to(cr, bx + 5, 80);
    cairo_line_to(cr, bx - 14, 80);
    cairo_line_to(cr, bx - 14, 73);
    cairo_line_to(cr, bx - 5, 73);
    cairo_line_to(cr, bx - 5, 67);
    cairo_line_to(cr, bx - 11, 67);
    cairo_line_to(cr, bx - 11, 60);
    cairo_line_to(cr, bx - 5, 60);
    cairo_close_path(cr);
    fillSoft(cr, c, by + 13, 80, O);
    shine(cr, bx - 6, by - 7, 4, 2.5);
});

ItemRegistration bell("bell", 56, 62, [](cairo_t* cr, const Params& p) {
    Colour c = p.colour("colour", kGold);
    ellipsePath(cr, 28, 8, 6, 6);
    fillSoft(cr, c, 2, 14, 2.5);
    // The body starts at y = 10 and covers the lower part of the ring, which reaches 14. The
    // clapper is painted after the body, so it shows in front of the lower edge at 50.
    cairo_move_to(cr, 28, 10);
    cairo_curve_to(cr, 8, 10, 12, 36, 4, 50);
    cairo_line_to(cr, 52, 50);
    cairo_curve_to(cr, 44, 36, 48, 10, 28, 10);
    fillSoft(cr, c, 10, 50, O);
    ellipsePath(cr, 28, 52, 8, 7);
    fillSoft(cr, c.darker(0.3), 45, 59, 2.5);
    roundedRect(cr, 6, 40, 44, 6, 3);
    setColour(cr, c.darker(0.2));
    cairo_fill(cr);
    shine(cr, 20, 24, 4, 8);
});

ItemRegistration sponge("sponge", 110, 90, [](cairo_t* cr, const Params& p) {
    Colour c = p.colour("colour", {1.0, 0.85, 0.30, 1});
    roundedRect(cr, 8, 28, 94, 54, 16);
    fillSoft(cr, c, 28, 82, O);
    roundedRect(cr, 8, 62, 94, 20, 10);
    fillSoft(cr, {0.40, 0.80, 0.45, 1}, 62, 82, O);
    for (int i = 0; i < 7; ++i) {
        ellipsePath(cr, 20 + i * 12.5, 40 + (i % 3) * 6, 3, 3);
        setColour(cr, c.darker(0.2));
        cairo_fill(cr);
    }
    for (int i = 0; i < 4; ++i) {  // soap bubbles
        // Height alternates with i % 2 and size steps with i % 3, so no two of the four bubbles
        // share both.
        double x = 18 + i * 24, y = 16 - (i % 2) * 8, r = 7 + (i % 3) * 2;
        ellipsePath(cr, x, y, r, r);
        fillFlat(cr, {0.85, 0.95, 1, 0.8}, 2);
        shine(cr, x - r * 0.3, y - r * 0.3, r * 0.3, r * 0.3, 0.9);
    }
});

// ---- Level 3: the clean-up ---------------------------------------------------

ItemRegistration sprayBottle("sprayBottle", 90, 120, [](cairo_t* cr, const Params& p) {
    Colour c = p.colour("colour", {0.30, 0.70, 1.0, 1});
    cairo_move_to(cr, 30, 12);  // the trigger head
    cairo_line_to(cr, 62, 12);
    cairo_line_to(cr, 74, 22);
    cairo_line_to(cr, 62, 30);
    cairo_line_to(cr, 62, 40);
    cairo_line_to(cr, 34, 40);
    cairo_close_path(cr);
    fillSoft(cr, {1.0, 0.45, 0.55, 1}, 12, 40, O);
    // The bottle begins at y = 38, two units inside the trigger head, so no gap shows at the neck.
    roundedRect(cr, 20, 38, 50, 76, 16);
    fillSoft(cr, c.withAlpha(0.95), 38, 114, O);
    roundedRect(cr, 26, 60, 38, 48, 10);
    setColour(cr, kWhite.withAlpha(0.35));
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i) {  // the mist
        // The drops sit at (80, 6), (82, 14) and (84, 22), to the right of the nozzle tip at x =
        // 74; the last one reaches x = 87.5 in a picture 90 wide.
        ellipsePath(cr, 80 + i * 2, 14 + i * 8 - 8, 3.5, 3.5);
        setColour(cr, c.lighter(0.3));
        cairo_fill(cr);
    }
    shine(cr, 32, 56, 4, 10);
});

// Scissors; `open` 0 (shut) .. 1 (wide) sets the blades' angle.
ItemRegistration scissors("scissors", 130, 100, [](cairo_t* cr, const Params& p) {
    double open = p.num("open", 0.6);
    Colour c = p.colour("colour", {1.0, 0.55, 0.20, 1});
    // Half the angle between the blades, in radians: 0.05 when shut, about 0.28 at 0.6 and 0.43
    // when wide. The constant keeps the halves slightly apart even at 0. The value of open is not
    // clamped.
    double a = 0.05 + open * 0.38;
    for (int side : {-1, 1}) {
        cairo_save(cr);
        // The pivot becomes the origin, so rotating swings a blade and its ring together: when the
        // blade goes down, its ring goes up. The factor side mirrors both the turn and the blade's
        // shape, and the half with side = 1 is painted on top.
        cairo_translate(cr, 58, 50);
        cairo_rotate(cr, side * a);
        cairo_move_to(cr, 0, -6 * side);  // blade towards the right
        cairo_curve_to(cr, 30, -10 * side, 60, -4 * side, 70, 0);
        cairo_curve_to(cr, 50, 4 * side, 20, 6 * side, 0, 4 * side);
        cairo_close_path(cr);
        fillSoft(cr, kMetal, -10, 10, O);
        cairo_new_path(cr);
        cairo_arc(cr, -32, 0, 16, 0, 2 * M_PI);  // handle ring
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, -32, 0, 8, 2 * M_PI, 0);
        fillSoft(cr, c, -16, 16, O);
        // The bar starts at -18, two units inside the ring's outer edge at -16, and runs to the
        // pivot, joining the ring to the blade.
        line(cr, -18, 0, 0, 0, 8, c);
        cairo_restore(cr);
    }
    ellipsePath(cr, 58, 50, 5, 5);
    fillSoft(cr, kGold, 45, 55, 2);
});

// The hair dryer points right; its nozzle ends at (nozzleX, nozzleY).
ItemRegistration dryer("dryer", 130, 110, [](cairo_t* cr, const Params& p) {
    Colour c = p.colour("colour", {0.65, 0.45, 0.95, 1});
    double nx = p.num("nozzleX", 128), ny = p.num("nozzleY", 44);
    roundedRect(cr, 30, 50, 26, 56, 12);  // handle
    fillSoft(cr, c.darker(0.15), 50, 106, O);
    // The barrel's right end is 60 + nx - 62 = nx - 2, hidden under the nozzle, which covers nx -
    // 14 to nx. nozzleX must stay well above 62, where the width would reach zero. The round back
    // is fixed at (48, 44), so a nozzleY far from 44 pulls the barrel off it.
    roundedRect(cr, 60, ny - 14, nx - 62, 28, 10);  // barrel
    fillSoft(cr, c, ny - 14, ny + 14, O);
    roundedRect(cr, nx - 14, ny - 18, 14, 36, 6);  // nozzle
    fillSoft(cr, c.darker(0.1), ny - 18, ny + 18, O);
    // Comes after the barrel and handle because it hides the ends of both.
    ellipsePath(cr, 48, 44, 36, 36);  // the round back
    fillSoft(cr, c, 8, 80, O);
    ellipsePath(cr, 48, 44, 22, 22);
    fillSoft(cr, c.darker(0.2), 22, 66, 2.5);
    for (int i = 0; i < 6; ++i) {
        double an = i * M_PI / 3;
        line(cr, 48, 44, 48 + 16 * std::cos(an), 44 + 16 * std::sin(an), 3, c.lighter(0.4));
    }
    shine(cr, 34, 24, 10, 5);
});

// Streaks of warm air from the nozzle at (fromX, fromY), fanning right and
// down; `phase` moves the puffs along so frames differ.
ItemRegistration dryerAir("dryerAir", 180, 150, [](cairo_t* cr, const Params& p) {
    double fx = p.num("fromX", 86), fy = p.num("fromY", 16), phase = p.num("phase", 0);
    for (int i = 0; i < 4; ++i) {
        double spread = -0.15 + i * 0.22;
        // Streaks end at the fixed x of 176, at heights set by angles of 0.20, 0.42, 0.64 and 0.86
        // radians. From the point (86, 16) that gives ey of about 34, 56, 83 and 121, inside the
        // height of 150.
        double ex = 176, ey = fy + std::tan(spread + 0.35) * (176 - fx);
        cairo_move_to(cr, fx + 6, fy + i * 3);
        cairo_curve_to(cr, fx + 40, fy + i * 6 - 14, ex - 40, ey + 14, ex, ey);
        setColour(cr, Colour{0.60, 0.85, 1.0, 0.75});
        cairo_set_line_width(cr, 7);
        double dash[2] = {26, 14};
        // A falling offset pushes the dashes away from the nozzle. The pattern is 26 + 14 = 40
        // long, so a phase step of 1 moves it by a whole pattern and the streaks look the same;
        // use fractions for visible movement. The i * 9 term keeps the streaks out of step.
        cairo_set_dash(cr, dash, 2, -phase * 40 - i * 9);
        cairo_stroke(cr);
    }
    // The dash setting outlives cairo_stroke, so without this the swirls would be dashed as well.
    cairo_set_dash(cr, nullptr, 0, 0);
    for (int i = 0; i < 3; ++i) {  // little swirls
        // Puts the swirls a third of the way apart and wraps them back to the nozzle, repeating
        // when phase has grown by 3. At phase 0 t is 0, 1/3 and 2/3. fmod keeps the sign, so a
        // negative phase can give a negative t and place a swirl before its start.
        double t = std::fmod(phase / 3.0 + i / 3.0, 1.0);
        double x = fx + 20 + t * 60, y = fy + 20 + t * 70 + i * 8;
        cairo_new_path(cr);
        cairo_arc(cr, x, y, 8, 0.3, 5.2);
        setColour(cr, kWhite.withAlpha(0.9));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
});

// A butterfly net whose hoop's centre is at (headX, headY).
ItemRegistration bugNet("bugNet", 150, 150, [](cairo_t* cr, const Params& p) {
    double hx = p.num("headX", 105), hy = p.num("headY", 40);
    Colour c = p.colour("colour", {0.35, 0.80, 0.45, 1});
    line(cr, 12, 140, hx - 20, hy + 20, 14);
    // A narrower line over the 14-wide one leaves a 3-unit border. The far end lies about 28 from
    // the hoop's centre, inside its radius of 34, so the handle meets the hoop without a gap.
    line(cr, 12, 140, hx - 20, hy + 20, 8, kWood);
    ellipsePath(cr, hx, hy, 34, 34);
    fillSoft(cr, Colour{0.95, 1.0, 0.95, 0.75}, hy - 34, hy + 34, O);
    cairo_save(cr);
    ellipsePath(cr, hx, hy, 33, 33);
    // Trims the mesh lines, which run 40 units either way, to the net's circle. The hoop comes
    // after the restore because its stroke reaches out to 39 and would be cut off here.
    cairo_clip(cr);
    for (int i = -4; i <= 4; ++i) {
        line(cr, hx + i * 9, hy - 40, hx + i * 9, hy + 40, 1.5, c.darker(0.2).withAlpha(0.6));
        line(cr, hx - 40, hy + i * 9, hx + 40, hy + i * 9, 1.5, c.darker(0.2).withAlpha(0.6));
    }
    cairo_restore(cr);
    cairo_new_path(cr);
    // With its 10-wide stroke the hoop reaches 39 from the centre. At the default (105, 40) that
    // leaves 1 unit at the top and 6 on the right, so headY should not go below 39 nor headX above
    // 111.
    cairo_arc(cr, hx, hy, 34, 0, 2 * M_PI);
    setColour(cr, kInk);
    cairo_set_line_width(cr, 10);
    cairo_stroke_preserve(cr);
    setColour(cr, c);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
});

ItemRegistration leaf("leaf", 44, 40, [](cairo_t* cr, const Params& p) {
    Colour c = p.colour("colour", {0.45, 0.78, 0.30, 1});
    // The origin moves to the picture's middle before the turn, so the leaf spins in place. The
    // shading bounds and the vein are given in the turned space and follow it.
    cairo_translate(cr, 22, 20);
    cairo_rotate(cr, p.num("turn", 0));
    cairo_move_to(cr, -18, 0);
    cairo_curve_to(cr, -8, -18, 12, -16, 19, 0);
    cairo_curve_to(cr, 12, 16, -8, 18, -18, 0);
    fillSoft(cr, c, -16, 16, 2.5);
    line(cr, -14, 0, 15, 0, 1.8, c.darker(0.35));
});

ItemRegistration mudPatch("mudPatch", 130, 110, [](cairo_t* cr, const Params& p) {
    Colour c = p.colour("colour", {0.55, 0.38, 0.22, 0.92});
    cairo_move_to(cr, 20, 50);
    cairo_curve_to(cr, 10, 20, 50, 4, 70, 16);
    cairo_curve_to(cr, 90, 4, 124, 24, 112, 50);
    cairo_curve_to(cr, 126, 74, 100, 96, 80, 86);
    cairo_curve_to(cr, 76, 104, 60, 106, 58, 90);
    cairo_curve_to(cr, 34, 100, 6, 82, 20, 50);
    fillSoft(cr, c, 6, 104, 2.5);
    for (int i = 0; i < 4; ++i) {
        // The spots shrink from 8 by 6 to 5 by 4.5 as i grows, and alternate between heights 40
        // and 58.
        ellipsePath(cr, 36 + i * 18, 40 + (i % 2) * 18, 8 - i, 6 - i * 0.5);
        setColour(cr, c.darker(0.25));
        cairo_fill(cr);
    }
});

// A tangle of sticky ribbon wound round a leg, with loose ends.
ItemRegistration ribbon("ribbon", 110, 50, [](cairo_t* cr, const Params& p) {
    Colour c = p.colour("colour", {0.95, 0.40, 0.70, 1});
    auto band = [&](double y0, double y1) {
        cairo_move_to(cr, 14, y0);
        cairo_curve_to(cr, 40, y0 - 10, 70, y1 + 10, 96, y1);
    };
    for (int i = 0; i < 3; ++i) {
        // Strands start 10 units apart on the left (14, 24, 34) and end 8 apart on the right (22,
        // 30, 38). That is less than the 11-wide ink, so they overlap. Ink and colour are finished
        // for one strand before the next begins, which makes the later strand seem to lie on top.
        band(14 + i * 10, 22 + i * 8);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 11);
        cairo_stroke(cr);
        band(14 + i * 10, 22 + i * 8);
        setColour(cr, i % 2 ? c.lighter(0.3) : c);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    }
    // Begins where the middle strand ends, at y = 22 + 8 = 30.
    cairo_move_to(cr, 96, 30);  // a loose end
    cairo_curve_to(cr, 108, 38, 100, 46, 106, 48);
    setColour(cr, c);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
});

// ---- Level 5: the puppy ------------------------------------------------------

// Magnifying glass: lens centre (lensX, lensY), radius lensR; handle to the
// lower right.
ItemRegistration magnifier("magnifier", 300, 300, [](cairo_t* cr, const Params& p) {
    double lx = p.num("lensX", 140), ly = p.num("lensY", 140), r = p.num("lensR", 112);
    Colour c = p.colour("colour", {0.95, 0.45, 0.25, 1});
    // 0.72 along both axes is about 1.02 radii from the centre, so the handle starts under the
    // rim. With the defaults that is about (220.6, 220.6). Its other end is fixed at (278, 278),
    // so a lens larger or further to the lower right shortens the handle.
    double hx = lx + r * 0.72, hy = ly + r * 0.72;
    // The handle's round end, outline and all, stays inside the picture.
    line(cr, hx, hy, 278, 278, 34);
    line(cr, hx, hy, 278, 278, 26, c);
    ellipsePath(cr, lx, ly, r, r);
    // "glass" is the opacity of the tint: the lower it is, the more clearly whatever lies under
    // the lens shows through.
    setColour(cr, Colour{0.80, 0.93, 1.0, p.num("glass", 0.35)});
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, lx, ly, r, 0, 2 * M_PI);
    setColour(cr, kInk);
    // The rim grows with the lens, and the extra 6 leaves 3 units of ink on both sides. The whole
    // reaches r * 1.08 + 3 from the centre, about 124 for a radius of 112.
    cairo_set_line_width(cr, r * 0.16 + 6);
    cairo_stroke_preserve(cr);
    setColour(cr, c);
    cairo_set_line_width(cr, r * 0.16);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, lx, ly, r * 0.8, M_PI * 1.1, M_PI * 1.45);
    setColour(cr, kWhite.withAlpha(0.8));
    cairo_set_line_width(cr, r * 0.07);
    cairo_stroke(cr);
});

// Thermometer standing up; `level` 0..1 is how far the red has risen.
ItemRegistration thermometer("thermometer", 80, 230, [](cairo_t* cr, const Params& p) {
    double level = p.num("level", 0.2);
    roundedRect(cr, 24, 8, 32, 180, 16);
    fillSoft(cr, kWhite, 8, 188, O);
    ellipsePath(cr, 40, 196, 26, 26);
    fillSoft(cr, {0.95, 0.25, 0.30, 1}, 170, 222, O);
    // Level 0 puts the top at 180, level 0.2 at 150 and level 1 at 30. The bulb begins at y = 170,
    // so the column first shows above it at a level of about 0.07. The level is not clamped.
    double top = 180 - level * 150;
    // The height 196 - top keeps the column's foot at the bulb's centre whatever the level.
    // Painted after the bulb and in the same red, it breaks through the bulb's outline and the two
    // read as one liquid.
    roundedRect(cr, 34, top, 12, 196 - top, 6);
    setColour(cr, {0.95, 0.25, 0.30, 1});
    cairo_fill(cr);
    for (int i = 0; i < 7; ++i) line(cr, 50, 40 + i * 20, 54, 40 + i * 20, 2.5, kInk.withAlpha(0.6));
    shine(cr, 30, 60, 3, 30, 0.7);
    shine(cr, 32, 188, 7, 5);
});

// Syringe pointing right; `push` 0..1 moves the plunger in and empties it.
ItemRegistration syringe("syringe", 200, 80, [](cairo_t* cr, const Params& p) {
    double push = p.num("push", 0);
    Colour c = p.colour("colour", {0.40, 0.80, 0.95, 1});
    // The left end of the rod, from 12 at rest to 82 when pushed in; the rod is 40 long, so its
    // inner end goes from 52 to 122.
    double plunger = 12 + push * 70;
    line(cr, plunger, 40, plunger + 40, 40, 8, kInk);
    roundedRect(cr, plunger - 8, 22, 10, 36, 4);  // thumb rest
    fillSoft(cr, {1.0, 0.55, 0.65, 1}, 22, 58, O);
    line(cr, 150, 40, 194, 40, 4, kMetal.darker(0.3));  // needle
    roundedRect(cr, 44, 24, 104, 32, 8);
    fillSoft(cr, Colour{0.96, 0.98, 1.0, 0.95}, 24, 56, O);
    // The medicine starts at the rod's inner end, but not left of 48, which keeps it inside the
    // barrel. Its right end stays at 144, so the width falls from 92 at push 0 to 22 at push 1. A
    // push above about 1.31 would make the width negative.
    double fill0 = plunger + 40 > 48 ? plunger + 40 : 48;
    roundedRect(cr, fill0, 29, 144 - fill0, 22, 6);  // the medicine left
    setColour(cr, c);
    cairo_fill(cr);
    // The hub is painted after the barrel and needle and covers the joint between them.
    roundedRect(cr, 148, 32, 10, 16, 3);
    fillSoft(cr, kMetal, 32, 48, 2.5);
    for (int i = 0; i < 5; ++i) line(cr, 60 + i * 18, 24, 60 + i * 18, 32, 2, kInk.withAlpha(0.6));
    line(cr, 40, 14, 40, 66, 6);  // finger grip
    shine(cr, 70, 31, 20, 2.5, 0.8);
});

// A syrup bottle and a spoon; `poured` shows the spoon full.
ItemRegistration syrup("syrup", 150, 180, [](cairo_t* cr, const Params& p) {
    bool poured = p.flag("poured");
    Colour c = p.colour("colour", {0.95, 0.40, 0.45, 1});
    roundedRect(cr, 36, 10, 36, 26, 6);
    fillSoft(cr, kWhite, 10, 36, O);
    cairo_move_to(cr, 38, 36);
    cairo_line_to(cr, 70, 36);
    cairo_curve_to(cr, 100, 56, 100, 70, 100, 90);
    cairo_line_to(cr, 100, 160);
    cairo_curve_to(cr, 100, 170, 92, 174, 84, 174);
    cairo_line_to(cr, 24, 174);
    cairo_curve_to(cr, 16, 174, 8, 170, 8, 160);
    cairo_line_to(cr, 8, 90);
    cairo_curve_to(cr, 8, 70, 8, 56, 38, 36);
    fillSoft(cr, Colour{0.98, 0.92, 0.95, 0.95}, 36, 174, O);
    // Pouring lowers the surface from 80 to 120 while the bottom stays at 168, so the liquid's
    // height drops from 88 to 48. The label is painted afterwards and covers part of the liquid in
    // both states.
    double top = poured ? 120 : 80;
    roundedRect(cr, 14, top, 80, 168 - top, 10);
    setColour(cr, c);
    cairo_fill(cr);
    roundedRect(cr, 22, 96, 64, 40, 8);
    fillFlat(cr, kWhite, 2);
    redCross(cr, 54, 116, 22);
    // The spoon, resting against the bottle.
    line(cr, 146, 96, 104, 150, 12);
    line(cr, 146, 96, 104, 150, 6, kMetal);
    // The bowl is painted over the handle's lower end at (104, 150), so no line crosses it.
    ellipsePath(cr, 100, 156, 22, 13);
    fillSoft(cr, kMetal, 143, 169, O);
    if (poured) {
        ellipsePath(cr, 100, 155, 15, 8);
        setColour(cr, c);
        cairo_fill(cr);
        shine(cr, 94, 152, 5, 2.5, 0.8);
    }
    shine(cr, 20, 70, 4, 14);
});

// ---- Level 4: bridge pieces as button icons -----------------------------------

ItemRegistration plank("plank", 100, 100, [](cairo_t* cr, const Params& p) {
    int n = p.integer("number", 1);
    Colour c = p.colour("colour", kWood);
    cairo_save(cr);
    cairo_translate(cr, 50, 50);
    cairo_rotate(cr, -0.35);
    roundedRect(cr, -42, -20, 84, 40, 8);
    fillSoft(cr, c, -20, 20, O);
    for (int i = 0; i < 3; ++i) line(cr, -30 + i * 26, -12, -34 + i * 26 + 30, -8, 2, c.darker(0.3));
    for (double x : {-32.0, 32.0}) {
        ellipsePath(cr, x, 10, 3, 3);
        setColour(cr, kMetal.darker(0.3));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // Written after the restore, so the number stays upright while the plank is tilted.
    label(cr, std::to_string(n), 74, 78, 30, kWhite, 2.5);
});

// The picture of a single item, filling its canvas.
// "margin" keeps a thing whose outline would reach the edge clear of it.
RoutineRegistration itemPicture("item", [](cairo_t* cr, const Canvas& c, const Params& p) {
    // The same p is handed on, so one set of parameters carries both "what" and "margin" and the
    // item's own settings such as "colour" or "level". An item should therefore not use those two
    // names for something else.
    drawItem(cr, p.str("what"), c.box().inset(p.num("margin", 0)), p);
});

}  // namespace
}  // namespace respack

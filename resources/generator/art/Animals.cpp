// The cat, the doctor's dog, the puppy, germs with funny faces and the
// little creatures of the outdoor levels.
#include "Figures.h"

#include <cmath>

namespace respack {

namespace {
constexpr double O = 3.5;
const Colour kNose{0.25, 0.17, 0.22, 1};

// A thick stroke with an ink rim: tails, legs and whiskers of fur.
void furStroke(cairo_t* cr, const std::function<void()>& path, double width, Colour fur) {
    path();
    setColour(cr, kInk);
    cairo_set_line_width(cr, width + 2 * O);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    path();
    setColour(cr, fur);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void whiskers(cairo_t* cr, double cx, double cy, double span) {
    for (double side : {-1.0, 1.0})
        for (int i = -1; i <= 1; ++i)
            line(cr, cx + side * span * 0.25, cy + i * 6, cx + side * span, cy + i * 12, 2.2);
}

// A floppy dog ear hanging from (x, y), cairo units.
void floppyEar(cairo_t* cr, double x, double y, double w, double h, double tilt, Colour c) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, tilt);
    cairo_move_to(cr, -w * 0.3, 0);
    cairo_curve_to(cr, -w * 0.8, h * 0.3, -w * 0.6, h, 0, h);
    cairo_curve_to(cr, w * 0.6, h, w * 0.7, h * 0.3, w * 0.3, 0);
    cairo_close_path(cr);
    fillSoft(cr, c, 0, h, O);
    cairo_restore(cr);
}

// How the puppy feels: the one in the waiting room is happy, the one on the
// examination table is poorly and wants looking after.
enum class Mood { Happy, Poorly };

void puppyHead(cairo_t* cr, double cx, double cy, double k, Colour fur, bool features, Mood mood = Mood::Happy) {
    floppyEar(cr, cx - 86 * k, cy - 40 * k, 60 * k, 110 * k, 0.35, fur.darker(0.35));
    ellipsePath(cr, cx, cy, 95 * k, 85 * k);
    fillSoft(cr, fur, cy - 85 * k, cy + 85 * k, O);
    ellipsePath(cr, cx + 28 * k, cy - 34 * k, 34 * k, 30 * k);  // a patch round one eye
    setColour(cr, fur.darker(0.2));
    cairo_fill(cr);
    ellipsePath(cr, cx, cy + 40 * k, 52 * k, 38 * k);  // muzzle
    fillSoft(cr, {1.0, 0.97, 0.92, 1}, cy + 2 * k, cy + 78 * k, O);
    if (mood == Mood::Happy) {
        smile(cr, cx - 16 * k, cy + 56 * k, 14 * k, 8 * k, 3);
        smile(cr, cx + 16 * k, cy + 56 * k, 14 * k, 8 * k, 3);
        cheeks(cr, cx, cy + 30 * k, 66 * k, 12 * k);
    } else {
        // A little down-turned mouth, hot red cheeks and brows raised in the
        // middle: the face of someone who feels unwell.
        smile(cr, cx, cy + 68 * k, 13 * k, -7 * k, 3.5);
        for (double side : {-1.0, 1.0}) {
            ellipsePath(cr, cx + side * 64 * k, cy + 26 * k, 19 * k, 13 * k);
            setColour(cr, {0.96, 0.30, 0.32, 0.6});
            cairo_fill(cr);
            line(cr, cx + side * 15 * k, cy - 62 * k, cx + side * 42 * k, cy - 52 * k, 4);
        }
    }
    if (features) {
        floppyEar(cr, cx + 86 * k, cy - 40 * k, 60 * k, 110 * k, -0.35, fur.darker(0.35));
        eyeDot(cr, cx - 28 * k, cy - 30 * k, 11 * k, 14 * k);
        eyeDot(cr, cx + 28 * k, cy - 30 * k, 11 * k, 14 * k);
        ellipsePath(cr, cx, cy + 30 * k, 20 * k, 14 * k);
        fillSoft(cr, kNose, cy + 16 * k, cy + 44 * k, O);
    }
}

// A drop of sweat: a fever is hot work.
void sweatDrop(cairo_t* cr, double x, double y, double r) {
    cairo_move_to(cr, x, y - r * 2.2);
    cairo_curve_to(cr, x + r * 0.4, y - r * 1.2, x + r, y - r * 0.6, x + r, y);
    cairo_arc(cr, x, y, r, 0, M_PI);
    cairo_curve_to(cr, x - r, y - r * 0.6, x - r * 0.4, y - r * 1.2, x, y - r * 2.2);
    cairo_close_path(cr);
    fillSoft(cr, {0.55, 0.82, 1.0, 1}, y - r * 2.2, y + r, 2.5);
    shine(cr, x - r * 0.35, y - r * 0.1, r * 0.22, r * 0.4, 0.8);
}

}  // namespace

void drawPuppy(cairo_t* cr, double hx, double hy, double k, Colour fur) {
    ellipsePath(cr, hx - 10 * k, hy + 150 * k, 110 * k, 90 * k);  // sitting body
    fillSoft(cr, fur, hy + 60 * k, hy + 240 * k, O);
    for (double side : {-1.0, 1.0}) {
        roundedRect(cr, hx + side * 40 * k - 20 * k, hy + 150 * k, 40 * k, 90 * k, 18 * k);
        fillSoft(cr, fur.lighter(0.15), hy + 150 * k, hy + 240 * k, O);
    }
    puppyHead(cr, hx, hy, k, fur, true);
}

namespace {

// ---- the cat of Level 2 --------------------------------------------------------

RoutineRegistration cat("cat", [](cairo_t* cr, const Canvas& c, const Params& p) {
    Colour fur = p.colour("colour", {1.0, 0.70, 0.35, 1});
    Colour cream{1.0, 0.95, 0.85, 1};
    auto Y = [&](double y) { return c.up(y); };
    // Tail curling up behind the body on the right.
    furStroke(cr, [&] {
        cairo_move_to(cr, 300, Y(50));
        cairo_curve_to(cr, 380, Y(70), 370, Y(220), 330, Y(270));
    }, 34, fur);
    // The body with round shoulders under the head, broad enough for the
    // key to hang on the cat at the collar's right end.
    ellipsePath(cr, 195, Y(180), 140, 180);
    ellipsePath(cr, 195, Y(290), 148, 90);
    fillSoftUnion(cr, fur, Y(380), Y(0), O);
    ellipsePath(cr, 195, Y(180), 80, 130);  // cream chest
    setColour(cr, cream);
    cairo_fill(cr);
    for (double x : {150.0, 240.0}) {  // front paws
        ellipsePath(cr, x, Y(26), 34, 24);
        fillSoft(cr, cream, Y(50), Y(2), O);
        for (int i = -1; i <= 1; ++i) line(cr, x + i * 10, Y(10), x + i * 10, Y(24), 2.5);
    }
    for (int i = 0; i < 3; ++i) {  // tabby stripes on the sides
        double y = Y(120 + i * 60);
        line(cr, 62, y, 92, y - 10, 7, fur.darker(0.25));
        line(cr, 328, y, 298, y - 10, 7, fur.darker(0.25));
    }
    // Head with ears.
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, 200 + side * 95, Y(480));
        cairo_line_to(cr, 200 + side * 88, Y(600));
        cairo_line_to(cr, 200 + side * 30, Y(530));
        cairo_close_path(cr);
        fillSoft(cr, fur, Y(600), Y(480), O);
        cairo_move_to(cr, 200 + side * 82, Y(500));
        cairo_line_to(cr, 200 + side * 80, Y(572));
        cairo_line_to(cr, 200 + side * 46, Y(530));
        cairo_close_path(cr);
        setColour(cr, {1.0, 0.65, 0.70, 1});
        cairo_fill(cr);
    }
    ellipsePath(cr, 200, Y(440), 112, 100);
    fillSoft(cr, fur, Y(540), Y(340), O);
    for (int i = -1; i <= 1; ++i) line(cr, 200 + i * 22, Y(536), 200 + i * 18, Y(505), 7, fur.darker(0.25));
    ellipsePath(cr, 200, Y(405), 52, 36);  // muzzle
    setColour(cr, cream);
    cairo_fill(cr);
    eyeDot(cr, 160, Y(462), 13, 17);
    eyeDot(cr, 240, Y(462), 13, 17);
    cheeks(cr, 200, Y(420), 70, 14);
    cairo_move_to(cr, 190, Y(428));  // nose
    cairo_line_to(cr, 210, Y(428));
    cairo_line_to(cr, 200, Y(416));
    cairo_close_path(cr);
    fillSoft(cr, {1.0, 0.55, 0.65, 1}, Y(430), Y(414), 2.5);
    smile(cr, 188, Y(410), 12, 8, 3);
    smile(cr, 212, Y(410), 12, 8, 3);
    whiskers(cr, 200, Y(408), 110);
    // The collar the bell and the key hang from.
    roundedRect(cr, 72, Y(334), 246, 24, 12);
    fillSoft(cr, p.colour("collar", {0.35, 0.60, 1.0, 1}), Y(334), Y(310), O);
});

// ---- the doctor's dog on the main menu -------------------------------------------

// The puppy of Levels 5 and 6, sitting side-on and facing right, in four
// separately moving parts: the same fur, the same dark floppy ears, the
// brown patch round one eye and the cream muzzle, so a child knows it for the
// same dog. The body has the tail's root at (34, 51.5) and the neck's base at
// (78, 142); the neck carries the head's middle at (140.5, 72.5) - all y-up
// picture coordinates.
RoutineRegistration menuDog("menuDog", [](cairo_t* cr, const Canvas& c, const Params& p) {
    Colour fur = p.colour("colour", {0.98, 0.82, 0.55, 1});
    Colour cream{1.0, 0.97, 0.92, 1};
    const std::string part = p.str("part", "body");
    auto Y = [&](double y) { return c.up(y); };
    if (part == "tail") {  // from its root at the lower right, up to the left, a pale tip
        furStroke(cr, [&] {
            cairo_move_to(cr, c.w - 8.0, Y(8));
            cairo_curve_to(cr, c.w * 0.4, Y(14), 12, Y(36), 18, Y(c.h - 14.0));
        }, 18, fur);
        ellipsePath(cr, 18, Y(c.h - 16.0), 8, 8);
        setColour(cr, cream);
        cairo_fill(cr);
    } else if (part == "body") {
        // Front legs first, so that the chest covers their tops: short and
        // sturdy, wider at the paw, a little apart.
        for (auto [x, shade] : {std::pair{104.0, 0.1}, std::pair{132.0, 0.0}}) {
            cairo_move_to(cr, x - 13, Y(84));
            cairo_curve_to(cr, x - 15, Y(56), x - 13, Y(30), x - 11, Y(16));
            cairo_line_to(cr, x + 11, Y(16));
            cairo_curve_to(cr, x + 13, Y(30), x + 15, Y(56), x + 13, Y(84));
            cairo_close_path(cr);
            fillSoft(cr, fur.darker(shade), Y(84), Y(16), O);
        }
        // The haunch at the back and the chest rising to the neck, one outline.
        ellipsePath(cr, 62, Y(58), 56, 52);
        cairo_save(cr);
        cairo_translate(cr, 98, Y(96));
        cairo_rotate(cr, 0.35);
        ellipsePath(cr, 0, 0, 42, 58);
        cairo_restore(cr);
        ellipsePath(cr, 82, Y(128), 42, 25);  // the shoulders the neck grows from
        fillSoftUnion(cr, fur, Y(153), Y(6), O);
        ellipsePath(cr, 114, Y(100), 18, 34);  // the cream chest
        setColour(cr, cream);
        cairo_fill(cr);
        ellipsePath(cr, 50, Y(74), 28, 22);  // the brown patch on its back
        setColour(cr, fur.darker(0.25));
        cairo_fill(cr);
        for (double x : {104.0, 132.0}) {
            ellipsePath(cr, x + 5, Y(14), 19, 10);  // paw, clear of the bottom edge
            fillSoft(cr, cream, Y(24), Y(4), O);
            for (int i = 0; i < 2; ++i) line(cr, x + i * 8, Y(8), x + i * 8, Y(16), 2);
        }
        ellipsePath(cr, 36, Y(14), 30, 10);  // the back paw, tucked under the haunch
        fillSoft(cr, cream, Y(24), Y(4), O);
        for (int i = 0; i < 2; ++i) line(cr, 48 + i * 8, Y(8), 48 + i * 8, Y(16), 2);
    } else if (part == "neck") {  // from the base (bottom middle) up to under the head
        // A tube leaning from the base to the head, starting below the
        // picture's edge so that no outline crosses the body where it joins.
        cairo_move_to(cr, c.w / 2.0 - 28, Y(-10));
        cairo_curve_to(cr, c.w / 2.0 - 24, Y(50), 100, Y(92), 122, Y(104));
        cairo_line_to(cr, 160, Y(80));
        cairo_curve_to(cr, 140, Y(50), c.w / 2.0 + 30, Y(20), c.w / 2.0 + 28, Y(-10));
        cairo_close_path(cr);
        fillSoftUnion(cr, fur, Y(112), Y(0), O);
        ellipsePath(cr, 118, Y(52), 18, 30);
        setColour(cr, cream);
        cairo_fill(cr);
        roundedRect(cr, 96, Y(62), 60, 14, 7);  // red collar with a gold tag
        fillSoft(cr, {0.95, 0.30, 0.35, 1}, Y(62), Y(48), 2.5);
        ellipsePath(cr, 132, Y(44), 7, 7);
        fillSoft(cr, {1.0, 0.80, 0.25, 1}, Y(51), Y(37), 2);
    } else {  // head; "turn" 0 looks at us, 1 looks right at the doctor
        // The puppy's face, a little smaller than the picture round its middle
        // so the ears swing inside it at every turn; turning, the muzzle,
        // eyes and nose slide towards the doctor.
        const double t = p.num("turn", 0), k = 0.4, cx = 60, cy = Y(58), dx = t * 12;
        // Both ears hang behind the head; the far one tucks behind as it turns.
        floppyEar(cr, cx - 86 * k + dx * 0.3, cy - 40 * k, 60 * k, 110 * k, 0.35 + t * 0.1, fur.darker(0.35));
        floppyEar(cr, cx + 86 * k - t * 8, cy - 40 * k, 60 * k, 110 * k, -0.35 + t * 0.2, fur.darker(0.35));
        ellipsePath(cr, cx, cy, 95 * k, 85 * k);
        fillSoft(cr, fur, cy - 85 * k, cy + 85 * k, O);
        ellipsePath(cr, cx + 28 * k + dx, cy - 34 * k, 34 * k, 30 * k);  // the patch round one eye
        setColour(cr, fur.darker(0.2));
        cairo_fill(cr);
        ellipsePath(cr, cx + dx * 1.3, cy + 40 * k, 52 * k, 38 * k);  // muzzle
        fillSoft(cr, cream, cy + 2 * k, cy + 78 * k, O);
        if (p.flag("tongue")) {
            roundedRect(cr, cx + dx * 1.3 - 8, cy + 58 * k, 16, 16, 8);
            fillSoft(cr, {1.0, 0.50, 0.60, 1}, cy + 58 * k, cy + 58 * k + 16, 2.5);
        }
        smile(cr, cx + dx * 1.3 - 16 * k, cy + 56 * k, 14 * k, 8 * k, 2.5);
        smile(cr, cx + dx * 1.3 + 16 * k, cy + 56 * k, 14 * k, 8 * k, 2.5);
        eyeDot(cr, cx - 28 * k + dx, cy - 30 * k, 11 * k, 14 * k);
        eyeDot(cr, cx + 28 * k + dx * 1.15, cy - 30 * k, 11 * k * (1 - t * 0.2), 14 * k);
        ellipsePath(cr, cx + dx * 1.4, cy + 30 * k, 20 * k, 14 * k);
        fillSoft(cr, kNose, cy + 16 * k, cy + 44 * k, O);
    }
});

// ---- the puppy of Level 5 -------------------------------------------------------

// Parts placed one by one on the screen: the body with its head (no eyes,
// nose or right ear), the right ear, the nose, the wagging tail and the eyes.
// The puppy is poorly: an ice pack on its head, a sad mouth, feverish
// cheeks, a drop of sweat and tired eyes that keep closing.
RoutineRegistration puppy("puppy", [](cairo_t* cr, const Canvas& c, const Params& p) {
    Colour fur = p.colour("colour", {0.98, 0.82, 0.55, 1});
    Colour cream{1.0, 0.97, 0.92, 1};
    const std::string part = p.str("part", "body");
    auto Y = [&](double y) { return c.up(y); };
    if (part == "body") {
        auto head = p.nums("head");  // the head's middle, y-up
        double hx = head.size() == 2 ? head[0] : 246, hy = head.size() == 2 ? Y(head[1]) : Y(340);
        // The lying body and its shoulders in one outline, so the head rests
        // on the body and does not float above it.
        ellipsePath(cr, 160, Y(115), 140, 95);
        ellipsePath(cr, hx - 4, Y(196), 76, 70);
        fillSoftUnion(cr, fur, Y(266), Y(20), O);
        ellipsePath(cr, hx + 8, Y(222), 34, 30);  // a pale bib under the chin
        setColour(cr, cream);
        cairo_fill(cr);
        ellipsePath(cr, 90, Y(80), 60, 50);  // hind leg
        fillSoft(cr, fur.darker(0.06), Y(130), Y(30), O);
        ellipsePath(cr, 150, Y(150), 46, 30);  // a brown spot
        setColour(cr, fur.darker(0.25));
        cairo_fill(cr);
        for (double x : {230.0, 300.0}) {  // front paws stretched forward
            roundedRect(cr, x - 30, Y(60), 70, 44, 22);
            fillSoft(cr, fur.lighter(0.2), Y(60), Y(16), O);
            for (int i = 0; i < 3; ++i) line(cr, x + 16 + i * 9, Y(26), x + 16 + i * 9, Y(38), 2.5);
        }
        // Poorly until the last treatment; then well again, the ice pack off.
        const bool well = p.flag("well");
        puppyHead(cr, hx, hy, 1.0, fur, false, well ? Mood::Happy : Mood::Poorly);
        if (well) {  // a happy pink tongue under the smile
            roundedRect(cr, hx - 10, hy + 60, 20, 22, 10);
            fillSoft(cr, {1.0, 0.50, 0.60, 1}, hy + 60, hy + 82, 2.5);
            smile(cr, hx - 16, hy + 56, 14, 8, 3);
            smile(cr, hx + 16, hy + 56, 14, 8, 3);
        } else {
            sweatDrop(cr, hx - 66, hy - 40, 7);
            roundedRect(cr, hx - 64, hy - 92, 120, 24, 12);  // an ice pack on the poorly head
            fillSoft(cr, {0.55, 0.80, 1.0, 1}, hy - 92, hy - 68, O);
            for (double x : {-34.0, -4.0, 26.0}) line(cr, hx + x, hy - 86, hx + x, hy - 74, 2.5, Colour{1, 1, 1, 0.7});
        }
    } else if (part == "ear") {  // hangs from its root, y-up, down the head's right side
        auto root = p.nums("root");
        double rx = root.size() == 2 ? root[0] : c.w / 2.0, ry = root.size() == 2 ? Y(root[1]) : 8;
        floppyEar(cr, rx, ry, 60, 110, -0.35, fur.darker(0.35));
    } else if (part == "nose") {
        ellipsePath(cr, c.w / 2.0, c.h / 2.0, c.w / 2.0 - 5, c.h / 2.0 - 5);
        fillSoft(cr, kNose, 5, c.h - 5.0, O);
        shine(cr, c.w * 0.38, c.h * 0.34, c.w * 0.14, c.h * 0.1, 0.7);
    } else if (part == "tail") {  // from its root at the lower right, up to the left, a pale tip
        furStroke(cr, [&] {
            cairo_move_to(cr, c.w - 10.0, Y(14));
            cairo_curve_to(cr, c.w * 0.5, Y(14), 20, Y(40), 24, Y(c.h - 16.0));
        }, 22, fur);
        ellipsePath(cr, 24, Y(c.h - 20.0), 9, 9);
        setColour(cr, cream);
        cairo_fill(cr);
    } else {  // eyes; "lid" 0 open .. 1 shut, a slow tired blink
        double lid = p.num("lid", 0);
        for (double side : {-1.0, 1.0}) {
            double x = c.w / 2.0 + side * 28, y = c.h / 2.0, ry = 15;
            if (p.flag("well")) {  // wide awake and bright, with a happy brow over each
                eyeDot(cr, x, y + 2, 12, ry);
                cairo_new_path(cr);
                cairo_arc(cr, x, y + 2, 17, M_PI * 1.2, M_PI * 1.8);
                setColour(cr, kInk);
                cairo_set_line_width(cr, 3.5);
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                cairo_stroke(cr);
            } else if (lid < 0.99) {
                eyeDot(cr, x, y, 11, ry);
                if (lid > 0.05) {  // the lid comes down over the eye
                    cairo_save(cr);
                    ellipsePath(cr, x, y, 12.5, ry + 1.5);
                    cairo_clip(cr);
                    cairo_rectangle(cr, x - 14, y - ry - 3, 28, (2 * ry + 3) * lid);
                    setColour(cr, side > 0 ? fur.darker(0.2) : fur);  // the right eye is in the brown patch
                    cairo_fill(cr);
                    cairo_restore(cr);
                    double ly = y - ry + 2 * ry * lid, half = 12.5 * std::sqrt(std::max(0.0, 1 - std::pow((ly - y) / (ry + 1.5), 2)));
                    line(cr, x - half, ly, x + half, ly, 3);
                }
            } else {
                cairo_new_path(cr);
                cairo_arc_negative(cr, x, y - 4, 11, M_PI * 0.9, M_PI * 0.1);
                setColour(cr, kInk);
                cairo_set_line_width(cr, 3.5);
                cairo_stroke(cr);
            }
        }
    }
});

// ---- germs, insects, butterflies ---------------------------------------------------

// A germ: a wobbly blob with bumps, big eyes and a funny face.
void drawGerm(cairo_t* cr, Box c, const Params& p) {
    Colour col = p.colour("colour", {0.45, 0.85, 0.35, 1});
    const std::string faceKind = p.str("face", "grin");
    const double cx = c.cx(), cy = c.cy(), r = c.s() / 2.0 * p.num("size", 0.66);  // arms reach past r
    const int bumps = p.integer("bumps", 8);
    for (int i = 0; i < bumps; ++i) {  // little arms all round
        double a = i * 2 * M_PI / bumps + 0.2;
        line(cr, cx + std::cos(a) * r, cy + std::sin(a) * r, cx + std::cos(a) * r * 1.35, cy + std::sin(a) * r * 1.35,
             5, col.darker(0.3));
        ellipsePath(cr, cx + std::cos(a) * r * 1.38, cy + std::sin(a) * r * 1.38, 5, 5);
        fillSoft(cr, col.lighter(0.2), c.y, c.y + c.h, 2);
    }
    cairo_new_path(cr);
    for (int i = 0; i <= 48; ++i) {  // the wobbly body
        double a = i * 2 * M_PI / 48, rr = r * (1 + 0.07 * std::sin(a * 5 + 0.7));
        double x = cx + std::cos(a) * rr, y = cy + std::sin(a) * rr;
        i ? cairo_line_to(cr, x, y) : cairo_move_to(cr, x, y);
    }
    cairo_close_path(cr);
    fillSoft(cr, col, cy - r, cy + r, O);
    for (int i = 0; i < 3; ++i) {  // spots
        ellipsePath(cr, cx + (i - 1) * r * 0.5, cy + r * 0.55 - (i % 2) * r * 0.15, r * 0.1, r * 0.08);
        setColour(cr, col.darker(0.2));
        cairo_fill(cr);
    }
    const double ex = r * 0.36, ey = cy - r * 0.18, er = r * 0.26;
    for (double side : {-1.0, 1.0}) {
        ellipsePath(cr, cx + side * ex, ey, er, er * 1.1);
        fillFlat(cr, kWhite, 2.5);
        bool wink = faceKind == "wink" && side > 0;
        if (wink)
            line(cr, cx + side * ex - er * 0.6, ey, cx + side * ex + er * 0.6, ey, 3);
        else
            eyeDot(cr, cx + side * ex + er * 0.15, ey + er * 0.15, er * 0.5, er * 0.6);
    }
    const double my = cy + r * 0.35;
    if (faceKind == "surprised") {
        ellipsePath(cr, cx, my, r * 0.16, r * 0.2);
        fillFlat(cr, {0.55, 0.15, 0.22, 1}, 2.5);
    } else {
        cairo_move_to(cr, cx - r * 0.4, my - r * 0.05);
        cairo_curve_to(cr, cx - r * 0.2, my + r * 0.35, cx + r * 0.2, my + r * 0.35, cx + r * 0.4, my - r * 0.05);
        cairo_close_path(cr);
        fillFlat(cr, {0.55, 0.15, 0.22, 1}, 2.5);
        if (faceKind == "tongue") {
            ellipsePath(cr, cx + r * 0.1, my + r * 0.22, r * 0.13, r * 0.1);
            setColour(cr, {1.0, 0.50, 0.55, 1});
            cairo_fill(cr);
        } else {  // two teeth
            cairo_rectangle(cr, cx - r * 0.16, my - r * 0.04, r * 0.13, r * 0.12);
            cairo_rectangle(cr, cx + r * 0.03, my - r * 0.04, r * 0.13, r * 0.12);
            setColour(cr, kWhite);
            cairo_fill(cr);
        }
    }
}

RoutineRegistration germ("germ", [](cairo_t* cr, const Canvas& c, const Params& p) { drawGerm(cr, c.box(), p); });
ItemRegistration germIcon("germ", 100, 100, [](cairo_t* cr, const Params& p) { drawGerm(cr, Box{0, 0, 100, 100}, p); });

// A ladybird seen from above.
RoutineRegistration insect("insect", [](cairo_t* cr, const Canvas& c, const Params& p) {
    Colour col = p.colour("colour", {0.95, 0.25, 0.25, 1});
    const double cx = c.w / 2.0, cy = c.h / 2.0 + 3, r = c.s() / 2.0 - 8;
    for (int i = 0; i < 3; ++i)
        for (double side : {-1.0, 1.0})
            line(cr, cx + side * r * 0.6, cy - r * 0.3 + i * r * 0.45, cx + side * (r + 6), cy - r * 0.4 + i * r * 0.5, 2.5);
    ellipsePath(cr, cx, cy - r * 0.8, r * 0.5, r * 0.4);  // head
    fillFlat(cr, kInk, 0);
    for (double side : {-1.0, 1.0}) {
        ellipsePath(cr, cx + side * r * 0.22, cy - r * 0.9, r * 0.12, r * 0.12);
        setColour(cr, kWhite);
        cairo_fill(cr);
    }
    ellipsePath(cr, cx, cy + 2, r, r * 0.85);
    fillSoft(cr, col, cy - r, cy + r, 2.5);
    line(cr, cx, cy - r * 0.8, cx, cy + r * 0.85, 2.2);
    for (int i = 0; i < 4; ++i) {
        ellipsePath(cr, cx + (i % 2 ? 1 : -1) * r * 0.45, cy - r * 0.2 + (i / 2) * r * 0.5, r * 0.16, r * 0.16);
        setColour(cr, kInk);
        cairo_fill(cr);
    }
    shine(cr, cx - r * 0.4, cy - r * 0.4, r * 0.2, r * 0.1);
});

RoutineRegistration butterfly("butterfly", [](cairo_t* cr, const Canvas& c, const Params& p) {
    Colour col = p.colour("colour", {1.0, 0.55, 0.80, 1});
    const double cx = c.w / 2.0, cy = c.h / 2.0;
    for (double side : {-1.0, 1.0}) {
        ellipsePath(cr, cx + side * c.w * 0.24, cy - c.h * 0.12, c.w * 0.22, c.h * 0.28);
        fillSoft(cr, col, 0, c.h, 2.5);
        ellipsePath(cr, cx + side * c.w * 0.2, cy + c.h * 0.2, c.w * 0.15, c.h * 0.18);
        fillSoft(cr, col.lighter(0.3), 0, c.h, 2.5);
        ellipsePath(cr, cx + side * c.w * 0.26, cy - c.h * 0.14, c.w * 0.07, c.h * 0.08);
        setColour(cr, kWhite.withAlpha(0.8));
        cairo_fill(cr);
        line(cr, cx, cy - c.h * 0.28, cx + side * c.w * 0.14, cy - c.h * 0.44, 2);
    }
    roundedRect(cr, cx - 4, cy - c.h * 0.3, 8, c.h * 0.62, 4);
    fillFlat(cr, kInk, 0);
});

}  // namespace
}  // namespace respack

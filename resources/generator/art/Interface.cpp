// Buttons, cards, the task pad, speech bubbles, titles and the full-screen
// overlays: everything the child reads or presses rather than plays with.
#include "Routines.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

namespace respack {
namespace {

constexpr double O = 3.5;

// ---- icons ----------------------------------------------------------------

ItemRegistration arrow("arrow", 100, 100, [](cairo_t* cr, const Params& p) {
    bool left = p.str("towards", "right") == "left";
    cairo_save(cr);
    if (left) {
        cairo_translate(cr, 100, 0);
        cairo_scale(cr, -1, 1);
    }
    cairo_move_to(cr, 14, 38);
    cairo_line_to(cr, 50, 38);
    cairo_line_to(cr, 50, 16);
    cairo_line_to(cr, 90, 50);
    cairo_line_to(cr, 50, 84);
    cairo_line_to(cr, 50, 62);
    cairo_line_to(cr, 14, 62);
    cairo_close_path(cr);
    cairo_restore(cr);
    fillSoft(cr, kWhite, 16, 84, O);
});

ItemRegistration play("play", 100, 100, [](cairo_t* cr, const Params&) {
    cairo_move_to(cr, 30, 16);
    cairo_curve_to(cr, 30, 8, 36, 6, 42, 10);
    cairo_line_to(cr, 86, 42);
    cairo_curve_to(cr, 92, 46, 92, 54, 86, 58);
    cairo_line_to(cr, 42, 90);
    cairo_curve_to(cr, 36, 94, 30, 92, 30, 84);
    cairo_close_path(cr);
    fillSoft(cr, kWhite, 8, 92, O);
});

ItemRegistration home("home", 100, 100, [](cairo_t* cr, const Params&) {
    cairo_move_to(cr, 50, 10);
    cairo_line_to(cr, 92, 48);
    cairo_line_to(cr, 80, 48);
    cairo_line_to(cr, 80, 88);
    cairo_line_to(cr, 20, 88);
    cairo_line_to(cr, 20, 48);
    cairo_line_to(cr, 8, 48);
    cairo_close_path(cr);
    fillSoft(cr, kWhite, 10, 88, O);
    roundedRect(cr, 40, 58, 20, 30, 5);
    fillFlat(cr, {1.0, 0.55, 0.35, 1}, 2.5);
});

ItemRegistration camera("camera", 100, 100, [](cairo_t* cr, const Params&) {
    roundedRect(cr, 34, 16, 32, 16, 5);
    fillSoft(cr, kWhite, 16, 32, O);
    roundedRect(cr, 8, 26, 84, 60, 14);
    fillSoft(cr, kWhite, 26, 86, O);
    ellipsePath(cr, 50, 56, 22, 22);
    fillSoft(cr, {0.30, 0.35, 0.55, 1}, 34, 78, O);
    shine(cr, 44, 50, 7, 6, 0.8);
    ellipsePath(cr, 78, 38, 5, 5);
    setColour(cr, {1.0, 0.45, 0.45, 1});
    cairo_fill(cr);
});

ItemRegistration numberIcon("number", 100, 100, [](cairo_t* cr, const Params& p) {
    label(cr, p.str("text", "1"), 50, 52, 76, kWhite, 4);
});

// A cross, for closing a panel.
ItemRegistration cross("cross", 100, 100, [](cairo_t* cr, const Params&) {
    cairo_save(cr);
    cairo_translate(cr, 50, 50);
    cairo_rotate(cr, M_PI / 4);
    roundedRect(cr, -40, -11, 80, 22, 11);
    cairo_rotate(cr, M_PI / 2);
    roundedRect(cr, -40, -11, 80, 22, 11);
    cairo_restore(cr);
    fillSoftUnion(cr, kWhite, 10, 90, O);
});

// A padlock: what only a grown-up opens.
ItemRegistration padlock("padlock", 100, 100, [](cairo_t* cr, const Params&) {
    cairo_new_path(cr);
    cairo_arc_negative(cr, 50, 44, 22, 0, M_PI);
    setColour(cr, kWhite);
    cairo_set_line_width(cr, 11);
    cairo_stroke(cr);
    roundedRect(cr, 18, 42, 64, 48, 10);
    fillSoft(cr, kWhite, 42, 90, O);
    ellipsePath(cr, 50, 62, 7, 7);
    setColour(cr, kInk.withAlpha(0.7));
    cairo_fill(cr);
    roundedRect(cr, 46, 64, 8, 14, 3);
    cairo_fill(cr);
});

// Two joined notes: the music.
ItemRegistration musicNote("note", 100, 100, [](cairo_t* cr, const Params&) {
    cairo_move_to(cr, 34, 72);
    cairo_line_to(cr, 34, 22);
    cairo_line_to(cr, 80, 12);
    cairo_line_to(cr, 80, 62);
    cairo_line_to(cr, 72, 62);
    cairo_line_to(cr, 72, 24);
    cairo_line_to(cr, 42, 31);
    cairo_line_to(cr, 42, 72);
    cairo_close_path(cr);
    fillSoft(cr, kWhite, 12, 72, O);
    ellipsePath(cr, 27, 74, 14, 11);
    fillSoft(cr, kWhite, 63, 85, O);
    ellipsePath(cr, 73, 64, 14, 11);
    fillSoft(cr, kWhite, 53, 75, O);
});

// A loudspeaker with its sound waves: the effects.
ItemRegistration speaker("speaker", 100, 100, [](cairo_t* cr, const Params&) {
    cairo_move_to(cr, 12, 38);
    cairo_line_to(cr, 30, 38);
    cairo_line_to(cr, 54, 16);
    cairo_line_to(cr, 54, 84);
    cairo_line_to(cr, 30, 62);
    cairo_line_to(cr, 12, 62);
    cairo_close_path(cr);
    fillSoft(cr, kWhite, 16, 84, O);
    for (int i = 0; i < 2; ++i) {
        cairo_new_path(cr);
        cairo_arc(cr, 54, 50, 16.0 + i * 14, -M_PI / 4, M_PI / 4);
        setColour(cr, kWhite);
        cairo_set_line_width(cr, 7);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
});

// A speech bubble with the lines of a voice in it: the spoken lines.
ItemRegistration voiceBubble("voice", 100, 100, [](cairo_t* cr, const Params&) {
    roundedRect(cr, 10, 16, 80, 56, 18);
    cairo_move_to(cr, 26, 70);
    cairo_line_to(cr, 18, 90);
    cairo_line_to(cr, 44, 70);
    cairo_close_path(cr);
    fillSoft(cr, kWhite, 16, 90, O);
    for (int i = 0; i < 3; ++i) {
        cairo_new_path(cr);
        ellipsePath(cr, 30.0 + i * 20, 44, 6, 6);
        setColour(cr, kInk.withAlpha(0.7));
        cairo_fill(cr);
    }
});

// ---- buttons ----------------------------------------------------------------

// A glossy round button: bright fill, white ring, a soft shadow and the icon.
RoutineRegistration roundButton("roundButton", [](cairo_t* cr, const Canvas& c, const Params& p) {
    Colour col = p.colour("colour", {1.0, 0.55, 0.20, 1});
    const double r = c.w < c.h ? c.w / 2.0 - 4 : c.h / 2.0 - 4, cx = c.w / 2.0, cy = c.h / 2.0 - 2;
    ellipsePath(cr, cx, cy + 4, r - 1, r - 2);  // shadow under the button
    setColour(cr, kInk.withAlpha(0.35));
    cairo_fill(cr);
    ellipsePath(cr, cx, cy, r - 2, r - 2);
    fillSoft(cr, col, cy - r, cy + r, outlineFor(r * 2));
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r * 0.84, 0, 2 * M_PI);
    setColour(cr, kWhite.withAlpha(0.85));
    cairo_set_line_width(cr, r * 0.07);
    cairo_stroke(cr);
    shine(cr, cx - r * 0.35, cy - r * 0.5, r * 0.32, r * 0.16, 0.5);
    double side = r * 2 * p.num("iconScale", 0.62);
    // A long thin thing (a brush) lies across the diagonal, where it is
    // longest and so thickest in its circle.
    const double turn = p.num("iconTurn", 0);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, turn);
    drawItem(cr, p.str("icon", "play"), Box{-side / 2, -side / 2, side, side}, p.child("iconParams"));
    cairo_restore(cr);
    // Switched off: a red bar across the icon, as on every "off" sign.
    if (p.flag("off", false)) {
        const double d = r * 0.55;
        line(cr, cx - d, cy - d, cx + d, cy + d, r * 0.26, kInk);
        line(cr, cx - d, cy - d, cx + d, cy + d, r * 0.16, {0.92, 0.22, 0.25, 1});
    }
});

// A rounded pill with a word on it, for "more fun".
RoutineRegistration pillButton("pillButton", [](cairo_t* cr, const Canvas& c, const Params& p) {
    Colour col = p.colour("colour", {0.35, 0.75, 1.0, 1});
    roundedRect(cr, 6, 12, c.w - 12, c.h - 20, (c.h - 20) / 2.0);
    setColour(cr, kInk.withAlpha(0.3));
    cairo_fill(cr);
    roundedRect(cr, 6, 6, c.w - 12, c.h - 20, (c.h - 20) / 2.0);
    fillSoft(cr, col, 6, c.h - 14, 5);
    shine(cr, c.w * 0.35, 22, c.w * 0.22, 7, 0.5);
    label(cr, p.str("text", "More"), c.w / 2.0, c.h / 2.0 - 14, c.h * 0.26, kWhite, 3.5, c.w - 40);
    label(cr, p.str("text2", ""), c.w / 2.0, c.h / 2.0 + 22, c.h * 0.22, {1.0, 0.92, 0.35, 1}, 3.5, c.w - 40);
    for (int i = 0; i < 2; ++i) {
        starPath(cr, i ? c.w - 22.0 : 22.0, 20, 14, 6, 5, i * 0.4);
        fillSoft(cr, {1.0, 0.85, 0.25, 1}, 6, 34, 2.5);
    }
});

// Soft rays of light behind the play button.
RoutineRegistration glow("glow", [](cairo_t* cr, const Canvas& c, const Params& p) {
    Colour col = p.colour("colour", {1.0, 0.92, 0.45, 1});
    const double cx = c.w / 2.0, cy = c.h / 2.0, r = c.w / 2.0;
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, col.r, col.g, col.b, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 0.55, col.r, col.g, col.b, 0.45);
    cairo_pattern_add_color_stop_rgba(g, 1, col.r, col.g, col.b, 0);
    int rays = p.integer("rays", 12);
    for (int i = 0; i < rays; ++i) {
        double a = i * 2 * M_PI / rays;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, a - 0.11, a + 0.11);
        cairo_close_path(cr);
    }
    ellipsePath(cr, cx, cy, r * 0.62, r * 0.62);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
});

// ---- titles ----------------------------------------------------------------

// Big bouncy letters, each its own colour, with an ink outline and a shadow.
void rainbowText(cairo_t* cr, const std::string& text, double cx, double cy, double size, double maxWidth) {
    static const Colour colours[] = {{1.0, 0.38, 0.45, 1}, {1.0, 0.62, 0.20, 1}, {1.0, 0.85, 0.20, 1},
                                     {0.40, 0.82, 0.40, 1}, {0.30, 0.70, 1.0, 1},  {0.70, 0.45, 0.95, 1}};
    cairo_save(cr);
    selectPackFont(cr, true);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t all;
    cairo_text_extents(cr, text.c_str(), &all);
    if (all.x_advance > maxWidth) {
        size *= maxWidth / all.x_advance;
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, text.c_str(), &all);
    }
    double x = cx - all.x_advance / 2;
    for (size_t i = 0; i < text.size(); ++i) {
        char glyph[2] = {text[i], 0};
        cairo_text_extents_t e;
        cairo_text_extents(cr, glyph, &e);
        double bob = std::sin(double(i) * 1.3) * size * 0.05;
        for (int pass = 0; pass < 3; ++pass) {
            cairo_move_to(cr, x + (pass == 0 ? size * 0.04 : 0), cy + size * 0.35 + bob + (pass == 0 ? size * 0.06 : 0));
            cairo_text_path(cr, glyph);
            if (pass == 0) {
                setColour(cr, kInk.withAlpha(0.35));
                cairo_fill(cr);
            } else if (pass == 1) {
                setColour(cr, kInk);
                cairo_set_line_width(cr, size * 0.12);
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                cairo_stroke(cr);
            } else {
                setColour(cr, colours[i % 6]);
                cairo_fill_preserve(cr);
                cairo_clip(cr);  // a band of shine across the top of each letter
                cairo_rectangle(cr, x, cy - size * 0.5 + bob, e.x_advance, size * 0.3);
                setColour(cr, kWhite.withAlpha(0.35));
                cairo_fill(cr);
                cairo_reset_clip(cr);
            }
        }
        x += e.x_advance;
    }
    cairo_restore(cr);
}

RoutineRegistration titleText("title", [](cairo_t* cr, const Canvas& c, const Params& p) {
    const std::string style = p.str("style", "rainbow");
    if (style == "plate") {  // a ribbon banner under the words
        Colour col = p.colour("colour", {1.0, 0.55, 0.65, 1});
        roundedRect(cr, 4, 4, c.w - 8, c.h - 8, (c.h - 8) / 2.0);
        fillSoft(cr, col, 4, c.h - 4, 3.5);
        label(cr, p.str("text"), c.w / 2.0, c.h / 2.0, c.h * 0.55, kWhite, 3, c.w - 40);
        return;
    }
    double heart = p.flag("heart") ? c.h * 0.55 : 0;
    rainbowText(cr, p.str("text"), c.w / 2.0 + heart * 0.35, c.h / 2.0, c.h * 0.72, c.w - 20 - heart);
    if (heart > 0) {  // a little red-cross heart before the words
        double hx = heart * 0.62, hy = c.h / 2.0;
        cairo_move_to(cr, hx, hy + heart * 0.42);
        cairo_curve_to(cr, hx - heart * 0.7, hy, hx - heart * 0.45, hy - heart * 0.55, hx, hy - heart * 0.22);
        cairo_curve_to(cr, hx + heart * 0.45, hy - heart * 0.55, hx + heart * 0.7, hy, hx, hy + heart * 0.42);
        fillSoft(cr, {1.0, 0.35, 0.45, 1}, hy - heart * 0.5, hy + heart * 0.42, 4);
        cairo_rectangle(cr, hx - heart * 0.07, hy - heart * 0.25, heart * 0.14, heart * 0.4);
        cairo_rectangle(cr, hx - heart * 0.2, hy - heart * 0.12, heart * 0.4, heart * 0.14);
        setColour(cr, kWhite);
        cairo_fill(cr);
    }
});

// ---- words in boxes ----------------------------------------------------------

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Wraps `text` into lines no wider than `width` at `size`, shrinking the size
// until all lines fit into `height`. Draws them centred on (cx, cy).
void paragraph(cairo_t* cr, const std::string& text, double cx, double cy, double width, double height, double size,
               Colour fill) {
    cairo_save(cr);
    selectPackFont(cr, true);
    std::vector<std::string> lines;
    for (; size > 8; size *= 0.92) {
        cairo_set_font_size(cr, size);
        lines.clear();
        std::string current;
        bool fits = true;
        for (const auto& w : words(text)) {
            std::string trial = current.empty() ? w : current + " " + w;
            cairo_text_extents_t e;
            cairo_text_extents(cr, trial.c_str(), &e);
            if (e.x_advance > width && !current.empty()) {
                lines.push_back(current);
                current = w;
            } else {
                current = trial;
            }
            cairo_text_extents(cr, current.c_str(), &e);
            if (e.x_advance > width) fits = false;
        }
        if (!current.empty()) lines.push_back(current);
        if (fits && lines.size() * size * 1.2 <= height) break;
    }
    cairo_restore(cr);
    double lineH = size * 1.2, top = cy - lineH * double(lines.size()) / 2 + lineH / 2;
    for (size_t i = 0; i < lines.size(); ++i) label(cr, lines[i], cx, top + lineH * double(i), size, fill, 0);
}

// A speech bubble whose tail points from the corner named by "tail"
// ("lowerLeft" or "lowerRight") - the corner the bubble grows from.
RoutineRegistration speechBubble("speechBubble", [](cairo_t* cr, const Canvas& c, const Params& p) {
    bool right = p.str("tail", "lowerLeft") == "lowerRight";
    Colour col = p.colour("colour", kWhite);
    const double tail = 40, x = 6, y = 6, w = c.w - 12.0, h = c.h - tail - 6.0;
    roundedRect(cr, x, y, w, h, 34);
    // The tail's tip points at the speaker: at the corner, or where "tipX" says.
    double tx = p.num("tipX", right ? c.w - 4.0 : 4.0), bx = right ? c.w - 70.0 : 70.0;
    cairo_move_to(cr, bx - 22, y + h - 10);
    cairo_line_to(cr, tx, c.h - 4.0);
    cairo_line_to(cr, bx + 22, y + h - 10);
    cairo_close_path(cr);
    fillSoft(cr, col, y, c.h, 4);
    roundedRect(cr, x + 2, y + 2, w - 4, h - 4, 32);  // hide the seam between body and tail
    setColour(cr, col);
    cairo_fill(cr);
    roundedRect(cr, x, y, w, h, 34);
    setColour(cr, kInk);
    cairo_set_line_width(cr, 4);
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, c.w, y + h - 12);  // outline all but where the tail joins
    cairo_rectangle(cr, right ? 0 : bx + 24, y + h - 12, right ? bx - 24 : c.w - bx - 24, 40);
    cairo_clip(cr);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    paragraph(cr, p.str("text"), c.w / 2.0, y + h / 2, w - 40, h - 30, 30, p.colour("ink", {0.30, 0.20, 0.45, 1}));
});

// A bright yellow hand pointing left with "tap" marks at the fingertip, as
// big as its picture allows: it is shown small, on the wall, on clothes and
// on furniture alike, so a white halo and a dark rim keep it clear on all.
RoutineRegistration pointer("pointer", [](cairo_t* cr, const Canvas& c, const Params&) {
    cairo_scale(cr, c.w / 160.0, c.h / 160.0);
    cairo_translate(cr, 80, 86);  // a little in from the edges, halo and all
    cairo_scale(cr, 0.9, 0.9);
    cairo_translate(cr, -80, -86);
    const Colour glove{1.0, 0.80, 0.15, 1}, cuff{0.95, 0.30, 0.40, 1};
    auto hand = [&] {
        cairo_new_path(cr);
        roundedRect(cr, 26, 54, 80, 36, 18);    // the pointing finger
        roundedRect(cr, 70, 36, 66, 100, 30);   // palm and fist
        roundedRect(cr, 124, 52, 32, 70, 10);   // cuff
    };
    hand();  // the halo
    setColour(cr, kWhite.withAlpha(0.9));
    cairo_set_line_width(cr, 16);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    roundedRect(cr, 124, 52, 32, 70, 10);
    fillSoft(cr, cuff, 52, 122, 5);
    roundedRect(cr, 70, 36, 66, 100, 30);
    fillSoft(cr, glove, 36, 136, 5);
    roundedRect(cr, 26, 54, 80, 36, 18);
    fillSoft(cr, glove, 54, 90, 5);
    for (int i = 0; i < 3; ++i) line(cr, 80, 100 + i * 12, 106, 100 + i * 12, 4, kInk.withAlpha(0.6));  // folded fingers
    for (int i = 0; i < 3; ++i) {
        double a = M_PI + (i - 1) * 0.6;
        line(cr, 18 + 6 * std::cos(a), 72 + 6 * std::sin(a), 18 + 19 * std::cos(a), 72 + 19 * std::sin(a), 6,
             {0.95, 0.30, 0.40, 1});
    }
});

// The hint's hand: a white glove pointing up, its fingertip at (40, 10) from
// the top left, where the game holds it. It lies on anything the game draws, light or
// dark: a white fill, an ink outline and a dark halo round the whole, so it
// stands out on the white coat as on the night of a start card.
RoutineRegistration hintHand("hintHand", [](cairo_t* cr, const Canvas& c, const Params&) {
    cairo_scale(cr, c.w / 120.0, c.h / 150.0);
    cairo_translate(cr, 4, 4);  // room for the halo all round
    auto glove = [cr] {
        roundedRect(cr, 24, 6, 24, 72, 12);   // the pointing finger
        roundedRect(cr, 20, 58, 80, 62, 24);  // the palm
        roundedRect(cr, 46, 50, 20, 34, 10);  // three curled fingers
        roundedRect(cr, 64, 54, 20, 32, 10);
        roundedRect(cr, 82, 60, 18, 30, 9);
        roundedRect(cr, 6, 72, 32, 22, 11);   // the thumb
    };
    glove();
    setColour(cr, kInk.withAlpha(0.6));
    cairo_set_line_width(cr, 16);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    glove();
    fillSoftUnion(cr, kWhite, 6, 120, 4);
    for (int i = 0; i < 2; ++i) line(cr, 58 + i * 18, 90, 58 + i * 18, 104, 3, kInk.withAlpha(0.5));
    roundedRect(cr, 28, 112, 66, 28, 8);  // the cuff
    fillSoft(cr, {1.0, 0.62, 0.15, 1}, 112, 140, 4);
});

// The intro card of a level: a ribbon with the level's number, the picture
// of what the level is about and a short line for the grown-up reading along.
RoutineRegistration startCard("startCard", [](cairo_t* cr, const Canvas& c, const Params& p) {
    Colour col = p.colour("colour", {0.35, 0.75, 1.0, 1});
    roundedRect(cr, 10, 18, c.w - 20, c.h - 24, 40);
    setColour(cr, kInk.withAlpha(0.3));
    cairo_fill(cr);
    roundedRect(cr, 10, 10, c.w - 20, c.h - 24, 40);
    fillSoft(cr, {1.0, 0.98, 0.92, 1}, 10, c.h - 14, 5);
    roundedRect(cr, 24, 24, c.w - 48, c.h - 52, 30);
    setColour(cr, col.lighter(0.75));
    cairo_fill(cr);
    roundedRect(cr, c.w * 0.18, 4, c.w * 0.64, 60, 30);  // the ribbon, its outline inside the picture
    fillSoft(cr, col, 4, 64, 4);
    label(cr, p.str("ribbon", "Level"), c.w / 2.0, 34, 34, kWhite, 3, c.w * 0.56);
    double icon = c.h * 0.42;
    drawItem(cr, p.str("icon", "play"), Box{c.w / 2.0 - icon / 2, 74, icon, icon}, p.child("iconParams"));
    label(cr, p.str("title"), c.w / 2.0, 74 + icon + 36, 40, col.darker(0.25), 0, c.w - 70);
    // The line keeps clear of the corners, where the stars are.
    paragraph(cr, p.str("line"), c.w / 2.0, 74 + icon + 92, c.w - 150, 64, 26, {0.35, 0.28, 0.40, 1});
    for (int i = 0; i < 4; ++i) {
        double x = i % 2 ? c.w - 46.0 : 46.0, y = i < 2 ? 60.0 : c.h - 52.0;
        starPath(cr, x, y, 16, 7, 5, i * 0.3);
        fillSoft(cr, {1.0, 0.85, 0.25, 1}, y - 16, y + 16, 2.5);
    }
});

// The task pad: a clipboard whose boxes (separate pictures) sit at x = boxX,
// at the y values given (the pad's own y-up coordinates); a line of words
// beside each.
RoutineRegistration taskPad("taskPad", [](cairo_t* cr, const Canvas& c, const Params& p) {
    roundedRect(cr, 8, 20, c.w - 16, c.h - 26, 26);
    fillSoft(cr, {0.80, 0.55, 0.32, 1}, 20, c.h - 6, 5);
    roundedRect(cr, 26, 44, c.w - 52, c.h - 66, 14);
    fillSoft(cr, {1.0, 0.99, 0.94, 1}, 44, c.h - 22, 3);
    roundedRect(cr, c.w / 2.0 - 60, 6, 120, 40, 14);  // the clip
    fillSoft(cr, {0.80, 0.82, 0.88, 1}, 6, 46, 4);
    label(cr, p.str("header", "My list"), c.w / 2.0, 72, 30, {0.85, 0.30, 0.45, 1}, 0, c.w - 80);
    const auto ys = p.nums("rows");
    const json_t* texts = json_object_get(p.json(), "texts");
    const double boxX = p.num("boxX", 101);
    for (size_t i = 0; i < ys.size(); ++i) {
        double y = c.up(ys[i]);
        line(cr, boxX + 30, y + 18, c.w - 44.0, y + 18, 2, {0.60, 0.75, 0.95, 1});
        const json_t* t = json_array_get(texts, i);
        if (!t) continue;
        cairo_save(cr);
        selectPackFont(cr, true);
        cairo_set_font_size(cr, 24);
        cairo_text_extents_t e;
        cairo_text_extents(cr, json_string_value(t), &e);
        cairo_restore(cr);
        double w = std::min(e.x_advance, c.w - 70 - (boxX + 30));
        label(cr, json_string_value(t), boxX + 32 + w / 2, y, 24, {0.30, 0.22, 0.40, 1}, 0, c.w - 70 - (boxX + 30));
    }
});

RoutineRegistration taskBox("taskBox", [](cairo_t* cr, const Canvas& c, const Params&) {
    roundedRect(cr, 4, 4, c.w - 8, c.h - 8, 8);
    fillSoft(cr, kWhite, 4, c.h - 4, 3.5);
});

RoutineRegistration tick("tick", [](cairo_t* cr, const Canvas& c, const Params& p) {
    Colour col = p.colour("colour", {0.25, 0.75, 0.35, 1});
    auto path = [&] {
        // Inside the picture with its round-capped ink: nothing cut at the edges.
        cairo_move_to(cr, c.w * 0.2, c.h * 0.55);
        cairo_line_to(cr, c.w * 0.42, c.h * 0.78);
        cairo_line_to(cr, c.w * 0.8, c.h * 0.2);
    };
    path();
    setColour(cr, kInk);
    cairo_set_line_width(cr, c.h * 0.24);
    cairo_stroke(cr);
    path();
    setColour(cr, col);
    cairo_set_line_width(cr, c.h * 0.16);
    cairo_stroke(cr);
});

// ---- panels ------------------------------------------------------------------

// The shelf behind a tool bar, with a soft round seat under each button at
// x = slotX and the y values given (the panel's own y-up coordinates).
RoutineRegistration toolPanel("toolPanel", [](cairo_t* cr, const Canvas& c, const Params& p) {
    Colour col = p.colour("colour", {1.0, 0.80, 0.55, 1});
    roundedRect(cr, 6, 6, c.w - 12, c.h - 12, 40);
    fillSoft(cr, col.withAlpha(0.9), 6, c.h - 6, 5);
    roundedRect(cr, 16, 16, c.w - 32, c.h - 32, 32);
    setColour(cr, kWhite.withAlpha(0.35));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    for (double y : p.nums("slots")) {
        ellipsePath(cr, p.num("slotX", c.w / 2.0), c.up(y), 56, 56);
        setColour(cr, col.darker(0.15).withAlpha(0.8));
        cairo_fill(cr);
    }
});

// The germ view: the cat's fur seen close up through a magnifier, in a
// round-cornered window with a lens rim and a little magnifying glass in its
// corner, so that the germs read as sitting on the cat.
RoutineRegistration germView("germView", [](cairo_t* cr, const Canvas& c, const Params& p) {
    Colour fur = p.colour("fur", {1.0, 0.80, 0.58, 1});
    roundedRect(cr, 8, 8, c.w - 16, c.h - 16, 70);
    cairo_pattern_t* g = cairo_pattern_create_radial(c.w / 2.0, c.h / 2.0, 20, c.w / 2.0, c.h / 2.0, c.w * 0.6);
    cairo_pattern_add_color_stop_rgba(g, 0, fur.lighter(0.45).r, fur.lighter(0.45).g, fur.lighter(0.45).b, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, fur.r, fur.g, fur.b, 1);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_save(cr);
    cairo_clip(cr);
    // Hairs of fur, magnified: soft curved strokes in rows, each row leaning its own way.
    cairo_new_path(cr);
    for (int row = 0; row < 9; ++row) {
        const double y = 40 + row * 52, lean = row % 2 ? 14 : -14;
        for (int i = 0; i < 14; ++i) {
            const double x = 20 + i * 42 + (row % 3) * 13;
            cairo_move_to(cr, x, y + 30);
            cairo_curve_to(cr, x + lean * 0.3, y + 10, x + lean, y - 4, x + lean * 1.4, y - 18);
        }
    }
    setColour(cr, fur.darker(0.22).withAlpha(0.55));
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
    roundedRect(cr, 8, 8, c.w - 16, c.h - 16, 70);
    setColour(cr, kInk);
    cairo_set_line_width(cr, 16);
    cairo_stroke_preserve(cr);
    setColour(cr, {0.55, 0.45, 0.90, 1});
    cairo_set_line_width(cr, 9);
    cairo_stroke(cr);
    shine(cr, c.w * 0.36, 40, c.w * 0.15, 12, 0.5);
    // The magnifier badge, top left, clear of the germs' paths.
    Params none(nullptr);
    drawItem(cr, "magnifier", Box{24, 22, 84, 84}, none);
});

// An open toy box lined with cloth, where the key hides under things.
RoutineRegistration keyPanel("keyPanel", [](cairo_t* cr, const Canvas& c, const Params& p) {
    Colour col = p.colour("colour", {0.95, 0.55, 0.35, 1});
    roundedRect(cr, 10, 10, c.w - 20, c.h - 20, 36);
    fillSoft(cr, col, 10, c.h - 10, 5);
    roundedRect(cr, 36, 36, c.w - 72, c.h - 72, 24);
    fillSoft(cr, {0.70, 0.85, 1.0, 1}, 36, c.h - 36, 4);
    for (int i = 0; i < 6; ++i) {  // polka dots on the cloth
        for (int j = 0; j < 5; ++j) {
            ellipsePath(cr, 70 + i * 70 + (j % 2) * 35, 70 + j * 64, 8, 8);
            setColour(cr, kWhite.withAlpha(0.6));
            cairo_fill(cr);
        }
    }
    label(cr, p.str("text", "Find the key!"), c.w / 2.0, 24, 24, kWhite, 3, c.w - 120);
});

// The doctor's bag waiting open on a tray; the things to pack float above it.
// The tray is opaque: the doctor stands behind it. The bag's mouth is wide
// open where the packed things land (their points lie inside it), so they go
// in rather than sit on the front.
RoutineRegistration bagTray("bagTray", [](cairo_t* cr, const Canvas& c, const Params& p) {
    roundedRect(cr, 6, 6, c.w - 12, c.h - 12, 44);
    fillSoft(cr, Colour{1.0, 0.96, 0.86, 1}, 6, c.h - 6, 5);
    roundedRect(cr, 22, 22, c.w - 44, c.h - 44, 34);
    setColour(cr, {1.0, 0.85, 0.65, 1});
    cairo_set_line_width(cr, 5);
    double dash[2] = {14, 10};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    // The mouth: its middle at (mouthX, mouthY) in y-up coordinates.
    // The picture over it (the bag's detail) draws the same mouth at the same
    // place and scale: mouthScale times the mouth's own 112 x 74 units.
    const double mx = p.num("mouthX", 299), my = c.up(p.num("mouthY", 126)), k = p.num("mouthScale", 1.2162);
    const double rx = 50 * k, ry = 31 * k, depth = 100;
    const Colour bag = p.colour("colour", {0.55, 0.35, 0.75, 1});
    for (double side : {-1.0, 1.0}) {  // the handles, standing up behind the mouth
        cairo_move_to(cr, mx + side * rx * 0.55, my - ry * 0.6);
        cairo_curve_to(cr, mx + side * rx * 0.7, my - ry - 70, mx + side * (rx + 60), my - ry - 40, mx + side * (rx + 8), my);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 13);
        cairo_stroke_preserve(cr);
        setColour(cr, bag.darker(0.2));
        cairo_set_line_width(cr, 7);
        cairo_stroke(cr);
    }
    drawItem(cr, "bagMouth", Box{mx - 56 * k, my - 37 * k, 112 * k, 74 * k}, p);
    // The front: from the lower lip of the mouth down to a round bottom.
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, mx, my);
    cairo_scale(cr, rx, ry);
    cairo_arc_negative(cr, 0, 0, 1, M_PI, 0);  // lower lip, from the left round to the right, under the middle
    cairo_restore(cr);
    cairo_curve_to(cr, mx + rx + 26, my + 40, mx + rx + 30, my + depth - 8, mx + rx - 6, my + depth);
    cairo_line_to(cr, mx - rx + 6, my + depth);
    cairo_curve_to(cr, mx - rx - 30, my + depth - 8, mx - rx - 26, my + 40, mx - rx, my);
    cairo_close_path(cr);
    fillSoft(cr, bag, my, my + depth, 5);
    cairo_new_path(cr);  // a light lip along the front edge
    cairo_save(cr);
    cairo_translate(cr, mx, my);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, M_PI * 0.1, M_PI * 0.9);
    cairo_restore(cr);
    setColour(cr, bag.lighter(0.35));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    const double crossY = my + ry + (depth - ry) / 2;
    cairo_rectangle(cr, mx - 7, crossY - 19, 14, 38);
    cairo_rectangle(cr, mx - 19, crossY - 7, 38, 14);
    setColour(cr, {0.93, 0.25, 0.30, 1});
    cairo_fill(cr);
    shine(cr, mx - rx * 0.7, my + 50, 10, 22, 0.3);
    // The words sit in the free lower-left corner, clear of the items above.
    label(cr, p.str("text", "Pack the bag!"), c.w * 0.24, c.h - 52.0, 28, {0.85, 0.35, 0.50, 1}, 0, c.w * 0.4);
});

// ---- full-screen overlays -------------------------------------------------------

void confetti(cairo_t* cr, const Canvas& c, int count, unsigned seed) {
    static const Colour colours[] = {{1.0, 0.45, 0.55, 1}, {1.0, 0.80, 0.25, 1}, {0.40, 0.80, 0.45, 1},
                                     {0.35, 0.70, 1.0, 1}, {0.75, 0.50, 0.95, 1}};
    unsigned s = seed;
    auto rnd = [&s] {
        s = s * 1103515245u + 12345u;
        return double((s >> 8) & 0xffff) / 65535.0;
    };
    for (int i = 0; i < count; ++i) {
        double x = rnd() * c.w, y = rnd() * c.h, r = 8 + rnd() * 12;
        starPath(cr, x, y, r, r * 0.45, 5, rnd());
        setColour(cr, colours[i % 5].withAlpha(0.75));
        cairo_fill(cr);
    }
}

// The loading screen shown while an advertisement is fetched.
RoutineRegistration adLoad("adLoad", [](cairo_t* cr, const Canvas& c, const Params& p) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, c.h);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.55, 0.80, 1.0);
    cairo_pattern_add_color_stop_rgb(g, 1, 1.0, 0.80, 0.88);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    confetti(cr, c, 40, 7);
    // The words sit under the pulsing title, which is a child at (320, 550).
    label(cr, p.str("text", "Loading..."), c.w / 2.0, c.up(330), 48, kWhite, 4);
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4;
        ellipsePath(cr, c.w / 2.0 + 40 * std::cos(a), c.up(230) + 40 * std::sin(a), 5 + i, 5 + i);
        setColour(cr, kWhite.withAlpha(0.4 + i * 0.07));
        cairo_fill(cr);
    }
});

// The photo frame laid over the last level for the picture: a bright border
// with a banner, transparent in the middle so the scene shows through.
RoutineRegistration photoFrame("photoFrame", [](cairo_t* cr, const Canvas& c, const Params& p) {
    const double border = p.num("border", 40), bottom = p.num("bottom", 110);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, 0, 0, c.w, c.h);
    roundedRect(cr, border, border, c.w - 2 * border, c.h - border - bottom, 40);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, c.w, c.h);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.55, 0.70);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 1.0, 0.80, 0.40);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.45, 0.75, 1.0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    roundedRect(cr, border, border, c.w - 2 * border, c.h - border - bottom, 40);
    setColour(cr, kInk);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    for (int i = 0; i < 10; ++i) {  // stars around the border
        double t = i / 10.0;
        double x = t < 0.5 ? 20 + t * 2 * (c.w - 40) : 20 + (t - 0.5) * 2 * (c.w - 40);
        double y = t < 0.5 ? 20 : c.h - 20.0;
        starPath(cr, x, y, 14, 6, 5, i * 0.4);
        fillSoft(cr, kWhite, y - 14, y + 14, 2.5);
    }
    label(cr, p.str("text", "My day at the clinic!"), c.w / 2.0, c.h - bottom / 2.0 + border / 4, 40, kWhite, 4,
          c.w - 120);
});

// The camera's flash: the whole screen white, a touch warmer in the middle,
// shown at once and faded out over the photo.
RoutineRegistration flash("flash", [](cairo_t* cr, const Canvas& c, const Params&) {
    cairo_pattern_t* g = cairo_pattern_create_radial(c.w / 2.0, c.h / 2.0, 0, c.w / 2.0, c.h / 2.0, c.h * 0.6);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 1.0, 0.94);
    cairo_pattern_add_color_stop_rgb(g, 1, 1.0, 1.0, 1.0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
});

}  // namespace
}  // namespace respack

namespace respack {
namespace {

// ---- the grown-ups' panels --------------------------------------------------

// Dims the scene under a grown-ups' panel; the scene still shows through.
RoutineRegistration shade("shade", [](cairo_t* cr, const Canvas&, const Params& p) {
    setColour(cr, kInk.withAlpha(p.num("alpha", 0.6)));
    cairo_paint(cr);
});

// The card of the gate and the corner: calm and plain, a line of words at
// the top for the grown-up it is meant for.
RoutineRegistration grownUpsCard("grownUpsCard", [](cairo_t* cr, const Canvas& c, const Params& p) {
    roundedRect(cr, 10, 18, c.w - 20, c.h - 28, 36);
    setColour(cr, kInk.withAlpha(0.35));
    cairo_fill(cr);
    roundedRect(cr, 10, 10, c.w - 20, c.h - 28, 36);
    fillSoft(cr, {0.97, 0.97, 1.0, 1}, 10, c.h - 18, 5);
    roundedRect(cr, 28, 96, c.w - 56, c.h - 140, 24);
    setColour(cr, {0.86, 0.90, 0.98, 1});
    cairo_fill(cr);
    label(cr, p.str("text", "For grown-ups"), c.w / 2.0, 56, 38, {0.30, 0.40, 0.70, 1}, 0, c.w - 160);
});

// One figure of a sum (0-9, "+", "=", "?") in big, plain, dark type.
RoutineRegistration figure("figure", [](cairo_t* cr, const Canvas& c, const Params& p) {
    label(cr, p.str("text", "0"), c.w / 2.0, c.h / 2.0, c.h * 0.82, {0.25, 0.30, 0.55, 1}, 0, c.w - 4);
});

// A plain answer button: the figures of its number are pictures of their own.
RoutineRegistration answerButton("answerButton", [](cairo_t* cr, const Canvas& c, const Params& p) {
    Colour col = p.colour("colour", {1.0, 0.85, 0.40, 1});
    roundedRect(cr, 6, 12, c.w - 12, c.h - 18, 26);
    setColour(cr, kInk.withAlpha(0.3));
    cairo_fill(cr);
    roundedRect(cr, 6, 6, c.w - 12, c.h - 18, 26);
    fillSoft(cr, col, 6, c.h - 12, 4.5);
    shine(cr, c.w * 0.3, 20, c.w * 0.18, 6, 0.5);
});

}  // namespace
}  // namespace respack

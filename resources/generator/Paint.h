// The house style of every picture in the game: soft dark outlines, rounded
// shapes, a gentle top-lit gradient on each fill and a little shine. Every
// drawing routine goes through these helpers so the whole game looks like one
// hand drew it.
#pragma once

#include <cairo.h>

#include <string>
#include <string_view>

namespace respack {

struct Colour {
    double r = 0, g = 0, b = 0, a = 1;

    Colour lighter(double k) const;  // mix towards white by k (0..1)
    Colour darker(double k) const;   // mix towards black by k (0..1)
    Colour withAlpha(double alpha) const { return {r, g, b, alpha}; }
};

// "#rrggbb" or "#rrggbbaa"; anything unreadable gives `fallback`.
Colour parseColour(std::string_view text, Colour fallback);

// The one outline colour of the game: a warm, soft near-black.
inline constexpr Colour kInk{0.22, 0.15, 0.24, 1};
inline constexpr Colour kWhite{1, 1, 1, 1};
inline constexpr Colour kSkin{1.0, 0.83, 0.70, 1};
inline constexpr Colour kCheek{1.0, 0.55, 0.58, 0.55};

struct Box {
    double x = 0, y = 0, w = 0, h = 0;  // cairo space: y grows downwards
    double cx() const { return x + w / 2; }
    double cy() const { return y + h / 2; }
    double s() const { return w < h ? w : h; }  // the smaller side
    Box inset(double d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
    // A square box of side `side` centred on this one.
    Box square(double side) const { return {cx() - side / 2, cy() - side / 2, side, side}; }
};

void setColour(cairo_t* cr, Colour c);

// Path builders (they only add to the current path).
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void starPath(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points, double turn);
// A cloud-like outline of overlapping circles along a rounded rectangle.
void puffPath(cairo_t* cr, Box b, int bumps);

// Fills the current path with `base` in a soft vertical gradient between
// y0 and y1, then strokes it with the ink outline of width `outline`
// (no stroke when outline <= 0). Consumes the path.
void fillSoft(cairo_t* cr, Colour base, double y0, double y1, double outline);
// For shapes built of overlapping pieces (clouds, bushes): one outline round
// the whole, none inside. Consumes the path.
void fillSoftUnion(cairo_t* cr, Colour base, double y0, double y1, double outline);
// Flat fill plus outline; consumes the path.
void fillFlat(cairo_t* cr, Colour c, double outline);
// A round white shine, the highlight of glossy things.
void shine(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.45);
// A stroked line in ink (or any colour) with round caps.
void line(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Colour c = kInk);

// The pack's one typeface, loaded from the font files named at start-up
// (regular and bold), so that the pictures are the same on every machine
// whatever fonts it has. Rendering options are fixed for the same reason.
void setPackFonts(const std::string& regularFile, const std::string& boldFile);
// Makes the pack's typeface (bold or not) the current font of `cr`.
void selectPackFont(cairo_t* cr, bool bold);

// Text with the toy font API: a rounded geometric sans, filled and outlined,
// centred on (cx, cy); shrinks to fit maxWidth when given.
void label(cairo_t* cr, std::string_view text, double cx, double cy, double size, Colour fill,
           double outline = 0, double maxWidth = 0, bool bold = true);

// The standard outline width for a thing whose smaller side is `side`.
double outlineFor(double side);

// Simple cartoon face features shared by every creature.
void eyeDot(cairo_t* cr, double cx, double cy, double rx, double ry);
void smile(cairo_t* cr, double cx, double cy, double halfWidth, double depth, double width);
void cheeks(cairo_t* cr, double cx, double cy, double spread, double r);

}  // namespace respack

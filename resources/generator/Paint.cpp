/*
 * Drawing helpers on top of cairo, for shapes, faces and text. The path functions only add
 * outlines to the context's current path; the fill functions then paint that path and clear it, so
 * a path left over from earlier would be painted along with the next shape. Text goes through
 * label, which picks a font by way of selectPackFont. The font file names are shared by all
 * threads without a lock, while the opened faces belong to one thread each, so setPackFonts must
 * finish before the first text is drawn.
 */
#include "Paint.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace respack {

namespace {
// Linear blend: k = 0 gives a, k = 1 gives b. A channel of 0.4 made lighter by 0.3 becomes 0.4 +
// 0.6 * 0.3 = 0.58.
double mix(double a, double b, double k) { return a + (b - a) * k; }
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

Colour Colour::lighter(double k) const { return {mix(r, 1, k), mix(g, 1, k), mix(b, 1, k), a}; }
Colour Colour::darker(double k) const { return {mix(r, 0, k), mix(g, 0, k), mix(b, 0, k), a}; }

// Takes "#rrggbb" or "#rrggbbaa"; alpha stays 1 in the short form. "#ff8000" gives 1, 128 / 255 =
// 0.502 and 0. One bad digit rejects the whole text in favour of the fallback.
Colour parseColour(std::string_view text, Colour fallback) {
    if (text.size() != 7 && text.size() != 9) return fallback;
    if (text[0] != '#') return fallback;
    double v[4] = {0, 0, 0, 1};
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        int hi = hexDigit(text[1 + 2 * i]), lo = hexDigit(text[2 + 2 * i]);
        if (hi < 0 || lo < 0) return fallback;
        v[i] = (hi * 16 + lo) / 255.0;
    }
    return {v[0], v[1], v[2], v[3]};
}

void setColour(cairo_t* cr, Colour c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Corners larger than half the shorter side would cross: 100 by 20 with r = 15 is drawn with r
    // = 10, which makes the ends half circles.
    r = std::min({r, w / 2, h / 2});
    // Starts afresh, or the first arc would be joined by a line to wherever the previous shape
    // ended.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // A scale of zero cannot be inverted and would put the context into an error state, so an
    // empty ellipse adds nothing.
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // The path survives the restore but the scaling does not, so a later stroke has the same width
    // all round.
    cairo_restore(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points, double turn) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        double r = (i % 2 == 0) ? rOuter : rInner;
        // Corners alternate between the two radii, and -M_PI / 2 puts the first at the top when
        // turn is 0. Five points make ten corners, 36 degrees apart.
        double a = turn - M_PI / 2 + i * M_PI / points;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void puffPath(cairo_t* cr, Box b, int bumps) {
    // Circles along the top and a flat-ish rounded base: a cartoon cloud.
    double baseR = b.h * 0.32;
    roundedRect(cr, b.x + baseR * 0.4, b.y + b.h * 0.45, b.w - baseR * 0.8, b.h * 0.55, baseR);
    for (int i = 0; i < bumps; ++i) {
        double t = (i + 0.5) / bumps;
        // The middle bumps are the largest: three bumps have t = 1/6, 1/2 and 5/6, and so radii of
        // 0.38, 0.46 and 0.38 of the height. The x below runs from r inside the left edge to r
        // inside the right one.
        double r = b.h * (0.30 + 0.16 * std::sin(t * M_PI));
        double x = b.x + r + t * (b.w - 2 * r);
        double y = b.y + b.h * 0.62 - r * 0.9;
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y + r * 0.2, r, 0, 2 * M_PI);
    }
}

// A side of 100 gives 3.5; the clamp takes over below about 57 and above about 171.
double outlineFor(double side) { return std::clamp(side * 0.035, 2.0, 6.0); }

// Fills the current path with a gradient running from y0 to y1, lighter at the top and darker at
// the bottom. The outline is centred on the edge, so half of it covers the fill.
void fillSoft(cairo_t* cr, Colour base, double y0, double y1, double outline) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    Colour top = base.lighter(0.30), bottom = base.darker(0.12);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, base.a);
    cairo_pattern_add_color_stop_rgba(p, 0.55, base.r, base.g, base.b, base.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, base.a);
    cairo_set_source(cr, p);
    // Overlapping parts drawn in the same direction, such as the bumps of puffPath, would leave
    // holes under the even-odd rule.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    if (outline > 0) {
        cairo_fill_preserve(cr);
        // A translucent shape gets an outline of its own alpha, so that the ink does not stand out
        // against a faint fill.
        setColour(cr, kInk.withAlpha(base.a < 1 ? base.a : 0.9));
        cairo_set_line_width(cr, outline);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
    cairo_pattern_destroy(p);
}

void fillSoftUnion(cairo_t* cr, Colour base, double y0, double y1, double outline) {
    // A stroke twice as wide, then the fill over it: only the outer half of
    // the stroke survives, so inner overlaps leave no lines.
    setColour(cr, kInk.withAlpha(0.9));
    cairo_set_line_width(cr, outline * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    // Outline 0, as the stroke is already there. The fill hides the inner half only where base is
    // opaque.
    fillSoft(cr, base, y0, y1, 0);
}

void fillFlat(cairo_t* cr, Colour c, double outline) {
    setColour(cr, c);
    if (outline > 0) {
        cairo_fill_preserve(cr);
        setColour(cr, kInk.withAlpha(0.9));
        cairo_set_line_width(cr, outline);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
}

void shine(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    ellipsePath(cr, cx, cy, rx, ry);
    setColour(cr, kWhite.withAlpha(alpha));
    cairo_fill(cr);
}

// The round caps reach half the width beyond both end points.
void line(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Colour c) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    setColour(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

namespace {

std::string& fontFile(bool bold) {
    static std::string files[2];
    return files[bold ? 1 : 0];
}

// FreeType faces are not to be shared between threads, and the pack is drawn
// on several: each thread opens its own faces, once.
struct ThreadFonts {
    FT_Library library = nullptr;
    cairo_font_face_t* faces[2] = {nullptr, nullptr};
    ThreadFonts() {
        if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("FreeType would not start");
        for (int bold = 0; bold < 2; ++bold) {
            FT_Face face = nullptr;
            const std::string& file = fontFile(bold == 1);
            // Both fonts are opened even if a thread uses only one, so both names must be set and
            // loadable.
            if (file.empty() || FT_New_Face(library, file.c_str(), 0, &face) != 0)
                throw std::runtime_error("cannot load the pack's font '" + file + "'");
            faces[bold] = cairo_ft_font_face_create_for_ft_face(face, 0);
            // The face lives as long as cairo's font face does.
            static const cairo_user_data_key_t key{};
            // Cairo does not take ownership of a FreeType face passed to it, so this callback
            // closes it. Only the address of key matters, which is why it is static.
            cairo_font_face_set_user_data(faces[bold], &key, face, [](void* f) { FT_Done_Face(static_cast<FT_Face>(f)); });
        }
    }
    ~ThreadFonts() {
        // The faces are let go before the library they were opened from.
        for (cairo_font_face_t* f : faces) cairo_font_face_destroy(f);
        FT_Done_FreeType(library);
    }
};

}  // namespace

// A thread that has already drawn text keeps its old faces, because ThreadFonts reads the names
// once.
void setPackFonts(const std::string& regularFile, const std::string& boldFile) {
    fontFile(false) = regularFile;
    fontFile(true) = boldFile;
}

void selectPackFont(cairo_t* cr, bool bold) {
    thread_local ThreadFonts fonts;
    cairo_set_font_face(cr, fonts.faces[bold ? 1 : 0]);
    // Greyscale edges, no hinting: nothing here may depend on the machine's font settings.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

void label(cairo_t* cr, std::string_view text, double cx, double cy, double size, Colour fill, double outline,
           double maxWidth, bool bold) {
    // Cairo needs a terminated string, which a string_view does not promise.
    std::string s(text);
    cairo_save(cr);
    selectPackFont(cr, bold);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    if (maxWidth > 0 && ext.width > maxWidth) {
        // Text 200 wide with a limit of 160 goes from size 20 to 16. It is measured again because
        // the centring below needs the new extents. The outline is not counted in the width.
        size *= maxWidth / ext.width;
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, s.c_str(), &ext);
    }
    // Subtracting the bearings centres the visible ink on the point, not the baseline or the
    // advance width.
    cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing);
    cairo_text_path(cr, s.c_str());
    if (outline > 0) {
        setColour(cr, kInk);
        cairo_set_line_width(cr, outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    setColour(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

void eyeDot(cairo_t* cr, double cx, double cy, double rx, double ry) {
    ellipsePath(cr, cx, cy, rx, ry);
    setColour(cr, kInk);
    cairo_fill(cr);
    // Up and to the left: with radii 10 and 12 the highlight sits 3 left of and 4.2 above the
    // centre. It must follow the fill, or the ink would cover it.
    shine(cr, cx - rx * 0.3, cy - ry * 0.35, rx * 0.38, ry * 0.3, 0.95);
}

void smile(cairo_t* cr, double cx, double cy, double halfWidth, double depth, double width) {
    cairo_move_to(cr, cx - halfWidth, cy);
    // The curve drops to three quarters of depth in the middle, so 20 gives 15; a negative depth
    // turns the mouth down.
    cairo_curve_to(cr, cx - halfWidth * 0.5, cy + depth, cx + halfWidth * 0.5, cy + depth, cx + halfWidth, cy);
    setColour(cr, kInk);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// Both ellipses go into one path and one fill, so an overlap is painted only once.
void cheeks(cairo_t* cr, double cx, double cy, double spread, double r) {
    ellipsePath(cr, cx - spread, cy, r, r * 0.7);
    ellipsePath(cr, cx + spread, cy, r, r * 0.7);
    setColour(cr, kCheek);
    cairo_fill(cr);
}

}  // namespace respack

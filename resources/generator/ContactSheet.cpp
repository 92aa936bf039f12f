/*
 * Lays the pictures of a pack out on a grid and writes it as one PNG. writeContactSheet first
 * collects the entries that pass the filter, since their count fixes the sheet's height, then
 * draws a checkerboard, the scaled picture and a caption for each. The checkerboard goes under the
 * picture so that transparent parts show. Captions use the pack's fonts, so setPackFonts has to
 * come first.
 */
#include "ContactSheet.h"

#include "Paint.h"

#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace respack {

namespace {
constexpr int kColumns = 10;
constexpr double kCell = 180, kThumb = 160, kLabel = 34;

void checkerboard(cairo_t* cr, double x, double y, double w, double h) {
    setColour(cr, {0.93, 0.93, 0.95, 1});
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    setColour(cr, {0.84, 0.84, 0.88, 1});
    // Odd rows start one square in, which staggers the dark squares; those at the right and bottom
    // edges are cut to the area.
    for (double j = 0; j < h; j += 10)
        for (double i = (int(j / 10) % 2) * 10; i < w; i += 20) cairo_rectangle(cr, x + i, y + j, std::min(10.0, w - i), std::min(10.0, h - j));
    cairo_fill(cr);
}

// The path in two lines at most, split at a slash when it is long.
void caption(cairo_t* cr, const std::string& path, double cx, double top) {
    std::string a = path, b;
    if (path.size() > 26) {
        // The last slash at index 26 or before ends the first line:
        // "scene1/characters/doctor_smile.png" becomes "scene1/characters/" and
        // "doctor_smile.png". With no usable slash the first 27 characters go on top.
        size_t cut = path.rfind('/', 26);
        if (cut == std::string::npos || cut == 0) cut = 26;
        a = path.substr(0, cut + 1);
        b = path.substr(cut + 1);
    }
    label(cr, a, cx, top + 8, 11, kInk, 0, kCell - 8, false);
    if (!b.empty()) label(cr, b, cx, top + 22, 11, kInk, 0, kCell - 8, false);
}
}  // namespace

void writeContactSheet(const Manifest& manifest, const std::string& packDir, const std::string& file,
                       const std::string& only) {
    std::vector<const PictureEntry*> pictures;
    for (const auto& p : manifest.pictures())
        if (only.empty() || p.path.find(only) != std::string::npos) pictures.push_back(&p);
    // Rounded up: 23 pictures need (23 + 9) / 10 = 3 rows. When nothing matches, the sheet is
    // still one row high.
    const int rows = int((pictures.size() + kColumns - 1) / kColumns);
    const double cellH = kThumb + kLabel + 10;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kColumns * kCell), int(std::max(1, rows) * cellH));
    cairo_t* cr = cairo_create(sheet);
    setColour(cr, kWhite);
    cairo_paint(cr);

    for (size_t i = 0; i < pictures.size(); ++i) {
        const double x = double(i % kColumns) * kCell + (kCell - kThumb) / 2;
        const double y = double(i / kColumns) * cellH + 6;
        checkerboard(cr, x, y, kThumb, kThumb);
        const std::string path = (std::filesystem::path(packDir) / pictures[i]->path).string();
        cairo_surface_t* pic = cairo_image_surface_create_from_png(path.c_str());
        // A failed load gives a surface in an error state, not null, so the status decides and the
        // destroy below suits both cases.
        if (cairo_surface_status(pic) == CAIRO_STATUS_SUCCESS) {
            double w = cairo_image_surface_get_width(pic), h = cairo_image_surface_get_height(pic);
            // The smaller ratio keeps the whole picture in its cell: 320 by 80 gives k = 0.5, so
            // 160 by 40, centred 60 down.
            double k = std::min(kThumb / w, kThumb / h);
            cairo_save(cr);
            cairo_translate(cr, x + (kThumb - w * k) / 2, y + (kThumb - h * k) / 2);
            cairo_scale(cr, k, k);
            cairo_set_source_surface(cr, pic, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
        } else {
            setColour(cr, {0.9, 0.1, 0.1, 1});
            cairo_rectangle(cr, x, y, kThumb, kThumb);
            cairo_fill(cr);
        }
        cairo_surface_destroy(pic);
        caption(cr, pictures[i]->path, x + kThumb / 2, y + kThumb + 2);
    }
    cairo_destroy(cr);
    cairo_status_t st = cairo_surface_write_to_png(sheet, file.c_str());
    cairo_surface_destroy(sheet);
    if (st != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot write " + file);
    std::printf("respack: contact sheet of %zu pictures in %s\n", pictures.size(), file.c_str());
}

}  // namespace respack

// The drawing routines of the pack, looked up by the name that a manifest
// entry gives in its "draw" recipe. One routine per kind of thing; the
// recipe's other keys are its parameters.
#pragma once

#include "Paint.h"

#include <jansson.h>

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace respack {

// Read-only view of a recipe object.
class Params {
public:
    explicit Params(const json_t* object) : object_(object) {}
    double num(const char* key, double fallback) const;
    int integer(const char* key, int fallback) const;
    std::string str(const char* key, const std::string& fallback = {}) const;
    Colour colour(const char* key, Colour fallback) const;
    bool flag(const char* key, bool fallback = false) const;
    std::vector<double> nums(const char* key) const;
    // A nested recipe object (empty when absent).
    Params child(const char* key) const;
    const json_t* json() const { return object_; }

private:
    const json_t* object_;
};

// The picture being drawn: its pixel size. Cairo's origin is the top-left
// corner; `up(y)` turns the game's y-up coordinates (origin lower left) into
// cairo's.
struct Canvas {
    int w = 0, h = 0;
    double up(double y) const { return h - y; }
    double s() const { return w < h ? w : h; }  // the smaller side
    Box box() const { return {0, 0, double(w), double(h)}; }
};

using Routine = std::function<void(cairo_t*, const Canvas&, const Params&)>;

// Registers a routine at static-initialisation time.
struct RoutineRegistration {
    RoutineRegistration(const char* name, Routine routine);
};

// Null when no routine has that name.
const Routine* findRoutine(const std::string& name);
std::vector<std::string> routineNames();

// Small things that appear both as pictures of their own and as button icons.
// Each is drawn in its own design space of w x h units; drawItem scales that
// uniformly to fit the box it is given, centred.
using ItemDrawer = std::function<void(cairo_t*, const Params&)>;
struct ItemRegistration {
    ItemRegistration(const char* name, double w, double h, ItemDrawer drawer);
};
// Draws the named item; returns false when there is no such item.
bool drawItem(cairo_t* cr, const std::string& name, Box box, const Params& params);

}  // namespace respack

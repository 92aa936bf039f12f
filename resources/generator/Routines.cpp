/*
 * Keeps two name-keyed tables, one of drawing routines and one of small items, and reads recipe
 * parameters out of JSON. Registration objects fill the tables as they are constructed; lookups
 * then search them by name. Recipe getters fall back when a key is absent or holds the wrong type,
 * so drawing code needs no checks of its own.
 */
#include "Routines.h"

#include <algorithm>
#include <map>

namespace respack {

namespace {
// The table is built on first call, so registrations in other source files work whatever order
// static initialisation takes.
std::map<std::string, Routine>& routines() {
    static std::map<std::string, Routine> table;
    return table;
}
struct Item {
    double w, h;
    ItemDrawer draw;
};
std::map<std::string, Item>& items() {
    static std::map<std::string, Item> table;
    return table;
}
const json_t* member(const json_t* object, const char* key) {
    return object ? json_object_get(object, key) : nullptr;
}
}  // namespace

double Params::num(const char* key, double fallback) const {
    const json_t* v = member(object_, key);
    return json_is_number(v) ? json_number_value(v) : fallback;
}

int Params::integer(const char* key, int fallback) const {
    const json_t* v = member(object_, key);
    // Fractions are cut towards zero: 2.9 gives 2.
    return json_is_number(v) ? int(json_number_value(v)) : fallback;
}

std::string Params::str(const char* key, const std::string& fallback) const {
    const json_t* v = member(object_, key);
    return json_is_string(v) ? std::string(json_string_value(v)) : fallback;
}

Colour Params::colour(const char* key, Colour fallback) const {
    const json_t* v = member(object_, key);
    return json_is_string(v) ? parseColour(json_string_value(v), fallback) : fallback;
}

bool Params::flag(const char* key, bool fallback) const {
    const json_t* v = member(object_, key);
    return json_is_boolean(v) ? json_is_true(v) : fallback;
}

std::vector<double> Params::nums(const char* key) const {
    std::vector<double> out;
    const json_t* v = member(object_, key);
    if (!json_is_array(v)) return out;
    // A non-number element becomes 0, so later elements keep their positions.
    for (size_t i = 0; i < json_array_size(v); ++i) out.push_back(json_number_value(json_array_get(v, i)));
    return out;
}

Params Params::child(const char* key) const {
    const json_t* v = member(object_, key);
    return Params(json_is_object(v) ? v : nullptr);
}

RoutineRegistration::RoutineRegistration(const char* name, Routine routine) {
    // A repeated name replaces the earlier routine.
    routines()[name] = std::move(routine);
}

const Routine* findRoutine(const std::string& name) {
    auto it = routines().find(name);
    return it == routines().end() ? nullptr : &it->second;
}

std::vector<std::string> routineNames() {
    std::vector<std::string> names;
    for (const auto& [name, routine] : routines()) names.push_back(name);
    return names;
}

ItemRegistration::ItemRegistration(const char* name, double w, double h, ItemDrawer drawer) {
    items()[name] = Item{w, h, std::move(drawer)};
}

bool drawItem(cairo_t* cr, const std::string& name, Box box, const Params& params) {
    auto it = items().find(name);
    if (it == items().end()) return false;
    const Item& item = it->second;
    // The tighter side decides: a 100 x 50 item in a 200 x 200 box gets k = min(2, 4) = 2, is
    // drawn 200 x 100 and starts 50 below the box's top.
    double k = std::min(box.w / item.w, box.h / item.h);
    cairo_save(cr);
    // Translation precedes scaling, so the offset stays in the box's units.
    cairo_translate(cr, box.cx() - item.w * k / 2, box.cy() - item.h * k / 2);
    cairo_scale(cr, k, k);
    item.draw(cr, params);
    cairo_restore(cr);
    return true;
}

}  // namespace respack

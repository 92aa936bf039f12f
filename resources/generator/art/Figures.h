// Figures that appear on their own and inside other pictures (the doctor in a
// room, the puppy beside its owner), shared between the art files.
#pragma once

#include "Routines.h"

namespace respack {

// Maps the game's coordinates (y up) of some larger space - a parent
// picture or the whole screen - onto this canvas, for pictures that must line
// up with others: the picture's reference point is at (x, y) of that space
// with anchor (ax, ay), as the scene places it.
struct Placement {
    Canvas canvas;
    double x = 0, y = 0, ax = 0.5, ay = 0.5;
    double px(double sx) const { return sx - (x - ax * canvas.w); }
    double py(double sy) const { return canvas.h - (sy - (y - ay * canvas.h)); }
};

// The young doctor wears the same clothes and hair wherever she appears (the
// main menu, Level 1, Level 6): a child knows her by them.
inline constexpr Colour kDoctorClothes{1.0, 0.55, 0.70, 1};
inline constexpr Colour kDoctorHair{0.45, 0.28, 0.18, 1};

struct FaceStyle {
    Colour skin = kSkin;
    Colour hair = kDoctorHair;
    bool mouth = true;        // false when the lips are a picture of their own
    bool pigtails = false;    // the girl's two buns
};

// The face in its own design space (144 x 170, the face picture's size),
// drawn with its lower-left corner at cairo point (x0, yBottom), scaled by k.
// In face coordinates (y up) the eyes sit at (70 +- 23, 62), the mouth at
// (71.7, 25) and the head's middle at (72, 80).
void drawFace(cairo_t* cr, double x0, double yBottom, double k, const FaceStyle& style);
inline constexpr double kFaceW = 144, kFaceH = 170;

enum class Outfit { Coat, Dress };
enum class LeftArm { Down, Holding, None };

// A standing person; everything is placed from the neck's base point
// (neckX, neckY, y up, canvas units) at scale k.
struct PersonSpec {
    double neckX = 0, neckY = 0, k = 1, height = 660;
    double hem = 0;  // how far the coat or dress reaches below the neck; 0: the outfit's own
    Outfit outfit = Outfit::Coat;
    LeftArm left = LeftArm::Down;
    bool rightArm = true;
    bool head = true;
    bool stethoscope = false;
    Colour clothes = kDoctorClothes;
    FaceStyle face;
};
void drawPerson(cairo_t* cr, const Canvas& c, const PersonSpec& spec);
// Where drawPerson puts the face's middle for the given neck point: the face
// picture's (72, 80) lands here.
inline double faceCentreAboveNeck(double k) { return 106.5 * k; }

// A sitting puppy seen from the front-left, its head's middle at (hx, hy) in
// cairo units, scale k.
void drawPuppy(cairo_t* cr, double hx, double hy, double k, Colour fur);

}  // namespace respack

// How far apart two screenshots are, for the cross replays:
//   png_difference A.png B.png [TOLERANCE]
// prints "worst pixel W at (X, Y); N of M pixels beyond TOLERANCE" and exits 0 when
// no channel of any pixel is further apart than TOLERANCE (default 0), 1 when
// one is, 2 when a file cannot be read or the sizes differ.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Pixels.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: png_difference A.png B.png [TOLERANCE]\n");
        return 2;
    }
    int tolerance = 0;
    if (argc == 4) {
        char* end = nullptr;
        const long value = std::strtol(argv[3], &end, 10);
        if (end == argv[3] || *end != '\0' || value < 0 || value > 255) {
            std::fprintf(stderr, "png_difference: the tolerance must be a whole number 0 ... 255, not '%s'\n",
                         argv[3]);
            return 2;
        }
        tolerance = static_cast<int>(value);
    }
    engine::Image a, b;
    for (int i = 1; i <= 2; ++i) {
        if (!loadPng(argv[i], i == 1 ? a : b)) {
            std::fprintf(stderr, "png_difference: cannot read %s: %s\n", argv[i], SDL_GetError());
            return 2;
        }
    }
    const FrameDifference d = compareFrames(a, b, tolerance);
    if (!d.sameSize) {
        std::printf("%s: %dx%d against %dx%d\n", d.describe().c_str(), a.width, a.height, b.width, b.height);
        return 2;
    }
    std::printf("%s\n", d.describe().c_str());
    return d.beyond == 0 ? 0 : 1;
}

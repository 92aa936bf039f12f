// Stands in for SDL's Android activity: loads the game library by its path
// and calls its SDL_main with the arguments an activity's getArguments()
// would give, on this program's main thread, and exits with what it returned.
//   phone_activity LIBRARY [ARGUMENT...]
#include <dlfcn.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: phone_activity LIBRARY [ARGUMENT...]\n");
        return 64;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "phone_activity: %s\n", dlerror());
        return 65;
    }
    using Main = int (*)(int, char**);
    auto sdlMain = reinterpret_cast<Main>(dlsym(library, "SDL_main"));
    if (!sdlMain) {
        std::fprintf(stderr, "phone_activity: no SDL_main in %s\n", argv[1]);
        return 66;
    }
    // An activity's first argument is its program's name, as a desktop's is.
    argv[1] = argv[0];
    const int code = sdlMain(argc - 1, argv + 1);
    dlclose(library);
    return code;
}

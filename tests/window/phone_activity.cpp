// Stands in for SDL's Android activity: loads the game library by its path
// and calls its SDL_main with the arguments an activity's getArguments()
// would give, on this program's main thread, and exits with what it returned.
//   phone_activity LIBRARY [ARGUMENT...]
//
// On SIGUSR1 it also knocks, as a careless host's UI thread might, on the
// doors a host must leave alone while SDL_main runs the game (nativeStepFrame,
// nativeStop), and says on standard error what they answered.
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <thread>

namespace {

// The two doors' C signatures (JNIEnv*, jclass, ...); neither reads the VM's
// environment, so a knock without a VM is a fair one.
using StepFrame = unsigned char (*)(void*, void*, double);
using Stop = void (*)(void*, void*);

void knockWhenAsked(void* library, sigset_t asked) {
    int signal = 0;
    if (sigwait(&asked, &signal) != 0) return;
    auto step = reinterpret_cast<StepFrame>(dlsym(library, "Java_com_moravu_Velloric_AndroidNDKHelper_nativeStepFrame"));
    auto stop = reinterpret_cast<Stop>(dlsym(library, "Java_com_moravu_Velloric_AndroidNDKHelper_nativeStop"));
    if (!step || !stop) {
        std::fprintf(stderr, "knocked: no such doors\n");
        return;
    }
    const unsigned char stepped = step(nullptr, nullptr, 1.0 / 60);
    stop(nullptr, nullptr);
    std::fprintf(stderr, "knocked: nativeStepFrame answered %s; nativeStop returned\n", stepped ? "true" : "false");
}

}  // namespace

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
    // SIGUSR1 is taken by the knocking thread alone: blocked here, before
    // SDL starts threads of its own, which inherit the mask.
    sigset_t asked;
    sigemptyset(&asked);
    sigaddset(&asked, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &asked, nullptr);
    std::thread knocker(knockWhenAsked, library, asked);
    knocker.detach();
    // An activity's first argument is its program's name, as a desktop's is.
    argv[1] = argv[0];
    return sdlMain(argc - 1, argv + 1);
}

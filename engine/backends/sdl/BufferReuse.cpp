#include "engine/backends/sdl/BufferReuse.h"

#include <malloc.h>

namespace engine::sdl {

void reuseLargeBuffers() {
#if defined(__GLIBC__)
    // 32 MiB is the most the library would raise the threshold to itself.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

}  // namespace engine::sdl

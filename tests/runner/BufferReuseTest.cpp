// A drawing program keeps its whole-frame buffers for reuse: a frame-sized
// block comes from the heap, not a mapping of its own, and once freed its
// memory stays with the program for the next frame instead of going back
// to the system (and faulting in again page by page).
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "engine/backends/sdl/BufferReuse.h"
#include "tests/support/OwnAllocator.h"

#if defined(__GLIBC__)
TEST(BufferReuse, AFrameSizedBlockIsKeptForTheNextOne) {
#if defined(CLINIC_OWN_ALLOCATOR)
    GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's here";
#endif
    const std::size_t frame = 640u * 960u * 4u;  // a 640x960 RGBA frame
    engine::sdl::reuseLargeBuffers();
    const std::size_t mappedBefore = mallinfo2().hblks;

    void* first = std::malloc(frame);
    ASSERT_NE(first, nullptr);
    std::memset(first, 1, frame);
    EXPECT_EQ(mallinfo2().hblks, mappedBefore) << "a frame-sized block got a mapping of its own";

    const std::size_t heapInUse = mallinfo2().arena;
    std::free(first);
    EXPECT_EQ(mallinfo2().arena, heapInUse) << "the freed frame went back to the system";
    EXPECT_GE(mallinfo2().fordblks, frame);

    // The next frame-sized block is served from what the first one left.
    void* second = std::malloc(frame);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(mallinfo2().arena, heapInUse);
    std::free(second);
}
#endif

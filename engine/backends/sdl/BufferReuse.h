#pragma once
// Whole-frame buffers (decoded pictures, their textures, the frame read
// back for a photo) are megabytes each and short-lived. By default the C
// library gives each such block its own mapping and hands it back to the
// system when freed, so every new one costs a page fault per 4 KiB touched
// (~600 for a 640x960 frame) and an unmap when it goes. A program that
// draws in memory calls this once, before its first frame: blocks up to
// 32 MiB then come from the heap, and up to 64 MiB freed at its top is kept
// for the next ones. Peak memory stays what it was; the memory kept is
// memory that was in use a moment before.
namespace engine::sdl {

void reuseLargeBuffers();

}  // namespace engine::sdl

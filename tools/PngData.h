#pragma once
// Whether a PNG's pixels can be decoded, short of decoding them: every
// chunk's CRC, the chunks' order, and the image data inflated to exactly the
// size its header promises. A file with a good header and end but damaged
// data in between is found here, not when a scene draws it (a button that
// silently never appears).
#include <string>

namespace runner {

// "" when the data is whole; otherwise what is wrong, to follow the file's
// name ("has a damaged chunk (IDAT, CRC)"). Without inflateData only the
// chunks and their CRCs are checked (a few milliseconds for the whole pack;
// inflating is several times that, even with libdeflate). Inflating keeps
// room for the largest picture inflated on the calling thread until that
// thread ends: call it from threads of its own for many pictures.
std::string pngDataProblem(const std::string& bytes, bool inflateData = true);

// The same check the slow way only, zlib's streaming inflate chunk by chunk:
// what pngDataProblem falls back to for the words of a refusal. The two
// must agree on every file (fuzz/PngCheckFuzzer.cpp holds them to it).
std::string pngDataProblemStreaming(const std::string& bytes);

}  // namespace runner

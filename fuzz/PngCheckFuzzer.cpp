// Fuzzes the pack check's look inside a PNG (pngDataProblem) with whatever
// a damaged or foreign file may hold, down both of its ways of inflating:
// libdeflate in one piece, and zlib's streaming inflate, which words every
// refusal. Besides crashes and sanitizer reports, it stops on a broken
// promise:
//   - the two ways agree: a file the quick way passes, the streaming way
//     passes too, and every refusal is the streaming way's;
//   - a file that passes with its data inflated passes on its chunks alone;
//   - a refusal is one of the sentences a user may be shown, never empty.
// Needs: clang with libFuzzer, AddressSanitizer and UBSan (fuzz/run.sh).
#include <cstdint>
#include <string>

#include "fuzz/PngInput.h"
#include "tools/PngData.h"

namespace {

using fuzz::require;

bool knownRefusal(const std::string& says) {
    for (const char* s : {"is cut short", "is not a PNG", "has a header PNG does not know (colour type or bit depth)",
                          "has its image data split by another chunk", "has bytes after its end", "has no image data",
                          "has damaged image data (it does not inflate)", "has more image data than its size",
                          "has image data cut short", "cannot be checked (out of memory)"})
        if (says == s) return true;
    // "has a damaged chunk (TYPE, CRC)", TYPE any four bytes
    return says.size() == 31 && says.compare(0, 21, "has a damaged chunk (") == 0 && says.compare(25, 6, ", CRC)") == 0;
}

void tryFile(const std::string& bytes) {
    const std::string says = runner::pngDataProblem(bytes);
    const std::string streaming = runner::pngDataProblemStreaming(bytes);
    require(says == streaming, "the quick way and the streaming way agree");
    if (says.empty())
        require(runner::pngDataProblem(bytes, false).empty(), "a whole file's chunks are whole");
    else
        require(knownRefusal(says), "a refusal is one the pack check words");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::asIsAndMended(data, size, tryFile);
    return 0;
}

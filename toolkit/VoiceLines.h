#pragma once
// The words of every spoken line, by the line's path. They live in the pack's
// manifest (the sounds that have "text"), the one table the pack's generator speaks them from and
// draws the pictures' texts from, so what a child hears and what is written
// on the picture are the same words.
#include <string>

namespace voice {

// The line's words; "" when the pack has no manifest or no such line. The
// table is read once per pack.
std::string wordsOf(const std::string& path);

}  // namespace voice

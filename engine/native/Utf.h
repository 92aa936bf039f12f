#pragma once
// UTF-8 <-> UTF-16 for platform strings. JNI's own "modified UTF-8" encodes
// NUL and characters beyond the basic plane differently from real UTF-8, so
// strings cross the boundary as UTF-16 and are converted here.
//
// Both directions are total: a malformed sequence (a stray continuation
// byte, an overlong form, a surrogate encoded in UTF-8, a lone surrogate in
// UTF-16, a truncated tail) becomes one U+FFFD and the rest carries on.
#include <string>

namespace engine::native {

std::u16string utf8ToUtf16(const std::string& utf8);
std::string utf16ToUtf8(const std::u16string& utf16);
std::string utf16ToUtf8(const char16_t* units, std::size_t count);
// Well-formed UTF-8 with every malformed sequence replaced by U+FFFD.
std::string sanitizeUtf8(const std::string& text);

}  // namespace engine::native

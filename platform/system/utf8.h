// UTF-8 decoding and encoding, one character at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tq::sys {

// Decodes the character at s[i] and moves i past it. A malformed sequence
// (bad lead or continuation byte, overlong form, surrogate, cut short)
// returns false and moves i one byte on.
bool NextCodePoint(std::string_view s, std::size_t& i, char32_t& cp);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t cp);

// All code points of a text; each malformed byte becomes `bad`.
std::vector<char32_t> DecodeUtf8(std::string_view s, char32_t bad = 0xFFFD);

}  // namespace tq::sys

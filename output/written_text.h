// What the text and HTML writers put into their files for a text: one reading
// of line breaks and characters for every document, so that a memo (an
// order's observation, the service-order text) reads the same whatever
// breaks it was typed with.
#pragma once

#include <string>
#include <string_view>

namespace tq::output {

// The writers' own printer control codes (ESC/P) travel inside their lines
// behind this byte, which UTF-8 never holds: WrittenBytes writes the byte
// after it as it is. Any other control character of a line comes from a
// stored or typed text and is written '?'.
inline constexpr char kPrinterCode = '\xFF';

// The text with every line break it holds written CR LF (a CR LF pair, a lone
// CR or LF, NEL U+0085 and the line and paragraph separators U+2028 and
// U+2029 of rich edits), every other control character (C0, DEL, C1: a tab,
// an escape, a form feed typed or stored in a text) replaced by '?', and its
// characters composed (NFC), so that a letter typed with a separate accent
// mark is one character.
std::string WrittenText(std::string_view utf8);

// The Windows-1252 bytes written for a line: WrittenText of the text between
// the printer codes, where each character that Windows-1252 has no byte for
// (and each malformed UTF-8 sequence) becomes one '?'; each kPrinterCode and
// the byte after it become that byte.
std::string WrittenBytes(std::string_view utf8);

}  // namespace tq::output

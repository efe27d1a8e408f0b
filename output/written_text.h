// What the text and HTML writers put into their files for a text: one reading
// of line breaks and characters for every document, so that a memo (an
// order's observation, the service-order text) reads the same whatever
// breaks it was typed with.
#pragma once

#include <string>
#include <string_view>

namespace tq::output {

// The text with every line break it holds written CR LF (a CR LF pair, a lone
// CR or LF, NEL U+0085 and the line and paragraph separators U+2028 and
// U+2029 of rich edits), and its characters composed (NFC), so that a letter
// typed with a separate accent mark is one character.
std::string WrittenText(std::string_view utf8);

// The Windows-1252 bytes written for a text: WrittenText, then each
// character that Windows-1252 has no byte for (and each malformed UTF-8
// sequence) becomes one '?'.
std::string WrittenBytes(std::string_view utf8);

}  // namespace tq::output

// Windows-1252 conversion: the byte encoding of the text and HTML writers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tq::sys {

// UTF-8 text -> Windows-1252 bytes. A character that Windows-1252 cannot hold
// and every malformed UTF-8 sequence become `replacement`.
std::string Utf8ToCp1252(std::string_view utf8, char replacement = '?');

// Windows-1252 bytes -> UTF-8. The five bytes Windows-1252 leaves undefined
// (81, 8D, 8F, 90, 9D) map to the control characters of the same number, so
// every byte string survives a round trip.
std::string Cp1252ToUtf8(std::string_view bytes);

// Number of characters (code points) of a UTF-8 text; a malformed byte counts
// as one character, as Utf8ToCp1252 turns it into one byte.
std::size_t Utf8Length(std::string_view utf8);

// The first `count` characters of a UTF-8 text.
std::string Utf8Left(std::string_view utf8, std::size_t count);

}  // namespace tq::sys

/*
 * Turns UTF-8 text into what the writers put into their files. WrittenText writes every line break
 * as CR LF, turns other control characters into '?' and composes characters. WrittenBytes runs
 * each stretch between printer codes through WrittenText and a Windows-1252 conversion, and copies
 * the byte after each printer code as it is. Plain printable ASCII skips all of this and is
 * returned as given.
 */
#include "output/written_text.h"

#include <QString>

#include "platform/system/cp1252.h"

namespace tq::output {

namespace {
// A text of printable ASCII characters (no line break, no control byte, no
// printer code) is written as it is.
bool AsItIs(std::string_view utf8) {
  for (const char c : utf8)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) return false;
  return true;
}
}  // namespace

std::string WrittenText(std::string_view utf8) {
  if (AsItIs(utf8)) return std::string(utf8);
  const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))
                           .normalized(QString::NormalizationForm_C);
  QString out;
  out.reserve(text.size() + 8);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    if (c == u'\r') {
      // A CR followed by LF is one break: the LF is skipped, so "a\r\nb" gets one CR LF, not two.
      if (i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
      out += QStringLiteral("\r\n");
    } else if (c == u'\n' || c == 0x0085 || c == 0x2028 || c == 0x2029) {
      out += QStringLiteral("\r\n");
    } else if (c < 0x20 || (c >= 0x7f && c <= 0x9f)) {
      out += u'?';
    } else {
      out += text.at(i);
    }
  }
  return out.toStdString();
}

std::string WrittenBytes(std::string_view utf8) {
  if (AsItIs(utf8)) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  auto text = [&out](std::string_view part) {
    if (!part.empty()) out += tq::sys::Utf8ToCp1252(WrittenText(part), '?');
  };
  std::size_t start = 0;
  // For "AB", 0xFF, ESC, "C": "AB" is converted, ESC is copied as it is, start moves to 4, and the
  // last search finds nothing, so "C" is converted after the loop.
  for (std::size_t at = utf8.find(kPrinterCode); at != std::string_view::npos; at = utf8.find(kPrinterCode, start)) {
    text(utf8.substr(start, at - start));
    if (at + 1 < utf8.size()) {
      out += utf8[at + 1];
      start = at + 2;
    } else {
      out += '?';  // a malformed byte at the end
      start = at + 1;
    }
  }
  text(utf8.substr(start));
  return out;
}

}  // namespace tq::output

#include "output/written_text.h"

#include <QString>

#include "platform/system/cp1252.h"

namespace tq::output {

namespace {
// A text of ASCII characters without line breaks is written as it is.
bool AsItIs(std::string_view utf8) {
  for (const char c : utf8)
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\r' || c == '\n') return false;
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
      if (i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
      out += QStringLiteral("\r\n");
    } else if (c == u'\n' || c == 0x0085 || c == 0x2028 || c == 0x2029) {
      out += QStringLiteral("\r\n");
    } else {
      out += text.at(i);
    }
  }
  return out.toStdString();
}

std::string WrittenBytes(std::string_view utf8) {
  if (AsItIs(utf8)) return std::string(utf8);
  return tq::sys::Utf8ToCp1252(WrittenText(utf8), '?');
}

}  // namespace tq::output

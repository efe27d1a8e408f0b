/*
 * Helpers the order and receipt documents share: a test for a masked field left blank, the HTML
 * filler for an empty value, and lookups of a client's address block and a driver's phone, each
 * code trimmed of surrounding blanks before the person is read.
 */
#include "issuing/document_data.h"

#include <QString>

#include "core/person_read.h"

namespace tq::issuing {
namespace {

std::string Trimmed(const std::string& text) { return QString::fromStdString(text).trimmed().toStdString(); }

}  // namespace

bool IsBlankMaskText(const std::string& text) {
  // A digit, an ASCII letter or any byte of 0x80 and above counts as typed; the blanks and colon
  // of a mask such as "  :  " do not, and an empty text counts as blank.
  for (const char c : text)
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
        static_cast<unsigned char>(c) >= 0x80)
      return false;
  return true;
}

std::string HtmlFiller(const std::string& value, int count) {
  std::string s;
  if (value.empty())
    for (int i = 0; i < count; ++i) s += "&nbsp";
  return s;
}

ClientAddress ClientAddressOf(const std::string& code) {
  const std::optional<tq::core::PersonRecord> c = tq::core::ReadPerson(tq::core::Person::Client, Trimmed(code));
  if (!c) return {};
  return {c->Field("ENDERECO1"), c->Field("BAIRRO1"), c->Field("CIDADE1"), c->Field("UF1"), c->Field("TELEFONE1_1")};
}

std::optional<std::string> DriverPhoneOf(const std::string& code) {
  const std::optional<tq::core::PersonRecord> d = tq::core::ReadPerson(tq::core::Person::Driver, Trimmed(code));
  if (!d) return std::nullopt;
  return d->Field("TELEFONE1");
}

}  // namespace tq::issuing

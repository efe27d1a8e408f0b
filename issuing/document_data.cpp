#include "issuing/document_data.h"

#include <QString>

#include "core/data_module.h"
#include "core/person_read.h"
#include "forms/window_helpers.h"
#include "platform/data/table.h"

namespace tq::issuing {
namespace {

std::string Trimmed(const std::string& text) { return QString::fromStdString(text).trimmed().toStdString(); }

// Seeks `text` (trimmed) exactly in a table object of its own over `shared`,
// in `order`, and reads `read` from the row found (nothing when none).
template <class Read>
bool ReadExact(const tq::data::Table& shared, const char* order, const std::string& text, Read read) {
  const std::string key = Trimmed(text);
  const std::unique_ptr<tq::data::Table> t = tq::data::OpenOwnTable(shared, order);
  const bool found = !key.empty() && t->FindKey({key});
  if (found) read(*t);
  return found;
}

std::string Field(tq::data::Table& t, const char* name) { return t.FieldByName(name).AsString(); }

}  // namespace

bool IsBlankMaskText(const std::string& text) {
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

std::string StoredObservationOf(const std::string& comanda) {
  std::string text;
  ReadExact(tq::forms::Data().TBOrdem, "Comanda", comanda,
            [&text](tq::data::Table& t) { text = Field(t, "Observacao"); });
  return text;
}

}  // namespace tq::issuing

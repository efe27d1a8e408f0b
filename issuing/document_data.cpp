#include "issuing/document_data.h"

#include <QString>

#include "core/data_module.h"
#include "forms/window_helpers.h"
#include "platform/data/table.h"

namespace tq::issuing {
namespace {

// Seeks `text` (trimmed) exactly in a table object of its own over `shared`,
// in `order`, and reads `read` from the row found (nothing when none).
template <class Read>
bool ReadExact(const tq::data::Table& shared, const char* order, const std::string& text, Read read) {
  const std::string key = QString::fromStdString(text).trimmed().toStdString();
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
  ClientAddress a;
  ReadExact(tq::forms::Data().TBClientes, "Codcli", code, [&a](tq::data::Table& t) {
    a = {Field(t, "ENDERECO1"), Field(t, "BAIRRO1"), Field(t, "CIDADE1"), Field(t, "UF1"), Field(t, "TELEFONE1_1")};
  });
  return a;
}

std::optional<std::string> DriverPhoneOf(const std::string& code) {
  std::string phone;
  if (!ReadExact(tq::forms::Data().TBMotociclista, "Cod", code,
                 [&phone](tq::data::Table& t) { phone = Field(t, "TELEFONE1"); }))
    return std::nullopt;
  return phone;
}

std::string StoredObservationOf(const std::string& comanda) {
  std::string text;
  ReadExact(tq::forms::Data().TBOrdem, "Comanda", comanda,
            [&text](tq::data::Table& t) { text = Field(t, "Observacao"); });
  return text;
}

}  // namespace tq::issuing

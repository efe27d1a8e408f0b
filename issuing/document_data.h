// What the order and receipt documents read, for the three writers alike,
// besides the stored record on view: the rows of the people they name, found
// by their exact key.
#pragma once

#include <optional>
#include <string>

namespace tq::issuing {

inline constexpr char kOrderWindow[] = "TTramelquin0021_0";
inline constexpr char kReceiptWindow[] = "TTramelquin0023_0";

// A masked field showing its blank mask (no letter or digit typed), or empty.
bool IsBlankMaskText(const std::string& text);

// The filler of an empty field in the HTML documents: `count` times "&nbsp"
// (without a semicolon, as the stored runs hold it); nothing when the value
// is not empty.
std::string HtmlFiller(const std::string& value, int count);

// The client's first address block and first phone, from the row whose code
// is `code` exactly; all empty when no client has that code.
struct ClientAddress {
  std::string endereco1, bairro1, cidade1, uf1, telefone1_1;
};
ClientAddress ClientAddressOf(const std::string& code);

// TELEFONE1 of the driver whose code is `code` exactly; nullopt when no
// driver has that code.
std::optional<std::string> DriverPhoneOf(const std::string& code);

}  // namespace tq::issuing

// Check digits of the Brazilian CNPJ (companies) and CPF (persons), on the
// masked ("12.345.678/0001-95", "123.456.789-09") or bare digit forms.
#pragma once

#include <string>

namespace tq::forms {

bool IsValidCnpj(const std::string& text);
bool IsValidCpf(const std::string& text);

inline constexpr char kBlankCnpjMask[] = "  .   .   /    -  ";
inline constexpr char kBlankCpfMask[] = "   .   .   -  ";

}  // namespace tq::forms

// The company window's own table of bank codes and names (the names stored in
// tbempresa.BANCO; the slip modules keep names of their own).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tq::registrations {

// The name of a bank code compared exactly ("001" -> "Banco do Brasil");
// nullopt for a code the table does not know.
std::optional<std::string> CompanyBankName(const std::string& code);

// The 21 codes the bank combo lists ("038" is known but must be typed).
std::vector<std::string> CompanyBankComboCodes();

}  // namespace tq::registrations

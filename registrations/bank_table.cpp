/*
 * Holds a fixed table of 22 bank codes with names and searches it linearly. CompanyBankName
 * returns the name on an exact code match, and CompanyBankComboCodes returns the codes marked as
 * listed, in table order.
 */
#include "registrations/bank_table.h"

#include <utility>

namespace tq::registrations {
namespace {

struct Bank {
  const char* code;
  const char* name;
  // False only for "038", which CompanyBankName still resolves but the combo list leaves out.
  bool listed;  // shown by the combo
};

constexpr Bank kBanks[] = {
    {"001", "Banco do Brasil", true},         {"021", "Banestes S.A.", true},
    {"033", "Banespa", true},                 {"038", "Banestado", false},
    {"104", "Caixa Economica Federal", true}, {"151", "Banco Nossa Caixa S.A.", true},
    {"237", "Banco Bradesco S.A.", true},     {"244", "Banco Cidade S.A.", true},
    {"275", "Banco Real S.A.", true},         {"291", "Banco Bcn S.A.", true},
    {"320", "Banco Ind. e Com. S.A.", true},  {"341", "Banco Itáu S.A.", true},
    {"347", "Banco Sudameris", true},         {"353", "Banco Santander", true},
    {"356", "Banco ABN AMRO S.A.", true},     {"389", "Banco Merc. do Brasil", true},
    {"394", "Banco BMC S.A.", true},          {"399", "HSBC Bank Brasil", true},
    {"409", "Unibanco", true},                {"422", "Banco Safra S.A.", true},
    {"479", "Bank Boston", true},             {"745", "Banco Citibank S.A.", true},
};

}  // namespace

std::optional<std::string> CompanyBankName(const std::string& code) {
  for (const Bank& b : kBanks)
    if (code == b.code) return std::string(b.name);
  return std::nullopt;
}

std::vector<std::string> CompanyBankComboCodes() {
  std::vector<std::string> codes;
  for (const Bank& b : kBanks)
    if (b.listed) codes.emplace_back(b.code);
  return codes;
}

}  // namespace tq::registrations

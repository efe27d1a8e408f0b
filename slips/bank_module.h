// Bank modules: one class per bank, found by its three-digit code (class
// name "TqbBanco" + code). Plain C++, no Qt.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "slips/model.h"

namespace tq::slips {

// The slip rules of one bank. Modules are stateless; every input comes from
// the slip passed in.
class BankModule {
public:
  virtual ~BankModule() = default;

  // Three-digit bank code ("001").
  virtual std::string Codigo() const = 0;
  // "TqbBanco" + code.
  std::string ClassName() const { return "TqbBanco" + Codigo(); }

  virtual std::string GetNomeBanco() const = 0;
  virtual std::string CalcularDigitoNossoNumero(const TqbTitulo& titulo) const = 0;
  // The 25-digit free field of the bar code.
  virtual std::string GetCampoLivreCodigoBarra(const TqbTitulo& titulo) const = 0;
  // Replaces the four slip texts with the bank's forms.
  virtual void FormatarBoleto(const TqbTitulo& titulo, std::string& agenciaCodigoCedente,
                              std::string& nossoNumero, std::string& carteira,
                              std::string& especie) const = 0;
  // Most digits the nosso número may have with this bank (leading zeros aside).
  virtual int TamanhoNossoNumero() const = 0;
};

// The module of a bank code (formatted to 3 digits, zero-filled, as the
// bank code rule does), or nullptr when the system knows no such bank.
const BankModule* FindBankModule(std::string_view codigoBanco);
// The module registered under a class name ("TqbBanco341"), or nullptr.
const BankModule* FindBankModuleByClassName(std::string_view className);
// The 22 bank codes, ascending.
const std::vector<std::string>& BankModuleCodes();

}  // namespace tq::slips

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
  std::string Codigo() const { return std::string(codigo_, 3); }
  std::string_view CodigoView() const { return std::string_view(codigo_, 3); }
  // "TqbBanco" + code.
  std::string ClassName() const { return "TqbBanco" + Codigo(); }

  std::string GetNomeBanco() const { return nome_; }
  // Most digits the nosso número may have with this bank (leading zeros aside).
  int TamanhoNossoNumero() const { return tamanhoNossoNumero_; }

  std::string CalcularDigitoNossoNumero(const TqbTitulo& titulo) const {
    char digito[kMaxDigito];
    return std::string(digito, static_cast<size_t>(EscreverDigitoNossoNumero(titulo, digito)));
  }
  // The 25-digit free field of the bar code.
  std::string GetCampoLivreCodigoBarra(const TqbTitulo& titulo) const {
    char livre[kTamanhoCampoLivre];
    EscreverCampoLivre(titulo, livre);
    return std::string(livre, kTamanhoCampoLivre);
  }
  // Replaces the four slip texts with the bank's forms.
  virtual void FormatarBoleto(const TqbTitulo& titulo, std::string& agenciaCodigoCedente,
                              std::string& nossoNumero, std::string& carteira,
                              std::string& especie) const = 0;

  // The forms that write into the caller's buffer, with no allocation: the
  // check digit of the nosso número (1 to kMaxDigito characters; the count is
  // returned) and the free field (kTamanhoCampoLivre characters). They fail
  // as the forms above.
  static constexpr int kMaxDigito = 3;
  static constexpr int kTamanhoCampoLivre = 25;
  virtual int EscreverDigitoNossoNumero(const TqbTitulo& titulo, char* digito) const = 0;
  virtual void EscreverCampoLivre(const TqbTitulo& titulo, char* livre) const = 0;

protected:
  BankModule(const char* codigo, const char* nome, int tamanhoNossoNumero)
      : codigo_(codigo), nome_(nome), tamanhoNossoNumero_(tamanhoNossoNumero) {}

private:
  const char* codigo_;
  const char* nome_;
  int tamanhoNossoNumero_;
};

// The module of a bank code (formatted to 3 digits, zero-filled, as the
// bank code rule does), or nullptr when the system knows no such bank.
const BankModule* FindBankModule(std::string_view codigoBanco);
// The module registered under a class name ("TqbBanco341"), or nullptr.
const BankModule* FindBankModuleByClassName(std::string_view className);
// The 22 bank codes, ascending.
const std::vector<std::string>& BankModuleCodes();

}  // namespace tq::slips

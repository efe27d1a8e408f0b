// The 22 bank modules: name, nosso número check digit, free field of the bar
// code and slip texts of each bank.
#include <algorithm>
#include <map>
#include <memory>

#include "slips/bank_module.h"
#include "slips/check_digits.h"
#include "slips/internal.h"

namespace tq::slips {

using internal::Fmt;

namespace {

// Right-aligned, zero-filled (a longer value keeps its last characters).
std::string R(std::string_view value, int width) { return FormatarTexto(value, width, false, '0'); }
// Left-aligned, blank-filled (a longer value keeps its first characters).
std::string L(std::string_view value, int width) { return FormatarTexto(value, width, true, ' '); }
// As typed, cleaned.
std::string T(std::string_view value) { return internal::CleanText(value); }

class ModuloBase : public BankModule {
protected:
  // A numeric piece of a code: only digits, right-aligned and zero-filled to
  // width; a value whose significant digits do not fit is refused.
  std::string Num(std::string_view value, int width, std::string_view campo) const {
    return NumFit(value, width, width, campo);
  }

  // The nosso número formatted to width, refused when its significant
  // digits exceed what the bank's rules carry.
  std::string NN(const TqbTitulo& t, int width) const {
    return NumFit(t.NossoNumero, width, TamanhoNossoNumero(), "Nosso número");
  }

  std::string DV(const TqbTitulo& t) const { return CalcularDigitoNossoNumero(t); }

private:
  std::string NumFit(std::string_view value, int width, int limit, std::string_view campo) const {
    const std::string clean = T(value);
    if (!internal::AllDigits(clean))
      throw SlipConversionError(
          Fmt("%s \"%s\" deve conter apenas dígitos (banco %s).", {campo, value, Codigo()}));
    const size_t first = std::min(clean.find_first_not_of('0'), clean.size());
    if (clean.size() - first > static_cast<size_t>(limit))
      throw SlipError(Fmt("%s \"%s\" tem mais de %s dígitos, o limite do banco %s.",
                          {campo, value, std::to_string(limit), Codigo()}));
    return R(clean, width);
  }
};

// Table of the espécie texts of one bank.
using Especies = std::map<TEspecieDocumento, const char*>;

std::string EspecieDe(const Especies& table, TEspecieDocumento especie) {
  const auto it = table.find(especie);
  return it == table.end() ? std::string() : std::string(it->second);
}

// ---------------------------------------------------------------------------

class TqbBanco001 : public ModuloBase {
public:
  std::string Codigo() const override { return "001"; }
  std::string GetNomeBanco() const override { return "Banco do Brasil"; }
  int TamanhoNossoNumero() const override { return 11; }
  // Weights 9, 8, ..., 2 from the rightmost digit; the digit is the remainder
  // modulo 11, "X" for 10.
  std::string CalcularDigitoNossoNumero(const TqbTitulo& t) const override {
    const std::string n = NN(t, 11);
    int sum = 0, weight = 9;
    for (size_t i = n.size(); i-- > 0;) {
      sum += (n[i] - '0') * weight;
      weight = weight == 2 ? 9 : weight - 1;
    }
    const int r = sum % 11;
    return r == 10 ? "X" : std::to_string(r);
  }
  std::string GetCampoLivreCodigoBarra(const TqbTitulo& t) const override {
    const auto& conta = t.Cedente.ContaBancaria;
    return NN(t, 11) + Num(conta.CodigoAgencia, 4, "Agência") + Num(t.Cedente.CodigoCedente, 8, "Código do cedente") +
           Num(t.Carteira, 2, "Carteira");
  }
  void FormatarBoleto(const TqbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                      std::string& esp) const override {
    ag = R(t.Cedente.ContaBancaria.CodigoAgencia, 4) + "." + R(t.Cedente.CodigoCedente, 11) + "." +
         t.Cedente.DigitoCodigoCedente;
    nn = NN(t, 11) + "." + DV(t);
    cart = L(t.Carteira, 2);
    esp.clear();
  }
};

class TqbBanco021 : public ModuloBase {
public:
  std::string Codigo() const override { return "021"; }
  std::string GetNomeBanco() const override { return "Banestes S.A."; }
  int TamanhoNossoNumero() const override { return 8; }
  // Both of the bank's digits: modulo 11 weights 2-9, then weights 2-10 over
  // the number followed by the first digit.
  std::string CalcularDigitoNossoNumero(const TqbTitulo& t) const override {
    const std::string n = NN(t, 8);
    const std::string d1 = Modulo11(n, 9);
    return d1 + Modulo11(n + d1, 10);
  }
  static std::string CalcularDuploDigito(const std::string& k) {
    int d1 = Modulo10(k)[0] - '0';
    int r = 0;
    for (;;) {
      r = std::stoi(Modulo11(k + static_cast<char>('0' + d1), 7, true));
      if (r != 1) break;
      d1 = (d1 + 1) % 10;
    }
    const int d2 = r > 1 ? 11 - r : 0;
    return std::string{static_cast<char>('0' + d1), static_cast<char>('0' + d2)};
  }
  std::string GetCampoLivreCodigoBarra(const TqbTitulo& t) const override {
    const std::string k = NN(t, 8) + Num(t.Cedente.ContaBancaria.NumeroConta, 11, "Conta") + "2" + "021";
    return k + CalcularDuploDigito(k);
  }
  void FormatarBoleto(const TqbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                      std::string& esp) const override {
    ag = R(t.Cedente.ContaBancaria.CodigoAgencia, 4) + "/" + R(t.Cedente.CodigoCedente, 11) + "-" +
         t.Cedente.DigitoCodigoCedente;
    nn = NN(t, 8) + "-" + DV(t);
    cart = R(t.Carteira, 1);
    esp.clear();
  }
};

class TqbBanco033 : public ModuloBase {
public:
  std::string Codigo() const override { return "033"; }
  std::string GetNomeBanco() const override { return "Banespa"; }
  int TamanhoNossoNumero() const override { return 7; }
  std::string CalcularDigitoNossoNumero(const TqbTitulo& t) const override { return Modulo11(NN(t, 7), 9); }
  std::string GetCampoLivreCodigoBarra(const TqbTitulo& t) const override {
    return Num(t.Cedente.ContaBancaria.CodigoAgencia, 3, "Agência") + Num(t.Cedente.CodigoCedente, 7, "Código do cedente") +
           NN(t, 13) + "1" + "7";
  }
  void FormatarBoleto(const TqbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                      std::string& esp) const override {
    ag = R(t.Cedente.ContaBancaria.CodigoAgencia, 3) + "/" + R(t.Cedente.CodigoCedente, 6) + "-" +
         t.Cedente.DigitoCodigoCedente;
    nn = NN(t, 7) + "-" + DV(t);
    cart = L(t.Carteira, 3);
    esp.clear();
  }
};

class TqbBanco291 : public TqbBanco033 {
public:
  std::string Codigo() const override { return "291"; }
  std::string GetNomeBanco() const override { return "Banco BCN S.A."; }
};

class TqbBanco038 : public ModuloBase {
public:
  std::string Codigo() const override { return "038"; }
  std::string GetNomeBanco() const override { return "Banestado"; }
  int TamanhoNossoNumero() const override { return 11; }
  std::string CalcularDigitoNossoNumero(const TqbTitulo& t) const override { return Modulo11(NN(t, 11), 9); }
  std::string GetCampoLivreCodigoBarra(const TqbTitulo& t) const override {
    const auto& c = t.Cedente.ContaBancaria;
    return "1" + Num(c.CodigoAgencia, 3, "Agência") + Num(c.NumeroConta, 6, "Conta") +
           Num(c.DigitoConta, 1, "Dígito da conta") + NN(t, 11) + R(DV(t), 1) + "00";
  }
  void FormatarBoleto(const TqbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                      std::string& esp) const override {
    const auto& c = t.Cedente.ContaBancaria;
    ag = R(c.CodigoAgencia, 3) + "/" + R(c.NumeroConta, 6) + "-" + c.DigitoConta;
    nn = NN(t, 11) + "-" + DV(t);
    cart = L(t.Carteira, 3);
    esp.clear();
  }
};

// Banks whose slip texts follow one pattern and whose espécie comes from a
// table (104, 151, 244, 347).
class ModuloComEspecie : public ModuloBase {
public:
  void FormatarBoleto(const TqbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                      std::string& esp) const override {
    ag = R(t.Cedente.ContaBancaria.CodigoAgencia, 4) + "." + R(t.Cedente.CodigoCedente, 11) + "." +
         t.Cedente.DigitoCodigoCedente;
    nn = NN(t, 10) + "." + DV(t);
    cart = L(t.Carteira, 2);
    esp = EspecieDe(TabelaEspecies(), t.EspecieDocumento);
  }

protected:
  virtual const Especies& TabelaEspecies() const = 0;
};

class TqbBanco104 : public ModuloComEspecie {
public:
  std::string Codigo() const override { return "104"; }
  std::string GetNomeBanco() const override { return "Caixa Economica Federal"; }
  int TamanhoNossoNumero() const override { return 10; }
  std::string CalcularDigitoNossoNumero(const TqbTitulo& t) const override { return Modulo11(NN(t, 10), 9); }
  std::string GetCampoLivreCodigoBarra(const TqbTitulo& t) const override {
    return NN(t, 10) + Num(t.Cedente.ContaBancaria.CodigoAgencia, 4, "Agência") +
           Num(t.Cedente.CodigoCedente, 11, "Código do cedente");
  }

protected:
  const Especies& TabelaEspecies() const override {
    static const Especies table = {
        {edApoliceSeguro, "AP"},          {edCheque, "CH"},
        {edDuplicataMercantil, "DM"},     {edDuplicataMercantialIndicacao, "DMI"},
        {edDuplicataRural, "DR"},         {edDuplicataServico, "DS"},
        {edDuplicataServicoIndicacao, "DSI"}, {edFatura, "FAT"},
        {edLetraCambio, "LC"},            {edMensalidadeEscolar, "ME"},
        {edNotaCreditoComercial, "NCC"},  {edNotaCreditoExportacao, "NCE"},
        {edNotaCreditoIndustrial, "NCI"}, {edNotaCreditoRural, "NCR"},
        {edNotaDebito, "ND"},             {edNotaPromissoria, "NP"},
        {edNotaPromissoriaRural, "NPR"},  {edNotaSeguro, "NS"},
        {edParcelaConsorcio, "PC"},       {edRecibo, "RC"},
        {edTriplicataMercantil, "TM"},    {edTriplicataServico, "TS"},
    };
    return table;
  }
};

class TqbBanco151 : public ModuloComEspecie {
public:
  std::string Codigo() const override { return "151"; }
  std::string GetNomeBanco() const override { return "Banco Nossa Caixa S.A."; }
  int TamanhoNossoNumero() const override { return 9; }
  std::string CalcularDigitoNossoNumero(const TqbTitulo& t) const override {
    static constexpr std::string_view kPesos = "31973197319731319731973";
    const auto& c = t.Cedente.ContaBancaria;
    const std::string d = Num(c.CodigoAgencia, 4, "Agência") + Num(c.NumeroConta, 9, "Conta") +
                          Num(c.DigitoConta, 1, "Dígito da conta") + NN(t, 9);
    int sum = 0;
    for (size_t i = 0; i < d.size(); ++i) sum += (d[i] - '0') * (kPesos[i] - '0');
    const int r = 10 - sum % 10;
    return std::to_string(r == 10 ? 0 : r);
  }
  std::string GetCampoLivreCodigoBarra(const TqbTitulo&) const override {
    throw SlipError(Fmt("Geração de boleto bancário não está disponível para o banco %s - %s",
                        {Codigo(), GetNomeBanco()}));
  }

protected:
  const Especies& TabelaEspecies() const override {
    static const Especies table = {
        {edAluguel, "AL"},        {edApoliceSeguro, "AP"},       {edContribuicaoConfederativa, "CC"},
        {edDuplicataMercantil, "DM"}, {edDuplicataRural, "DR"},  {edDuplicataServico, "DS"},
        {edFatura, "FT"},         {edLetraCambio, "LC"},         {edNotaDebito, "ND"},
        {edNotaPromissoria, "NP"}, {edNotaPromissoriaRural, "NPR"}, {edNotaSeguro, "NS"},
        {edRecibo, "RC"},         {edTriplicataMercantil, "TM"}, {edTriplicataServico, "TS"},
    };
    return table;
  }
};

class TqbBanco237 : public ModuloBase {
public:
  std::string Codigo() const override { return "237"; }
  std::string GetNomeBanco() const override { return "Banco Bradesco S.A."; }
  int TamanhoNossoNumero() const override { return 11; }
  std::string CalcularDigitoNossoNumero(const TqbTitulo& t) const override {
    const int r = std::stoi(Modulo11(Num(t.Carteira, 2, "Carteira") + NN(t, 11), 7, true));
    if (r == 1) return "P";
    if (r == 0) return "0";
    return std::to_string(11 - r);
  }
  std::string GetCampoLivreCodigoBarra(const TqbTitulo& t) const override {
    const auto& c = t.Cedente.ContaBancaria;
    return Num(c.CodigoAgencia, 4, "Agência") + Num(t.Carteira, 2, "Carteira") + NN(t, 11) +
           Num(c.NumeroConta, 7, "Conta") + "0";
  }
  void FormatarBoleto(const TqbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                      std::string& esp) const override {
    ag = R(t.Cedente.ContaBancaria.CodigoAgencia, 4) + "/" + R(t.Cedente.CodigoCedente, 7) + "-" +
         t.Cedente.DigitoCodigoCedente;
    nn = R(t.Carteira, 2) + "/" + NN(t, 11) + "-" + DV(t);
    cart = R(t.Carteira, 3);
    esp.clear();
  }
};

class TqbBanco244 : public ModuloComEspecie {
public:
  std::string Codigo() const override { return "244"; }
  std::string GetNomeBanco() const override { return "Banco Cidade S.A."; }
  int TamanhoNossoNumero() const override { return 6; }
  std::string CalcularDigitoNossoNumero(const TqbTitulo& t) const override { return Modulo11(NN(t, 6), 7); }
  std::string GetCampoLivreCodigoBarra(const TqbTitulo& t) const override {
    const std::string carteira = Num(t.Carteira, 2, "Carteira");
    const std::string p = Num(t.Cedente.ContaBancaria.CodigoAgencia, 3, "Agência") +
                          Num(t.Cedente.CodigoCedente, 6, "Código do cedente") +
                          Num(t.Cedente.DigitoCodigoCedente, 1, "Dígito do código do cedente") + carteira;
    if (carteira == "80") return p + Num(t.SeuNumero, 13, "Seu número");
    return p + NN(t, 9) + R(DV(t), 1) + "000";
  }

protected:
  const Especies& TabelaEspecies() const override {
    static const Especies table = {
        {edDuplicataMercantil, "01"}, {edDuplicataMercantialIndicacao, "01"}, {edDuplicataRural, "01"},
        {edDuplicataServico, "01"},   {edDuplicataServicoIndicacao, "01"},    {edNotaPromissoria, "02"},
        {edNotaPromissoriaRural, "02"}, {edNotaSeguro, "03"},                 {edRecibo, "05"},
    };
    return table;
  }
};

class TqbBanco275 : public ModuloBase {
public:
  std::string Codigo() const override { return "275"; }
  std::string GetNomeBanco() const override { return "Banco Real S.A."; }
  int TamanhoNossoNumero() const override { return 13; }
  // The "dígitão": modulo 10 over nosso número, agência and account.
  std::string CalcularDigitoNossoNumero(const TqbTitulo& t) const override {
    const auto& c = t.Cedente.ContaBancaria;
    return Modulo10(NN(t, 15) + Num(c.CodigoAgencia, 4, "Agência") + Num(c.NumeroConta, 7, "Conta"));
  }
  std::string GetCampoLivreCodigoBarra(const TqbTitulo& t) const override {
    const auto& c = t.Cedente.ContaBancaria;
    return Num(c.CodigoAgencia, 4, "Agência") + Num(c.NumeroConta, 7, "Conta") + DV(t) + NN(t, 13);
  }
  void FormatarBoleto(const TqbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                      std::string& esp) const override {
    const auto& c = t.Cedente.ContaBancaria;
    ag = R(c.CodigoAgencia, 4) + "/" + R(c.NumeroConta, 7) + "-" + c.DigitoConta;
    nn = NN(t, 15) + "-" + DV(t);
    cart = R(t.Carteira, 1);
    esp.clear();
  }
};

class TqbBanco356 : public TqbBanco275 {
public:
  std::string Codigo() const override { return "356"; }
  std::string GetNomeBanco() const override { return "Banco ABN AMRO S.A."; }
};

// 320, 394, 745: "5" + código do cedente with its digit + "00" + nosso número.
class TqbBanco320 : public ModuloBase {
public:
  std::string Codigo() const override { return "320"; }
  std::string GetNomeBanco() const override { return "Banco Ind. e Com. S.A."; }
  int TamanhoNossoNumero() const override { return 14; }
  std::string CalcularDigitoNossoNumero(const TqbTitulo& t) const override { return Modulo11(NN(t, 14), 9); }
  std::string GetCampoLivreCodigoBarra(const TqbTitulo& t) const override {
    return "5" + Cedente(t) + "00" + NN(t, 15);
  }
  void FormatarBoleto(const TqbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                      std::string& esp) const override {
    ag = T(t.Cedente.ContaBancaria.CodigoAgencia) + "/" + T(t.Cedente.CodigoCedente);
    nn = NumeroImpresso(t) + "-" + DV(t);
    cart = L(t.Carteira, 3);
    esp.clear();
  }

protected:
  std::string Cedente(const TqbTitulo& t) const {
    return Num(t.Cedente.CodigoCedente + t.Cedente.DigitoCodigoCedente, 7, "Código do cedente com dígito");
  }
  virtual std::string NumeroImpresso(const TqbTitulo& t) const { return NN(t, 15); }
};

class TqbBanco394 : public TqbBanco320 {
public:
  std::string Codigo() const override { return "394"; }
  std::string GetNomeBanco() const override { return "Banco BMC S.A."; }
};

class TqbBanco745 : public TqbBanco320 {
public:
  std::string Codigo() const override { return "745"; }
  std::string GetNomeBanco() const override { return "Banco Citibank S.A."; }
};

// Unibanco: the bar code carries the 14-digit nosso número and its digit.
class TqbBanco409 : public TqbBanco320 {
public:
  std::string Codigo() const override { return "409"; }
  std::string GetNomeBanco() const override { return "Unibanco"; }
  std::string GetCampoLivreCodigoBarra(const TqbTitulo& t) const override {
    return "5" + Cedente(t) + "00" + NN(t, 14) + DV(t);
  }

protected:
  std::string NumeroImpresso(const TqbTitulo& t) const override { return NN(t, 14); }
};

class TqbBanco341 : public ModuloBase {
public:
  std::string Codigo() const override { return "341"; }
  std::string GetNomeBanco() const override { return "Banco Itaú S.A."; }
  int TamanhoNossoNumero() const override { return 8; }
  std::string CalcularDigitoNossoNumero(const TqbTitulo& t) const override {
    const auto& c = t.Cedente.ContaBancaria;
    return Modulo10(Num(c.CodigoAgencia, 4, "Agência") + Num(c.NumeroConta, 5, "Conta") +
                    Num(t.Carteira, 3, "Carteira") + NN(t, 8));
  }
  std::string GetCampoLivreCodigoBarra(const TqbTitulo& t) const override {
    const auto& c = t.Cedente.ContaBancaria;
    const std::string a = Num(c.CodigoAgencia, 4, "Agência");
    const std::string cc = Num(c.NumeroConta, 5, "Conta");
    const std::string k = Num(t.Carteira, 3, "Carteira");
    const std::string n = NN(t, 8);
    return k + n + Modulo10(a + cc + k + n) + a + cc + Modulo10(a + cc) + "000";
  }
  void FormatarBoleto(const TqbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                      std::string& esp) const override {
    ag = R(t.Cedente.ContaBancaria.CodigoAgencia, 4) + "/" + R(t.Cedente.CodigoCedente, 5) + "-" +
         t.Cedente.DigitoCodigoCedente;
    nn = R(t.Carteira, 3) + "/" + NN(t, 8) + "-" + DV(t);
    cart = R(t.Carteira, 3);
    esp.clear();
  }
};

class TqbBanco347 : public ModuloComEspecie {
public:
  std::string Codigo() const override { return "347"; }
  std::string GetNomeBanco() const override { return "Banco Sudameris"; }
  int TamanhoNossoNumero() const override { return 6; }
  std::string CalcularDigitoNossoNumero(const TqbTitulo& t) const override {
    return Modulo11(Num(t.Carteira, 2, "Carteira") + NN(t, 6), 9);
  }
  std::string GetCampoLivreCodigoBarra(const TqbTitulo& t) const override {
    return Num(t.Cedente.ContaBancaria.CodigoAgencia, 3, "Agência") +
           Num(t.Cedente.CodigoCedente, 8, "Código do cedente") + NN(t, 9) + "00000";
  }

protected:
  const Especies& TabelaEspecies() const override {
    static const Especies table = {
        {edDuplicataMercantil, "01"}, {edDuplicataMercantialIndicacao, "01"}, {edDuplicataServico, "08"},
        {edDuplicataServicoIndicacao, "08"}, {edNotaSeguro, "03"},            {edRecibo, "05"},
    };
    return table;
  }
};

class TqbBanco353 : public ModuloBase {
public:
  std::string Codigo() const override { return "353"; }
  std::string GetNomeBanco() const override { return "Banco Santander"; }
  int TamanhoNossoNumero() const override { return 7; }
  std::string CalcularDigitoNossoNumero(const TqbTitulo& t) const override { return Modulo11(NN(t, 7), 9); }
  std::string GetCampoLivreCodigoBarra(const TqbTitulo& t) const override {
    const auto& c = t.Cedente.ContaBancaria;
    return Num(c.CodigoAgencia, 4, "Agência") + Num(c.NumeroConta, 8, "Conta") + NN(t, 7) + L(DV(t), 1) + "00000";
  }
  void FormatarBoleto(const TqbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                      std::string& esp) const override {
    const auto& c = t.Cedente.ContaBancaria;
    ag = R(c.CodigoAgencia, 4) + "/" + R(c.NumeroConta, 8) + "-" + c.DigitoConta;
    nn = NN(t, 7) + "-" + DV(t);
    cart = L(t.Carteira, 3);
    esp.clear();
  }
};

class TqbBanco389 : public ModuloBase {
public:
  std::string Codigo() const override { return "389"; }
  std::string GetNomeBanco() const override { return "Banco Mercantil do Brasil"; }
  int TamanhoNossoNumero() const override { return 10; }
  std::string CalcularDigitoNossoNumero(const TqbTitulo& t) const override {
    return Modulo11(Num(t.Cedente.ContaBancaria.CodigoAgencia, 4, "Agência") + NN(t, 10), 9);
  }
  std::string GetCampoLivreCodigoBarra(const TqbTitulo& t) const override {
    return Num(t.Cedente.ContaBancaria.CodigoAgencia, 4, "Agência") + NN(t, 10) + L(DV(t), 1) +
           Num(t.Cedente.CodigoCedente, 9, "Código do cedente") + "2";
  }
  void FormatarBoleto(const TqbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                      std::string& esp) const override {
    ag = R(t.Cedente.ContaBancaria.CodigoAgencia, 4) + " / " + R(t.Cedente.CodigoCedente, 9);
    nn = NN(t, 10) + DV(t);
    cart = L(t.Carteira, 3);
    esp.clear();
  }
};

class TqbBanco399 : public ModuloBase {
public:
  std::string Codigo() const override { return "399"; }
  std::string GetNomeBanco() const override { return "HSBC Bank Brasil"; }
  int TamanhoNossoNumero() const override { return 13; }
  // d1 + type + d2; the sums are 64-bit.
  std::string CalcularDigitoNossoNumero(const TqbTitulo& t) const override {
    const std::string n = NN(t, 13);
    const std::string d1 = Modulo11(n, 9);
    const std::int64_t cedente = std::stoll(Num(t.Cedente.CodigoCedente, 7, "Código do cedente"));
    std::string tipo;
    std::int64_t s = 0;
    if (!t.DataVencimento.IsEmpty()) {
      tipo = "4";
      s = std::stoll(n + d1 + tipo) + cedente + std::stoll(t.DataVencimento.Format("ddmmyy"));
    } else {
      tipo = "5";
      s = std::stoll(n + d1 + tipo) + cedente;
    }
    return d1 + tipo + Modulo11(std::to_string(s), 9);
  }
  static std::string DataJuliana(TDateTime vencimento) {
    if (vencimento.IsEmpty()) return "0000";
    const std::string doy = std::to_string(vencimento.DayOfYear());
    return std::string(3 - doy.size(), '0') + doy + std::to_string(vencimento.ToYmd().year % 10);
  }
  std::string GetCampoLivreCodigoBarra(const TqbTitulo& t) const override {
    return Num(t.Cedente.CodigoCedente, 7, "Código do cedente") + NN(t, 13) + DataJuliana(t.DataVencimento) + "2";
  }
  void FormatarBoleto(const TqbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                      std::string& esp) const override {
    ag = T(t.Cedente.ContaBancaria.CodigoAgencia) + "/" + T(t.Cedente.CodigoCedente);
    nn = NN(t, 13) + "-" + DV(t);
    cart = L(t.Carteira, 3);
    esp.clear();
  }
};

// Safra: the bar code carries the 8-digit nosso número and its digit; a
// remainder of 0 gives the digit 1, a remainder of 1 the digit 0.
class TqbBanco422 : public ModuloBase {
public:
  std::string Codigo() const override { return "422"; }
  std::string GetNomeBanco() const override { return "Banco Safra S.A."; }
  int TamanhoNossoNumero() const override { return 8; }
  std::string CalcularDigitoNossoNumero(const TqbTitulo& t) const override {
    const int r = std::stoi(Modulo11(NN(t, 8), 9, true));
    if (r == 0) return "1";
    if (r == 1) return "0";
    return std::to_string(11 - r);
  }
  std::string GetCampoLivreCodigoBarra(const TqbTitulo& t) const override {
    return "7" + Num(t.Cedente.ContaBancaria.CodigoAgencia, 4, "Agência") +
           Num(t.Cedente.CodigoCedente + t.Cedente.DigitoCodigoCedente, 10, "Código do cedente com dígito") +
           NN(t, 8) + DV(t) + "2";
  }
  void FormatarBoleto(const TqbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                      std::string& esp) const override {
    ag = T(t.Cedente.ContaBancaria.CodigoAgencia) + "/" + T(t.Cedente.CodigoCedente);
    nn = NN(t, 8) + "-" + DV(t);
    cart = R(t.Carteira, 1);
    esp.clear();
  }
};

class TqbBanco479 : public ModuloBase {
public:
  std::string Codigo() const override { return "479"; }
  std::string GetNomeBanco() const override { return "Bank Boston"; }
  int TamanhoNossoNumero() const override { return 8; }
  std::string CalcularDigitoNossoNumero(const TqbTitulo& t) const override { return Modulo11(NN(t, 8), 9); }
  std::string GetCampoLivreCodigoBarra(const TqbTitulo& t) const override {
    return Num(t.Cedente.CodigoCedente, 9, "Código do cedente") + NN(t, 15) + "9";
  }
  void FormatarBoleto(const TqbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                      std::string& esp) const override {
    ag = T(t.Cedente.ContaBancaria.CodigoAgencia) + "/" + T(t.Cedente.CodigoCedente) + "-" +
         T(t.Cedente.DigitoCodigoCedente);
    nn = NN(t, 14) + "-" + DV(t);
    cart = L(t.Carteira, 3);
    esp.clear();
  }
};

// ---------------------------------------------------------------------------

struct Registry {
  std::map<std::string, std::unique_ptr<BankModule>, std::less<>> byCode;
  std::vector<std::string> codes;

  Registry() {
    Add(std::make_unique<TqbBanco001>());
    Add(std::make_unique<TqbBanco021>());
    Add(std::make_unique<TqbBanco033>());
    Add(std::make_unique<TqbBanco038>());
    Add(std::make_unique<TqbBanco104>());
    Add(std::make_unique<TqbBanco151>());
    Add(std::make_unique<TqbBanco237>());
    Add(std::make_unique<TqbBanco244>());
    Add(std::make_unique<TqbBanco275>());
    Add(std::make_unique<TqbBanco291>());
    Add(std::make_unique<TqbBanco320>());
    Add(std::make_unique<TqbBanco341>());
    Add(std::make_unique<TqbBanco347>());
    Add(std::make_unique<TqbBanco353>());
    Add(std::make_unique<TqbBanco356>());
    Add(std::make_unique<TqbBanco389>());
    Add(std::make_unique<TqbBanco394>());
    Add(std::make_unique<TqbBanco399>());
    Add(std::make_unique<TqbBanco409>());
    Add(std::make_unique<TqbBanco422>());
    Add(std::make_unique<TqbBanco479>());
    Add(std::make_unique<TqbBanco745>());
  }

  void Add(std::unique_ptr<BankModule> module) {
    std::string code = module->Codigo();
    codes.push_back(code);
    byCode.emplace(std::move(code), std::move(module));
  }
};

const Registry& TheRegistry() {
  static const Registry registry;
  return registry;
}

}  // namespace

const BankModule* FindBankModule(std::string_view codigoBanco) {
  const auto& reg = TheRegistry();
  const auto it = reg.byCode.find(FormatarTexto(codigoBanco, 3, false, '0'));
  return it == reg.byCode.end() ? nullptr : it->second.get();
}

const BankModule* FindBankModuleByClassName(std::string_view className) {
  constexpr std::string_view kPrefix = "TqbBanco";
  if (!className.starts_with(kPrefix) || className.size() != kPrefix.size() + 3) return nullptr;
  const auto& reg = TheRegistry();
  const auto it = reg.byCode.find(className.substr(kPrefix.size()));
  return it == reg.byCode.end() ? nullptr : it->second.get();
}

const std::vector<std::string>& BankModuleCodes() { return TheRegistry().codes; }

}  // namespace tq::slips

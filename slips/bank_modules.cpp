// The 22 bank modules: name, nosso número check digit, free field of the bar
// code and slip texts of each bank. The check digit and the free field are
// written into the caller's buffer; each input piece is read and checked once
// per call.
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>

#include "slips/bank_module.h"
#include "slips/check_digits.h"
#include "slips/internal.h"

namespace tq::slips {

using internal::DigitoModulo10;
using internal::DigitoModulo11;
using internal::Fmt;
using internal::SomaModulo11;

namespace {

// Right-aligned, zero-filled (a longer value keeps its last characters).
std::string R(std::string_view value, int width) { return FormatarTexto(value, width, false, '0'); }
// Left-aligned, blank-filled (a longer value keeps its first characters).
std::string L(std::string_view value, int width) { return FormatarTexto(value, width, true, ' '); }
// As typed, cleaned.
std::string T(std::string_view value) { return internal::CleanText(value); }

// Turns a digit 0-9 into its character, so D(7) gives '7'. Callers reduce a result into that range
// first, as the 001 module does by writing 'X' for a remainder of 10 instead of passing 10 here.
char D(int digit) { return static_cast<char>('0' + digit); }

// Copies the constant's bytes with no terminator and gives the place after them, so calls chain as
// o = Put(o, "00"). The caller must have room for constant.size() bytes.
char* Put(char* out, std::string_view constant) {
  std::memcpy(out, constant.data(), constant.size());
  return out + constant.size();
}

// The significant digits of a numeric piece (its leading zeros dropped).
struct Digitos {
  // Points into the text that was passed to Ler and does not own it. It is valid only while that
  // text lives, which is why every caller uses the piece within the same statement.
  const char* p = nullptr;
  // The count of significant digits. It is 0 for an empty or all-zero piece, which Em then writes
  // as `width` zeros.
  std::size_t n = 0;

  // Right-aligned and zero-filled in `width` places (a longer piece keeps its
  // last digits); gives the place after them.
  char* Em(char* out, std::size_t width) const {
    // Short pieces: plain loops beat calls to memset and memcpy here.
    const std::size_t kept = n < width ? n : width;
    // The piece sits at the right. For n = 3 and width = 5 this gives 2 zeros and then the 3
    // digits. For n = 7 and width = 5 no zeros are written, and `from` skips the first 2 digits so
    // the last 5 are kept.
    const std::size_t zeros = width - kept;
    for (std::size_t i = 0; i < zeros; ++i) out[i] = '0';
    // When n exceeds width, the start moves past the leading surplus digits. With the limits and
    // widths used in this file, Ler has already refused such a piece, so nothing is cut.
    const char* from = p + (n - kept);
    for (std::size_t i = 0; i < kept; ++i) out[zeros + i] = from[i];
    return out + width;
  }
};

// Shared reading and writing helpers for every bank module. Every EscreverCampoLivre below writes
// exactly 25 places, except 151's, which throws. Each numeric piece goes through Ler once, so any
// refusal happens before the slip text or bar code is complete.
class ModuloBase : public BankModule {
protected:
  using BankModule::BankModule;

  // A numeric piece of a code: only digits once the blanks and control
  // characters around it are dropped (any other character, an accented one
  // too, would leave a non-digit after FormatarTexto); a value whose
  // significant digits exceed `limit` is refused.
  Digitos Ler(std::string_view value, std::size_t limit, std::string_view campo) const {
    // Blanks and control characters (bytes up to 0x20) are trimmed at both ends. The outer test
    // skips both loops in the common case where neither end is blank.
    const char* b = value.data();
    const char* e = b + value.size();
    if (b < e && (static_cast<unsigned char>(*b) <= 0x20 || static_cast<unsigned char>(e[-1]) <= 0x20)) {
      while (b < e && static_cast<unsigned char>(*b) <= 0x20) ++b;
      while (e > b && static_cast<unsigned char>(e[-1]) <= 0x20) --e;
    }
    bool digits = true;
    // The unsigned-char subtraction wraps any character below '0' to a large value, so one
    // comparison rejects both sides. For example, '/' gives 255. An empty piece passes, as do the
    // zero-only pieces. UTF-8 accented bytes fail.
    for (const char* q = b; q < e; ++q) digits &= static_cast<unsigned char>(*q - '0') <= 9;
    // The error quotes the value as given, untrimmed. It throws SlipConversionError, while a piece
    // that is too long throws SlipError, so callers can tell the two apart.
    if (!digits) NaoNumerico(value, campo);
    while (b < e && *b == '0') ++b;
    // Only significant digits count against the limit. With limit 5, "00012345" passes as 12345,
    // while "123456" throws.
    if (static_cast<std::size_t>(e - b) > limit) Longo(value, limit, campo);
    // The piece starts at the first non-zero digit and ends before any trailing blanks.
    return {b, static_cast<std::size_t>(e - b)};
  }

  // Kept out of line and marked cold so the throw code does not weigh on Ler's hot path. It never
  // returns, which lets Ler fall through without an else branch.
  [[noreturn, gnu::cold, gnu::noinline]] void NaoNumerico(std::string_view value, std::string_view campo) const {
    throw SlipConversionError(Fmt("%s \"%s\" deve conter apenas dígitos (banco %s).", {campo, value, CodigoView()}));
  }
  [[noreturn, gnu::cold, gnu::noinline]] void Longo(std::string_view value, std::size_t limit,
                                                    std::string_view campo) const {
    throw SlipError(Fmt("%s \"%s\" tem mais de %s dígitos, o limite do banco %s.",
                        {campo, value, std::to_string(limit), CodigoView()}));
  }

  // A numeric piece right-aligned and zero-filled in `width` places, refused
  // when its significant digits do not fit; gives the place after it.
  char* Num(char* out, std::string_view value, int width, std::string_view campo) const {
    // The limit equals the width, so a piece that does not fit throws instead of being cut. With
    // width 4, "0001234" is written "1234", and "12345" is refused.
    return Ler(value, static_cast<std::size_t>(width), campo).Em(out, static_cast<std::size_t>(width));
  }

  // The código do cedente followed by its digit, as one numeric piece.
  char* CedenteComDigito(char* out, const TqbTitulo& t, int width) const {
    // Code and digit are validated as one number under this field name. A non-digit in either part
    // is reported as one error for the joined value.
    static constexpr std::string_view kCampo = "Código do cedente com dígito";
    const std::string_view codigo = t.Cedente.CodigoCedente;
    const std::string_view digito = t.Cedente.DigitoCodigoCedente;
    // A 32-byte stack buffer avoids an allocation in the usual case. Longer inputs take the
    // std::string concatenation path, which gives the same result.
    char junto[32];
    const std::size_t n = codigo.size() + digito.size();
    // Only reached when the joined text exceeds 32 characters.
    if (n > sizeof junto) return Num(out, t.Cedente.CodigoCedente + digito, width, kCampo);
    char* j = std::copy(codigo.begin(), codigo.end(), junto);
    std::copy(digito.begin(), digito.end(), j);
    // With width 7, code "123456" and digit "7" become 1234567. Code "1234567" with digit "8" has
    // 8 significant digits and throws.
    return Num(out, std::string_view(junto, n), width, kCampo);
  }

  // The nosso número, refused when its significant digits exceed what the
  // bank's rules carry.
  Digitos LerNN(const TqbTitulo& t) const {
    // The limit is the module's nosso número size, not the width the caller writes. One read
    // therefore refuses the same values in the check digit, the bar code and the slip texts.
    return Ler(t.NossoNumero, static_cast<std::size_t>(TamanhoNossoNumero()), "Nosso número");
  }
  // The width may be larger than the limit read by LerNN; the extra places are leading zeros. For
  // example, 033 refuses beyond 7 digits but writes 13 places in its bar code.
  char* NN(char* out, const TqbTitulo& t, int width) const {
    return LerNN(t).Em(out, static_cast<std::size_t>(width));
  }

  // Text forms for the slip texts.
  std::string NN(const TqbTitulo& t, int width) const {
    // Pre-filled to the final size, so NN overwrites every place in the string's own buffer.
    std::string s(static_cast<std::size_t>(width), '0');
    NN(s.data(), t, width);
    return s;
  }
  // The check digit text as the base class returns it, placed after the number in the slip texts.
  std::string DV(const TqbTitulo& t) const { return CalcularDigitoNossoNumero(t); }

  // The check form of Modulo11 over the nosso número in `width` places.
  int DigitoNN(const TqbTitulo& t, int width, int base) const {
    // The buffer holds up to 16 places. The widest DigitoNN call in this file is 14, from 320.
    char n[16];
    NN(n, t, width);
    return DigitoModulo11(n, static_cast<std::size_t>(width), base);
  }
};

// Table of the espécie texts of one bank.
using Especies = std::map<TEspecieDocumento, const char*>;

// A kind missing from the bank's table gives an empty text, not an error.
std::string EspecieDe(const Especies& table, TEspecieDocumento especie) {
  const auto it = table.find(especie);
  return it == table.end() ? std::string() : std::string(it->second);
}

// ---------------------------------------------------------------------------

class TqbBanco001 : public ModuloBase {
public:
  // The slip texts show the nosso número in 11 places.
  TqbBanco001() : ModuloBase("001", "Banco do Brasil", 11) {}
  // Weights 9, 8, ..., 2 from the rightmost digit; the digit is the remainder
  // modulo 11, "X" for 10.
  int EscreverDigitoNossoNumero(const TqbTitulo& t, char* dv) const override {
    // Weights run from the rightmost digit as 9 - i % 8: 9 down to 2, then 9, 8, 7 for the last
    // three places. For "1" the sum is 1 × 9 = 9, giving '9'. For "10" the sum is 1 × 8 = 8,
    // giving '8'.
    char n[11];
    NN(n, t, 11);
    int sum = 0;
    for (int i = 0; i < 11; ++i) sum += (n[10 - i] - '0') * (9 - i % 8);
    const int r = sum % 11;
    dv[0] = r == 10 ? 'X' : D(r);
    return 1;
  }
  // Nosso número 11, agência 4, code 8 and carteira 2 make the 25 places, with no check digit in
  // the bar code.
  void EscreverCampoLivre(const TqbTitulo& t, char* o) const override {
    const auto& conta = t.Cedente.ContaBancaria;
    o = NN(o, t, 11);
    o = Num(o, conta.CodigoAgencia, 4, "Agência");
    o = Num(o, t.Cedente.CodigoCedente, 8, "Código do cedente");
    Num(o, t.Carteira, 2, "Carteira");
  }
  void FormatarBoleto(const TqbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                      std::string& esp) const override {
    // The slip texts use R, L and T, which pad or cut but never refuse. Only the NN and DV parts
    // go through the checked readers.
    ag = R(t.Cedente.ContaBancaria.CodigoAgencia, 4) + "." + R(t.Cedente.CodigoCedente, 11) + "." +
         t.Cedente.DigitoCodigoCedente;
    nn = NN(t, 11) + "." + DV(t);
    cart = L(t.Carteira, 2);
    esp.clear();
  }
};

class TqbBanco021 : public ModuloBase {
public:
  TqbBanco021() : ModuloBase("021", "Banestes S.A.", 8) {}
  // Both of the bank's digits: modulo 11 weights 2-9, then weights 2-10 over
  // the number followed by the first digit.
  int EscreverDigitoNossoNumero(const TqbTitulo& t, char* dv) const override {
    // Nine places: the 8-digit number, then the first digit in n[8], so the second Modulo11 runs
    // over the number followed by that digit.
    char n[9];
    NN(n, t, 8);
    n[8] = D(DigitoModulo11(n, 8, 9));
    dv[0] = n[8];
    dv[1] = D(DigitoModulo11(n, 9, 10));
    return 2;
  }
  // The 23-digit key followed by its double digit: d1 is the modulo 10 digit
  // of the key; while the remainder of modulo 11 (weights 2-7) over the key
  // and d1 is 1, d1 goes one up (9 to 0); d2 is 11 minus that remainder, 0
  // for a remainder of 0.
  void EscreverCampoLivre(const TqbTitulo& t, char* o) const override {
    // `k` keeps the start of the field. After Put, k[0..22] is the 23-digit key (8 + 11 + 4), and
    // the two digits go into k[23] and k[24] for 25 places.
    char* const k = o;
    o = NN(o, t, 8);
    o = Num(o, t.Cedente.ContaBancaria.NumeroConta, 11, "Conta");
    Put(o, "2021");
    // The first digit starts as the modulo 10 digit of the 23-digit key.
    int d1 = DigitoModulo10(k, 23);
    int r = 0;
    // d1 is written before each sum because SomaModulo11 reads k[23] as part of the 24 digits. A
    // remainder of 1 moves d1 one up, with 9 wrapping to 0, and the sum is taken again.
    for (;;) {
      k[23] = D(d1);
      r = static_cast<int>(SomaModulo11(k, 24, 7) % 11);
      if (r != 1) break;
      d1 = (d1 + 1) % 10;
    }
    // Here r is never 1. A remainder of 0 gives '0', and a remainder of 4 gives '7'.
    k[24] = D(r > 1 ? 11 - r : 0);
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
  // Delegates to the protected constructor so that 291 can reuse all of this with its own code and
  // name.
  TqbBanco033() : TqbBanco033("033", "Banespa") {}
  int EscreverDigitoNossoNumero(const TqbTitulo& t, char* dv) const override {
    dv[0] = D(DigitoNN(t, 7, 9));
    return 1;
  }
  void EscreverCampoLivre(const TqbTitulo& t, char* o) const override {
    // Agência 3, code 7, nosso número 13 and the constant "17" make the 25 places. The check digit
    // is not in the bar code.
    o = Num(o, t.Cedente.ContaBancaria.CodigoAgencia, 3, "Agência");
    o = Num(o, t.Cedente.CodigoCedente, 7, "Código do cedente");
    o = NN(o, t, 13);
    Put(o, "17");
  }
  void FormatarBoleto(const TqbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                      std::string& esp) const override {
    // The code is shown in 6 places and the nosso número in 7, although the bar code carries 7 and
    // 13.
    ag = R(t.Cedente.ContaBancaria.CodigoAgencia, 3) + "/" + R(t.Cedente.CodigoCedente, 6) + "-" +
         t.Cedente.DigitoCodigoCedente;
    nn = NN(t, 7) + "-" + DV(t);
    cart = L(t.Carteira, 3);
    esp.clear();
  }

protected:
  // Fixes the third argument at 7 for both 033 and 291.
  TqbBanco033(const char* codigo, const char* nome) : ModuloBase(codigo, nome, 7) {}
};

class TqbBanco291 : public TqbBanco033 {
public:
  // Shares every rule of 033; only the code and name differ.
  TqbBanco291() : TqbBanco033("291", "Banco BCN S.A.") {}
};

class TqbBanco038 : public ModuloBase {
public:
  TqbBanco038() : ModuloBase("038", "Banestado", 11) {}
  int EscreverDigitoNossoNumero(const TqbTitulo& t, char* dv) const override {
    dv[0] = D(DigitoNN(t, 11, 9));
    return 1;
  }
  void EscreverCampoLivre(const TqbTitulo& t, char* o) const override {
    const auto& c = t.Cedente.ContaBancaria;
    // The field opens with the constant "1". Agência 3, account 6, account digit 1, nosso número
    // 11, its digit and "00" follow, making 25.
    o = Put(o, "1");
    o = Num(o, c.CodigoAgencia, 3, "Agência");
    o = Num(o, c.NumeroConta, 6, "Conta");
    o = Num(o, c.DigitoConta, 1, "Dígito da conta");
    char* const nn = o;
    o = NN(o, t, 11);
    *o++ = D(DigitoModulo11(nn, 11, 9));
    Put(o, "00");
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
  // All four subclasses show the nosso número in 10 places, whatever their own limit. Only the
  // espécie table differs among them.
  void FormatarBoleto(const TqbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                      std::string& esp) const override {
    ag = R(t.Cedente.ContaBancaria.CodigoAgencia, 4) + "." + R(t.Cedente.CodigoCedente, 11) + "." +
         t.Cedente.DigitoCodigoCedente;
    nn = NN(t, 10) + "." + DV(t);
    cart = L(t.Carteira, 2);
    esp = EspecieDe(TabelaEspecies(), t.EspecieDocumento);
  }

protected:
  using ModuloBase::ModuloBase;
  // Each subclass returns a function-local static map, built on first use and alive until exit, so
  // the reference stays valid.
  virtual const Especies& TabelaEspecies() const = 0;
};

class TqbBanco104 : public ModuloComEspecie {
public:
  TqbBanco104() : ModuloComEspecie("104", "Caixa Economica Federal", 10) {}
  int EscreverDigitoNossoNumero(const TqbTitulo& t, char* dv) const override {
    dv[0] = D(DigitoNN(t, 10, 9));
    return 1;
  }
  // Nosso número 10, agência 4 and code 11 fill the 25 places.
  void EscreverCampoLivre(const TqbTitulo& t, char* o) const override {
    o = NN(o, t, 10);
    o = Num(o, t.Cedente.ContaBancaria.CodigoAgencia, 4, "Agência");
    Num(o, t.Cedente.CodigoCedente, 11, "Código do cedente");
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
  TqbBanco151() : ModuloComEspecie("151", "Banco Nossa Caixa S.A.", 9) {}
  // Agência, account, account digit and nosso número weighted from the left
  // by the digits of kPesos; 10 minus the sum modulo 10, 0 for 10.
  int EscreverDigitoNossoNumero(const TqbTitulo& t, char* dv) const override {
    // One weight for each of the 23 digits of `d`: agência 4, account 9, account digit 1 and nosso
    // número 9. The weights are taken left to right.
    static constexpr std::string_view kPesos = "31973197319731319731973";
    const auto& c = t.Cedente.ContaBancaria;
    char d[23];
    char* o = Num(d, c.CodigoAgencia, 4, "Agência");
    o = Num(o, c.NumeroConta, 9, "Conta");
    o = Num(o, c.DigitoConta, 1, "Dígito da conta");
    NN(o, t, 9);
    int sum = 0;
    for (size_t i = 0; i < sizeof d; ++i) sum += (d[i] - '0') * (kPesos[i] - '0');
    // A sum of 0 gives 10 - 0 = 10, which is written '0'. A sum of 3 gives '7'.
    const int r = 10 - sum % 10;
    dv[0] = D(r == 10 ? 0 : r);
    return 1;
  }
  // Always throws SlipError, so no bar code can be made for 151. The check digit and the slip
  // texts still work.
  void EscreverCampoLivre(const TqbTitulo&, char*) const override {
    throw SlipError(Fmt("Geração de boleto bancário não está disponível para o banco %s - %s",
                        {CodigoView(), GetNomeBanco()}));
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
  TqbBanco237() : ModuloBase("237", "Banco Bradesco S.A.", 11) {}
  // Remainder of modulo 11 (weights 2-7) over carteira and nosso número: "P"
  // for 1, "0" for 0, else 11 minus it.
  int EscreverDigitoNossoNumero(const TqbTitulo& t, char* dv) const override {
    // Carteira in 2 places followed by the nosso número in 11: 13 digits in all.
    char d[13];
    NN(Num(d, t.Carteira, 2, "Carteira"), t, 11);
    const int r = static_cast<int>(SomaModulo11(d, sizeof d, 7) % 11);
    // A remainder of 1 gives 'P' and 0 gives '0'. Any other remainder gives 11 minus it, so a
    // remainder of 3 gives '8'.
    dv[0] = r == 1 ? 'P' : r == 0 ? '0' : D(11 - r);
    return 1;
  }
  void EscreverCampoLivre(const TqbTitulo& t, char* o) const override {
    const auto& c = t.Cedente.ContaBancaria;
    // Agência 4, carteira 2, nosso número 11, account 7 and the constant "0" make 25. The check
    // digit is not in the bar code.
    o = Num(o, c.CodigoAgencia, 4, "Agência");
    o = Num(o, t.Carteira, 2, "Carteira");
    o = NN(o, t, 11);
    o = Num(o, c.NumeroConta, 7, "Conta");
    Put(o, "0");
  }
  void FormatarBoleto(const TqbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                      std::string& esp) const override {
    ag = R(t.Cedente.ContaBancaria.CodigoAgencia, 4) + "/" + R(t.Cedente.CodigoCedente, 7) + "-" +
         t.Cedente.DigitoCodigoCedente;
    // The carteira leads the nosso número, as in the check digit's input.
    nn = R(t.Carteira, 2) + "/" + NN(t, 11) + "-" + DV(t);
    cart = R(t.Carteira, 3);
    esp.clear();
  }
};

class TqbBanco244 : public ModuloComEspecie {
public:
  // The check digit uses the nosso número in 6 places with top weight 7.
  TqbBanco244() : ModuloComEspecie("244", "Banco Cidade S.A.", 6) {}
  int EscreverDigitoNossoNumero(const TqbTitulo& t, char* dv) const override {
    dv[0] = D(DigitoNN(t, 6, 7));
    return 1;
  }
  // Carteira 80 carries the seu número in place of the nosso número.
  void EscreverCampoLivre(const TqbTitulo& t, char* o) const override {
    // The carteira is read once into its own 2 places, so it can be both copied into the field and
    // compared. Because it is normalized, " 80" and "080" also match.
    char carteira[2];
    Num(carteira, t.Carteira, 2, "Carteira");
    o = Num(o, t.Cedente.ContaBancaria.CodigoAgencia, 3, "Agência");
    o = Num(o, t.Cedente.CodigoCedente, 6, "Código do cedente");
    o = Num(o, t.Cedente.DigitoCodigoCedente, 1, "Dígito do código do cedente");
    o = Put(o, std::string_view(carteira, 2));
    if (std::string_view(carteira, 2) == "80") {
      // The seu número takes 13 places. This is the same room the other branch fills with a
      // 9-place nosso número, its digit and "000", so both branches write 25.
      Num(o, t.SeuNumero, 13, "Seu número");
      return;
    }
    char* const nn = o;
    o = NN(o, t, 9);
    *o++ = D(DigitoModulo11(nn, 9, 7));
    Put(o, "000");
  }

protected:
  const Especies& TabelaEspecies() const override {
    // Two-digit codes in place of abbreviations; several kinds share one code.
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
  TqbBanco275() : TqbBanco275("275", "Banco Real S.A.") {}
  // The "dígitão": modulo 10 over nosso número, agência and account.
  int EscreverDigitoNossoNumero(const TqbTitulo& t, char* dv) const override {
    const auto& c = t.Cedente.ContaBancaria;
    // 26 digits: nosso número 15, agência 4 and account 7. The whole run goes into one modulo 10
    // digit.
    char d[26];
    char* o = NN(d, t, 15);
    o = Num(o, c.CodigoAgencia, 4, "Agência");
    Num(o, c.NumeroConta, 7, "Conta");
    dv[0] = D(DigitoModulo10(d, sizeof d));
    return 1;
  }
  void EscreverCampoLivre(const TqbTitulo& t, char* o) const override {
    const auto& c = t.Cedente.ContaBancaria;
    // Agência and account are written first, one place is kept for the digit, and then the nosso
    // número is written in 13. That makes 4 + 7 + 1 + 13 = 25.
    char* const agenciaConta = o;
    o = Num(o, c.CodigoAgencia, 4, "Agência");
    o = Num(o, c.NumeroConta, 7, "Conta");
    // The digit is filled last because its sum reads the nosso número places written after it.
    char* const dv = o++;
    NN(o, t, 13);
    // The digit over the nosso número in 15 places (the two leading zeros
    // add nothing), agência and account.
    *dv = D(internal::DigitoDaSomaModulo10(internal::SomaModulo10(agenciaConta, 11) +
                                           internal::SomaModulo10(o, 13, false)));
  }
  void FormatarBoleto(const TqbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                      std::string& esp) const override {
    const auto& c = t.Cedente.ContaBancaria;
    ag = R(c.CodigoAgencia, 4) + "/" + R(c.NumeroConta, 7) + "-" + c.DigitoConta;
    // The slip text shows 15 places, the same width the dígitão is computed over.
    nn = NN(t, 15) + "-" + DV(t);
    cart = R(t.Carteira, 1);
    esp.clear();
  }

protected:
  // Fixes the third argument at 13 for 275 and 356.
  TqbBanco275(const char* codigo, const char* nome) : ModuloBase(codigo, nome, 13) {}
};

class TqbBanco356 : public TqbBanco275 {
public:
  // Same rules and texts as 275; only the code and name differ.
  TqbBanco356() : TqbBanco275("356", "Banco ABN AMRO S.A.") {}
};

// 320, 394, 745: "5" + código do cedente with its digit + "00" + nosso número.
class TqbBanco320 : public ModuloBase {
public:
  TqbBanco320() : TqbBanco320("320", "Banco Ind. e Com. S.A.") {}
  int EscreverDigitoNossoNumero(const TqbTitulo& t, char* dv) const override {
    // The digit covers 14 places, one fewer than the bar code carries.
    dv[0] = D(DigitoNN(t, 14, 9));
    return 1;
  }
  void EscreverCampoLivre(const TqbTitulo& t, char* o) const override {
    // "5", code with digit 7, "00" and nosso número 15 make 25.
    o = Put(o, "5");
    o = CedenteComDigito(o, t, 7);
    o = Put(o, "00");
    NN(o, t, 15);
  }
  void FormatarBoleto(const TqbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                      std::string& esp) const override {
    // T keeps both pieces as typed after cleaning, with no padding.
    ag = T(t.Cedente.ContaBancaria.CodigoAgencia) + "/" + T(t.Cedente.CodigoCedente);
    nn = NumeroImpresso(t) + "-" + DV(t);
    cart = L(t.Carteira, 3);
    esp.clear();
  }

protected:
  TqbBanco320(const char* codigo, const char* nome) : ModuloBase(codigo, nome, 14) {}
  // 15 places by default; 409 overrides this to 14 so that its text matches its bar code.
  virtual std::string NumeroImpresso(const TqbTitulo& t) const { return NN(t, 15); }
};

class TqbBanco394 : public TqbBanco320 {
public:
  // Inherits all of 320's rules.
  TqbBanco394() : TqbBanco320("394", "Banco BMC S.A.") {}
};

class TqbBanco745 : public TqbBanco320 {
public:
  // Inherits all of 320's rules.
  TqbBanco745() : TqbBanco320("745", "Banco Citibank S.A.") {}
};

// Unibanco: the bar code carries the 14-digit nosso número and its digit.
class TqbBanco409 : public TqbBanco320 {
public:
  TqbBanco409() : TqbBanco320("409", "Unibanco") {}
  // Same opening as 320, but the nosso número takes 14 places and its digit takes the 25th.
  void EscreverCampoLivre(const TqbTitulo& t, char* o) const override {
    o = Put(o, "5");
    o = CedenteComDigito(o, t, 7);
    o = Put(o, "00");
    char* const nn = o;
    o = NN(o, t, 14);
    *o = D(DigitoModulo11(nn, 14, 9));
  }

protected:
  std::string NumeroImpresso(const TqbTitulo& t) const override { return NN(t, 14); }
};

class TqbBanco341 : public ModuloBase {
public:
  TqbBanco341() : ModuloBase("341", "Banco Itaú S.A.", 8) {}
  int EscreverDigitoNossoNumero(const TqbTitulo& t, char* dv) const override {
    // Agência 4, account 5, carteira 3 and nosso número 8 fill the 20 places.
    char d[20];
    const auto& c = t.Cedente.ContaBancaria;
    char* o = Num(d, c.CodigoAgencia, 4, "Agência");
    o = Num(o, c.NumeroConta, 5, "Conta");
    o = Num(o, t.Carteira, 3, "Carteira");
    NN(o, t, 8);
    dv[0] = D(DigitoModulo10(d, sizeof d));
    return 1;
  }
  // Carteira (K), nosso número (N), the digit over agência (A), account (C),
  // K and N, then A, C, the digit over A and C, "000".
  void EscreverCampoLivre(const TqbTitulo& t, char* o) const override {
    const auto& c = t.Cedente.ContaBancaria;
    // Fixed offsets are used instead of chaining because the two digit places at 11 and 21 are
    // filled only after the pieces they cover. The layout is K 0-2, N 3-10, digit 11, A 12-15, C
    // 16-20, digit 21, and "000" at 22-24.
    char* const k = o;
    char* const n = o + 3;
    char* const a = o + 12;
    char* const cc = o + 16;
    // Every piece is written before any sum, since the sums read these places.
    Num(a, c.CodigoAgencia, 4, "Agência");
    Num(cc, c.NumeroConta, 5, "Conta");
    Num(k, t.Carteira, 3, "Carteira");
    NN(n, t, 8);
    using internal::SomaModulo10;
    // The agência and account part is summed once and reused in the first digit.
    const int somaAC = SomaModulo10(cc, 5, false) + SomaModulo10(a, 4);
    o[11] = D(internal::DigitoDaSomaModulo10(SomaModulo10(n, 8) + SomaModulo10(k, 3) + somaAC));
    o[21] = D(internal::DigitoDaSomaModulo10(SomaModulo10(cc, 5) + SomaModulo10(a, 4, false)));
    Put(o + 22, "000");
  }
  void FormatarBoleto(const TqbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                      std::string& esp) const override {
    ag = R(t.Cedente.ContaBancaria.CodigoAgencia, 4) + "/" + R(t.Cedente.CodigoCedente, 5) + "-" +
         t.Cedente.DigitoCodigoCedente;
    // The carteira leads the number, as in the check digit's 20-digit input.
    nn = R(t.Carteira, 3) + "/" + NN(t, 8) + "-" + DV(t);
    cart = R(t.Carteira, 3);
    esp.clear();
  }
};

class TqbBanco347 : public ModuloComEspecie {
public:
  TqbBanco347() : ModuloComEspecie("347", "Banco Sudameris", 6) {}
  int EscreverDigitoNossoNumero(const TqbTitulo& t, char* dv) const override {
    // Carteira 2 followed by nosso número 6.
    char d[8];
    NN(Num(d, t.Carteira, 2, "Carteira"), t, 6);
    dv[0] = D(DigitoModulo11(d, sizeof d, 9));
    return 1;
  }
  void EscreverCampoLivre(const TqbTitulo& t, char* o) const override {
    // Agência 3, code 8, nosso número 9 and "00000" make 25; the check digit is not in the bar
    // code.
    o = Num(o, t.Cedente.ContaBancaria.CodigoAgencia, 3, "Agência");
    o = Num(o, t.Cedente.CodigoCedente, 8, "Código do cedente");
    o = NN(o, t, 9);
    Put(o, "00000");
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
  TqbBanco353() : ModuloBase("353", "Banco Santander", 7) {}
  int EscreverDigitoNossoNumero(const TqbTitulo& t, char* dv) const override {
    dv[0] = D(DigitoNN(t, 7, 9));
    return 1;
  }
  void EscreverCampoLivre(const TqbTitulo& t, char* o) const override {
    const auto& c = t.Cedente.ContaBancaria;
    // Agência 4, account 8, nosso número 7, its digit and "00000" make 25.
    o = Num(o, c.CodigoAgencia, 4, "Agência");
    o = Num(o, c.NumeroConta, 8, "Conta");
    char* const nn = o;
    o = NN(o, t, 7);
    *o++ = D(DigitoModulo11(nn, 7, 9));
    Put(o, "00000");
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
  TqbBanco389() : ModuloBase("389", "Banco Mercantil do Brasil", 10) {}
  int EscreverDigitoNossoNumero(const TqbTitulo& t, char* dv) const override {
    // Agência 4 followed by nosso número 10: 14 digits.
    char d[14];
    NN(Num(d, t.Cedente.ContaBancaria.CodigoAgencia, 4, "Agência"), t, 10);
    dv[0] = D(DigitoModulo11(d, sizeof d, 9));
    return 1;
  }
  void EscreverCampoLivre(const TqbTitulo& t, char* o) const override {
    char* const agenciaNN = o;
    o = Num(o, t.Cedente.ContaBancaria.CodigoAgencia, 4, "Agência");
    o = NN(o, t, 10);
    *o++ = D(DigitoModulo11(agenciaNN, 14, 9));
    // After the digit, code 9 and the constant "2" complete 4 + 10 + 1 + 9 + 1 = 25.
    o = Num(o, t.Cedente.CodigoCedente, 9, "Código do cedente");
    Put(o, "2");
  }
  void FormatarBoleto(const TqbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                      std::string& esp) const override {
    ag = R(t.Cedente.ContaBancaria.CodigoAgencia, 4) + " / " + R(t.Cedente.CodigoCedente, 9);
    // The digit follows the number with no separator.
    nn = NN(t, 10) + DV(t);
    cart = L(t.Carteira, 3);
    esp.clear();
  }
};

class TqbBanco399 : public ModuloBase {
public:
  TqbBanco399() : ModuloBase("399", "HSBC Bank Brasil", 13) {}
  // d1 + type + d2: d1 is modulo 11 over the nosso número; with a due date the
  // type is 4 and d2 is modulo 11 over the sum of the number nosso número +
  // d1 + type, the código do cedente and the due date as ddmmyy; without one
  // the type is 5 and the date is left out. The sums are 64-bit.
  int EscreverDigitoNossoNumero(const TqbTitulo& t, char* dv) const override {
    char n[13];
    NN(n, t, 13);
    // The first of the three digits returned.
    const int d1 = DigitoModulo11(n, 13, 9);
    char cedente[7];
    Num(cedente, t.Cedente.CodigoCedente, 7, "Código do cedente");
    const bool comVencimento = !t.DataVencimento.IsEmpty();
    const int tipo = comVencimento ? 4 : 5;
    // d1 × 10 + tipo appends two digits to the nosso número. With value 123, d1 5 and tipo 4:
    // 12300 + 54 = 12354, and then the cedente value is added. Values stay below about 10^15, well
    // inside 64 bits.
    std::uint64_t s = Valor(n, 13) * 100 + static_cast<std::uint64_t>(d1 * 10 + tipo) + Valor(cedente, 7);
    if (comVencimento) s += Ddmmyy(t.DataVencimento);
    // 20 places, the most digits a 64-bit unsigned value can have.
    char soma[20];
    internal::EscreverNumero(s, soma, 20);
    dv[0] = D(d1);
    dv[1] = D(tipo);
    dv[2] = D(DigitoModulo11(soma, sizeof soma, 9));
    return 3;
  }
  void EscreverCampoLivre(const TqbTitulo& t, char* o) const override {
    // Code 7, nosso número 13, the 4-place date and "2" make 25.
    o = Num(o, t.Cedente.CodigoCedente, 7, "Código do cedente");
    o = NN(o, t, 13);
    o = DataJuliana(t.DataVencimento, o);
    Put(o, "2");
  }
  void FormatarBoleto(const TqbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                      std::string& esp) const override {
    ag = T(t.Cedente.ContaBancaria.CodigoAgencia) + "/" + T(t.Cedente.CodigoCedente);
    nn = NN(t, 13) + "-" + DV(t);
    cart = L(t.Carteira, 3);
    esp.clear();
  }

private:
  // Reads n digits as a number. This file calls it only with 13 and 7, which cannot overflow.
  static std::uint64_t Valor(const char* d, int n) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = v * 10 + static_cast<std::uint64_t>(d[i] - '0');
    return v;
  }
  // The due date written "ddmmyy", read as a number.
  static std::uint64_t Ddmmyy(TDateTime vencimento) {
    const Ymd ymd = vencimento.ToYmd();
    // For a negative year the arithmetic form would not give the six digits, so the number is read
    // from the formatted text instead.
    if (ymd.year < 0) return static_cast<std::uint64_t>(std::stoll(vencimento.Format("ddmmyy")));
    // day × 10000 + month × 100 + yy. A leading zero in the day drops out, but the sum is
    // unchanged.
    return static_cast<std::uint64_t>(ymd.day * 10000 + ymd.month * 100 + ymd.year % 100);
  }
  // The day of the year in three digits and the last digit of the year;
  // "0000" without a due date.
  static char* DataJuliana(TDateTime vencimento, char* o) {
    // An empty date writes four zeros, which keeps the field at 25 places.
    if (vencimento.IsEmpty()) return Put(o, "0000");
    // The day of the year in three places: day 45 of a year ending in 3 gives "045" followed by
    // '3'.
    internal::EscreverNumero(static_cast<std::uint64_t>(vencimento.DayOfYear()), o, 3);
    o[3] = D(vencimento.ToYmd().year % 10);
    return o + 4;
  }
};

// Safra: the bar code carries the 8-digit nosso número and its digit; a
// remainder of 0 gives the digit 1, a remainder of 1 the digit 0.
class TqbBanco422 : public ModuloBase {
public:
  TqbBanco422() : ModuloBase("422", "Banco Safra S.A.", 8) {}
  int EscreverDigitoNossoNumero(const TqbTitulo& t, char* dv) const override {
    char n[8];
    NN(n, t, 8);
    dv[0] = Digito(n);
    return 1;
  }
  void EscreverCampoLivre(const TqbTitulo& t, char* o) const override {
    // "7", agência 4, code with digit 10, nosso número 8, its digit and "2" make 25.
    o = Put(o, "7");
    o = Num(o, t.Cedente.ContaBancaria.CodigoAgencia, 4, "Agência");
    o = CedenteComDigito(o, t, 10);
    char* const nn = o;
    o = NN(o, t, 8);
    *o++ = Digito(nn);
    Put(o, "2");
  }
  void FormatarBoleto(const TqbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                      std::string& esp) const override {
    ag = T(t.Cedente.ContaBancaria.CodigoAgencia) + "/" + T(t.Cedente.CodigoCedente);
    nn = NN(t, 8) + "-" + DV(t);
    cart = R(t.Carteira, 1);
    esp.clear();
  }

private:
  static char Digito(const char* n8) {
    const int r = static_cast<int>(SomaModulo11(n8, 8, 9) % 11);
    // A remainder of 0 gives '1', a remainder of 1 gives '0', and any other remainder gives 11
    // minus it, so 5 gives '6'.
    return r == 0 ? '1' : r == 1 ? '0' : D(11 - r);
  }
};

class TqbBanco479 : public ModuloBase {
public:
  TqbBanco479() : ModuloBase("479", "Bank Boston", 8) {}
  int EscreverDigitoNossoNumero(const TqbTitulo& t, char* dv) const override {
    dv[0] = D(DigitoNN(t, 8, 9));
    return 1;
  }
  void EscreverCampoLivre(const TqbTitulo& t, char* o) const override {
    // Code 9, nosso número 15 and "9" make 25. The slip text shows 14 places and the digit covers
    // 8.
    o = Num(o, t.Cedente.CodigoCedente, 9, "Código do cedente");
    o = NN(o, t, 15);
    Put(o, "9");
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

// The three digits of a code as a number, or -1.
int Numero(std::string_view code) {
  // Exactly three ASCII digits: "033" gives 33, while "33" and "0a1" give -1.
  if (code.size() != 3) return -1;
  int n = 0;
  for (char c : code) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// Owns the modules and keeps a direct index by bank number 0-999. `codes` follows registration
// order.
struct Registry {
  std::vector<std::unique_ptr<BankModule>> modules;
  // Value-initialized, so any number with no module reads as nullptr.
  std::array<const BankModule*, 1000> byNumber{};
  std::vector<std::string> codes;

  // Modules that share rules, such as 291 and 033, are still separate instances with their own
  // codes. The calls are in ascending numeric order, so `codes` is too.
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
    // The raw pointer and the code are read before the move. Moving a unique_ptr keeps the
    // object's address, so the index stays valid. A second module with the same code would replace
    // the first here, while both stayed in `modules` and `codes`.
    byNumber[static_cast<size_t>(Numero(module->CodigoView()))] = module.get();
    codes.push_back(module->Codigo());
    modules.push_back(std::move(module));
  }
};

const Registry& TheRegistry() {
  // Built on the first lookup; C++ makes that initialization happen once even across threads, and
  // the registry lives until exit.
  static const Registry registry;
  return registry;
}

}  // namespace

const BankModule* internal::ModuloDoCodigo(std::string_view codigo) {
  const int n = Numero(codigo);
  // Gives nullptr for a malformed code and for a number that has no module.
  return n < 0 ? nullptr : TheRegistry().byNumber[static_cast<size_t>(n)];
}

const BankModule* FindBankModule(std::string_view codigoBanco) {
  char code[3];
  // Uses the same padding arguments that R passes, written into a 3-character buffer with no
  // terminator, so "1" and "001" find the same module.
  internal::FormatarTextoEm(codigoBanco, 3, false, '0', code);
  return internal::ModuloDoCodigo(std::string_view(code, 3));
}

const BankModule* FindBankModuleByClassName(std::string_view className) {
  constexpr std::string_view kPrefix = "TqbBanco";
  // Accepts only "TqbBanco" followed by exactly three characters. "TqbBanco341" looks up "341",
  // while "TqbBanco341x" gives nullptr, as does a non-digit tail through Numero.
  if (!className.starts_with(kPrefix) || className.size() != kPrefix.size() + 3) return nullptr;
  return internal::ModuloDoCodigo(className.substr(kPrefix.size()));
}

// The list belongs to the registry and stays valid until exit.
const std::vector<std::string>& BankModuleCodes() { return TheRegistry().codes; }

}  // namespace tq::slips

// Bar code of a slip: assembly from the bank module's free field, the
// Interleaved 2 of 5 pattern, the typeable line and the bar picture.
#include <array>
#include <cstring>
#include <memory>

#include "slips/bank_module.h"
#include "slips/check_digits.h"
#include "slips/internal.h"
#include "slips/model.h"

namespace tq::slips {

using internal::Fmt;

namespace {

const BankModule& ModuloDoTitulo(const TqbTitulo& t) {
  const TqbBanco& banco = t.Cedente.ContaBancaria.Banco;
  if (const BankModule* module = banco.Modulo()) return *module;
  throw SlipError(
      Fmt("Os boletos para o banco %s não estão disponíveis", {FormatarTexto(banco.Codigo(), 3, false, '0')}));
}

// Asks for the memory of the fields that most free fields take, before the
// bank's own code runs: a slip that is not in cache then comes from memory
// in one go, and over a run of slips the processor learns to fetch the next
// ones ahead.
inline void LerAdiante(const TqbTitulo& t) {
#if defined(__GNUC__)
  __builtin_prefetch(std::addressof(t.Cedente.ContaBancaria));
  __builtin_prefetch(std::addressof(t.Cedente.CodigoCedente));
  __builtin_prefetch(std::addressof(t.NossoNumero));
#else
  static_cast<void>(t);
#endif
}

constexpr std::array<const char*, 10> kPadroes = {"00110", "10001", "01001", "11000", "00101",
                                                  "10100", "01100", "00011", "10010", "01010"};

constexpr std::int64_t kMaxCentavos = 9'999'999'999LL;

// The weighted sum of the general check digit (modulo 11, weights 2-9 from
// the right) over the 44 places of the code; the place of the digit itself,
// the fifth, weighs nothing.
constexpr internal::SomaPonderada<44> kSomaDigitoGeral([] {
  std::array<std::uint8_t, 44> w{};
  for (int i = 0; i < 44; ++i) {
    if (i == 4) continue;
    const int fromRight = i < 4 ? 42 - i : 43 - i;  // place among the 43 digits
    w[static_cast<size_t>(i)] = static_cast<std::uint8_t>(2 + fromRight % 8);
  }
  return w;
}());

}  // namespace

std::string TqbTitulo::GetDigitoNossoNumero() const { return ModuloDoTitulo(*this).CalcularDigitoNossoNumero(*this); }

void TqbTitulo::GerarCodigoBarra(CodigoBarraDigitos& codigo) const {
  LerAdiante(*this);
  const BankModule& module = ModuloDoTitulo(*this);
  char* const o = codigo.data();
  std::memcpy(o, module.CodigoView().data(), 3);
  o[3] = '9';

  // An empty due date is FEBRABAN's "no factor".
  const int fator = DataVencimento.IsEmpty() ? 0 : internal::FatorVencimento(DataVencimento);
  internal::Escrever4(static_cast<std::uint32_t>(fator), o + 5);

  const std::int64_t cents = ValorDocumento.Cents();
  if (cents < 0) throw SlipError(Fmt("O valor do documento (R$ %s) não pode ser negativo.", {ValorDocumento.Format()}));
  if (cents > kMaxCentavos)
    throw SlipError(Fmt("O valor do documento (R$ %s) excede o limite do código de barras (R$ 99.999.999,99).",
                        {ValorDocumento.Format()}));
  internal::Escrever10(static_cast<std::uint64_t>(cents), o + 9);

  char* const livre = o + 19;
  module.EscreverCampoLivre(*this, livre);

  // General check digit over the other 43 digits: remainders 0, 1 and 10
  // give 1. Only the free field can hold a non-digit.
  o[4] = '0';
  const int sum = kSomaDigitoGeral.SomaSeDigitos(o);
  if (sum < 0)
    throw SlipError(Fmt("Campo livre inválido para o banco %s: \"%s\" (são 25 dígitos).",
                        {module.CodigoView(), std::string_view(livre, BankModule::kTamanhoCampoLivre)}));
  const int r = sum % 11;
  o[4] = static_cast<char>('0' + (r <= 1 ? 1 : 11 - r));
}

void TqbTitulo::GerarCodigoBarra(CodigoBarraDigitos& codigo, LinhaDigitavelTexto& linha) const {
  GerarCodigoBarra(codigo);
  internal::EscreverLinhaDigitavel(codigo.data(), linha.data());
}

TqbCobCodBar TqbTitulo::GerarCodigoBarra() const {
  CodigoBarraDigitos codigo;
  GerarCodigoBarra(codigo);
  TqbCobCodBar result;
  result.CodigoBarra.assign(codigo.data(), codigo.size());
  return result;
}

TqbTextosBoleto TqbTitulo::GetTextosBoleto() const {
  TqbTextosBoleto textos;
  textos.AgenciaCodigoCedente = Cedente.ContaBancaria.CodigoAgencia + "/" + Cedente.CodigoCedente;
  textos.NossoNumero = NossoNumero + "-" + GetDigitoNossoNumero();
  textos.Carteira = Carteira;
  ModuloDoTitulo(*this).FormatarBoleto(*this, textos.AgenciaCodigoCedente, textos.NossoNumero, textos.Carteira,
                                       textos.Especie);
  return textos;
}

std::string TqbCobCodBar::GetBarras() const {
  std::string stream;
  stream.reserve(CodigoBarra.size() * 5 + 5);
  for (char c : CodigoBarra) {
    if (c < '0' || c > '9') return "Erro";
    stream += kPadroes[static_cast<size_t>(c - '0')];
  }
  if (CodigoBarra.size() % 2 != 0) stream.insert(0, kPadroes[0]);
  std::string result = "0000";
  result.reserve(stream.size() + 7);
  for (size_t block = 0; block + 10 <= stream.size(); block += 10) {
    for (size_t k = 0; k < 5; ++k) {
      result += stream[block + k];
      result += stream[block + 5 + k];
    }
  }
  result += "100";
  return result;
}

std::string TqbCobCodBar::GetLinhaDigitavel() const { return LinhaDigitavel(CodigoBarra); }

void TqbCobCodBar::GetLinhaDigitavel(LinhaDigitavelTexto& linha) const { LinhaDigitavel(CodigoBarra, linha); }

BarImage TqbCobCodBar::GetImagem() const {
  const std::string barras = GetBarras();
  BarImage img;
  if (barras == "Erro") {
    // "Erro" in a 3x5 pixel font, doubled.
    static const char* const kGlyphs[4][5] = {
        {"111", "100", "110", "100", "111"},
        {"000", "101", "110", "100", "100"},
        {"000", "101", "110", "100", "100"},
        {"000", "010", "101", "101", "010"},
    };
    constexpr int kScale = 2;
    img.Width = (1 + 4 * 4) * kScale;
    img.Height = (1 + 5 + 1) * kScale;
    img.Pixels.assign(static_cast<size_t>(img.Width) * img.Height, 0);
    for (int g = 0; g < 4; ++g)
      for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col) {
          if (kGlyphs[g][row][col] != '1') continue;
          for (int dy = 0; dy < kScale; ++dy)
            for (int dx = 0; dx < kScale; ++dx) {
              const int x = (1 + g * 4 + col) * kScale + dx;
              const int y = (1 + row) * kScale + dy;
              img.Pixels[static_cast<size_t>(y) * img.Width + x] = 1;
            }
        }
    return img;
  }
  img.Height = 50;
  for (char e : barras) img.Width += e == '1' ? 3 : 1;
  std::vector<std::uint8_t> row;
  row.reserve(static_cast<size_t>(img.Width));
  for (size_t k = 0; k < barras.size(); ++k)
    row.insert(row.end(), barras[k] == '1' ? 3 : 1, k % 2 == 0 ? 1 : 0);
  img.Pixels.reserve(row.size() * 50);
  for (int y = 0; y < img.Height; ++y) img.Pixels.insert(img.Pixels.end(), row.begin(), row.end());
  return img;
}

}  // namespace tq::slips

/*
 * Turns a stored tbboleto row, read field by field as text through a FieldReader, into the slip
 * library's TqbTitulo plus the print options kept beside it. SplitDigit and CarregarCedente are
 * shared with the slip window, which fills the payee from the company's current bank data the same
 * way. AceiteDoTexto maps the typed acceptance mark, and Amount turns money text into the
 * library's Currency.
 */
#include "slips/ui/slip_record.h"

#include <cstdint>
#include <limits>

#include "platform/system/money.h"

namespace tq::slips_ui {

using tq::slips::Currency;
using tq::slips::TDateTime;
using tq::slips::TqbTitulo;

// Only the last hyphen splits: "12-34-5" gives {"12-34", "5"}, and "1234-" gives {"1234", ""}.
std::pair<std::string, std::string> SplitDigit(const std::string& shown) {
  const size_t dash = shown.rfind('-');
  if (dash == std::string::npos) return {shown, {}};
  return {shown.substr(0, dash), shown.substr(dash + 1)};
}

void CarregarCedente(TqbTitulo& t, const DadosBancarios& d) {
  t.Carteira = d.carteira;
  t.Cedente.CodigoCedente = d.contaC;
  t.Cedente.ContaBancaria.CodigoAgencia = d.agencia;
  t.Cedente.ContaBancaria.DigitoConta = d.digitoC;
  t.Cedente.ContaBancaria.NomeCliente = d.cedente;
  t.Cedente.ContaBancaria.NumeroConta = d.contaC;
  t.Cedente.ContaBancaria.Banco.SetCodigo(d.codBanco);
  t.Cedente.DigitoCodigoCedente = d.digitoC;
  t.Cedente.Nome = d.cedente;
}

// Leading spaces are skipped and only the first other character counts: "  s" and "Sim" are adSim,
// while "N", "" or all spaces are adNao.
tq::slips::TAceiteDocumento AceiteDoTexto(const std::string& typed) {
  const size_t first = typed.find_first_not_of(' ');
  if (first == std::string::npos) return tq::slips::adNao;
  const char c = typed[first];
  return c == 'S' || c == 's' || c == 'A' || c == 'a' ? tq::slips::adSim : tq::slips::adNao;
}

namespace {

// An amount as the window hands it over: its cents, exactly. The slip
// library's Currency keeps four decimals, so it holds a hundredth of what an
// amount of the program holds: a stored amount past it is refused, never
// wrapped into another.
Currency Amount(const std::string& text) {
  // Currency::kScale / 100 is the factor from cents to the library's units (100 with four
  // decimals), so the largest int64 divided by it is the most cents that can be scaled without
  // overflowing.
  constexpr std::int64_t kMostCents = std::numeric_limits<std::int64_t>::max() / (Currency::kScale / 100);
  const std::int64_t cents = tq::values::Money::ParseOrZero(text).Cents();
  // Both signs are bounded, so a large negative amount is handled like a large positive one.
  if (cents > kMostCents || cents < -kMostCents) tq::values::RefuseTooLarge(text);
  return Currency::FromCents(cents);
}

}  // namespace

BoletoArmazenado BoletoDaLinha(const FieldReader& f) {
  BoletoArmazenado b;
  TqbTitulo& t = b.titulo;
  // Every rebuilt slip gets the same occurrence type, whatever the row holds.
  t.TipoOcorrencia = tq::slips::toRetornoTituloEmSer;

  // Agencia and ContaC are stored as "number-digit", as the window writes them from the company
  // record, so they are split again here before filling the payee.
  const auto [agencia, digitoA] = SplitDigit(f("Agencia"));
  const auto [conta, digitoC] = SplitDigit(f("ContaC"));
  CarregarCedente(t, {f("CodBanco"), agencia, digitoA, conta, digitoC, f("Carteira"), f("Cedente")});

  t.DataAbatimento = TDateTime::Parse(f("DtAbatimento"));
  t.DataDesconto = TDateTime::Parse(f("DtDesconto"));
  t.DataMoraJuros = TDateTime::Parse(f("DtJuros"));
  t.DataProtesto = TDateTime::Parse(f("Protestar"));
  t.DataDocumento = TDateTime::Parse(f("Documento"));
  t.DataProcessamento = TDateTime::Parse(f("Processamento"));
  t.DataVencimento = TDateTime::Parse(f("Vencimento"));
  t.LocalPagamento = f("LocalPag");
  const std::string numero = f("NumDoc");
  const std::string nosso = f("NossNum2");
  // NossNum2 holds the bare number GravarNossoNumero writes; when it is empty, the document number
  // is used instead.
  t.NossoNumero = nosso.empty() ? numero : nosso;
  t.NumeroDocumento = numero;
  t.Sacado.Endereco.Bairro = f("Bairro");
  t.Sacado.Endereco.SetCEP(f("Cep"));
  t.Sacado.Endereco.Cidade = f("Cidade");
  t.Sacado.Endereco.SetEstado(f("Uf"));
  t.Sacado.Endereco.Rua = f("Endereco");
  t.Sacado.Nome = f("Cliente");
  t.Sacado.NumeroCPFCGC = f("Cnpj");
  t.ValorOutrasDespesas = Amount(f("Despesas"));
  t.ValorAbatimento = Amount(f("Abatimento"));
  // Desconto1 is the instructions' discount; Desconto2 belongs to the settlement and is not read
  // here.
  t.ValorDesconto = Amount(f("Desconto1"));
  t.ValorDocumento = Amount(f("ValorDoc"));
  t.ValorMoraJuros = Amount(f("Juros"));

  // The mark is kept as typed for the print, while the model gets only the yes/no that
  // AceiteDoTexto derives from it.
  b.opcoes.aceite = f("Aceite");
  t.AceiteDocumento = AceiteDoTexto(b.opcoes.aceite);
  const std::string especie = f("Especie");
  // An empty Especie keeps the "R$" default of OpcoesImpressao.
  if (!especie.empty()) b.opcoes.especie = especie;
  return b;
}

}  // namespace tq::slips_ui

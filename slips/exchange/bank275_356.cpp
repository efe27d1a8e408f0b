// Banks 275 (Banco Real S.A.) and 356 (Banco ABN AMRO S.A.): the same
// CNAB400 remittance and return with their own code and name.
#include <cstdlib>

#include "slips/exchange/banks.h"
#include "slips/exchange/remittance.h"
#include "slips/exchange/return_reader.h"

namespace tq::slips::exchange {

using namespace rec;

namespace {

// Inscription number: for "01" (CPF) the first nine characters, "000" and the
// tenth and eleventh, as typed; otherwise right, zeros.
std::string NumeroInscricao(const TqbTitulo& t, const std::string& codigo, const std::string& numero,
                            std::string_view campo) {
  const Identificadores id(t);
  if (codigo == "01") {
    id.Cabe(numero, 11, campo);
    const std::string_view n(numero);
    // With 12345678901 typed, characters 1-9 give 123456789 and 10-11 give 01, so the field
    // becomes 12345678900001, already fourteen wide before R0 aligns it.
    return R0(std::string(Sub(n, 1, 9)) + "000" + std::string(Sub(n, 10, 11)), 14);
  }
  return id.R0(numero, 14, campo);
}

// Maps the occurrence to the movement code written at 109-110 of the detail; any occurrence not
// listed, such as dispensing interest, returns empty, and GerarRemessa turns that into an
// ExchangeError.
std::string Movimento(TTipoOcorrencia o) {
  switch (o) {
    case toRemessaRegistrar: return "01";
    case toRemessaBaixar: return "02";
    case toRemessaConcederAbatimento: return "04";
    case toRemessaCancelarAbatimento: return "05";
    case toRemessaConcederDesconto: return "17";
    case toRemessaAlterarVencimento: return "06";
    case toRemessaProtestar: return "09";
    case toRemessaCancelarInstrucaoProtesto: return "10";
    case toRemessaAlterarNumeroControle: return "07";
    default: return {};
  }
}

// Several kinds share one code: every mercantile duplicate gives 01, both service duplicates 08,
// both promissory notes 02, and any unlisted kind falls back to 99 instead of failing.
std::string Especie(TEspecieDocumento e) {
  switch (e) {
    case edDuplicataMercantil:
    case edDuplicataMercantialIndicacao:
    case edDuplicataRural: return "01";
    case edDuplicataServico:
    case edDuplicataServicoIndicacao: return "08";
    case edNotaPromissoria:
    case edNotaPromissoriaRural: return "02";
    case edNotaSeguro: return "03";
    case edRecibo: return "05";
    default: return "99";
  }
}

// Whole days between due date and protest date, either direction; three or
// fewer give "00", more the number left-aligned and blank-filled.
std::string DiasProtesto(const TqbTitulo& t) {
  // Because of llabs, a protest date five days before the due date gives 5, just as one five days
  // after does; two days either way gives 00.
  const std::int64_t dias = std::llabs(static_cast<std::int64_t>(t.DataProtesto.Serial()) - t.DataVencimento.Serial());
  return dias <= 3 ? "00" : L(std::to_string(dias), 2);
}

// The header always carries sequence 000001 at 395-400, so details start at 2; the bank name comes
// from the account's bank, which keeps 275 and 356 apart, and the date is the file date.
std::string Header(const TqbCobranca& c, const TqbTitulo& t) {
  const auto& conta = t.Cedente.ContaBancaria;
  Record r(400, t);
  r.Remessa400()
      .F(27, 1, "0")
      .R0(28, 4, conta.CodigoAgencia, kAgencia)
      .F(32, 1, "0")
      .R0(33, 7, conta.NumeroConta, kConta)
      .Blanks(40, 7)
      .Empresa400(conta.Banco.Nome(), c.DataArquivo)
      .F(101, 8, "01600BPI")
      .Blanks(109, 286)
      .F(395, 6, "000001");
  return r.Take();
}

std::string Detail(const TqbTitulo& t, int index, const std::string& movimento) {
  const auto& ced = t.Cedente;
  const auto& conta = ced.ContaBancaria;
  const auto& s = t.Sacado;
  // Each inscription type is used twice: written at 2-3 or 219-220 and passed to NumeroInscricao,
  // which only rearranges the number when the type is 01.
  const std::string inscCed = Inscricao400(ced.TipoInscricao);
  const std::string inscSac = Inscricao400(s.TipoInscricao);
  Record r(400, t);
  // Fields are given by one-based start and width; SeuNumero is written 25 wide at 38 and again
  // cut to 10 at 111, the bank code at 140 comes from the account so each bank writes its own, and
  // 395-400 hold index + 2.
  r.F(1, 1, "1")
      .F(2, 2, inscCed)
      .F(4, 14, NumeroInscricao(t, inscCed, ced.NumeroCPFCGC, kCpfCedente))
      .F(18, 1, "0")
      .R0(19, 4, conta.CodigoAgencia, kAgencia)
      .F(23, 1, "0")
      .R0(24, 7, conta.NumeroConta, kConta)
      .Blanks(31, 7)
      .L(38, 25, t.SeuNumero)
      .F(63, 2, "00")
      .R0(65, 7, t.NossoNumero, kNossoNumero)
      .F(72, 4, "0000")
      .Zeros(76, 13)
      .Blanks(89, 7)
      .Zeros(96, 9)
      .Blanks(105, 3)
      .R0(108, 1, t.Carteira)
      .F(109, 2, movimento)
      .L(111, 10, t.SeuNumero)
      .Date6(121, t.DataVencimento)
      .Amount(127, 13, t.ValorDocumento)
      .R0(140, 3, conta.Banco.Codigo())
      .Zeros(143, 5)
      .F(148, 2, Especie(t.EspecieDocumento))
      .F(150, 1, t.AceiteDocumento == adSim ? "A" : "N")
      .Date6(151, t.DataDocumento)
      .F(157, 2, DiasProtesto(t))
      .Blanks(159, 2)
      .F(161, 1, "0")
      .AmountHalfEven(162, 12, t.ValorMoraJuros)
      .Date6Or(174, t.DataDesconto, "999999")
      .AmountHalfEven(180, 13, t.ValorDesconto)
      .AmountHalfEven(193, 13, t.ValorIOF)
      .AmountHalfEven(206, 13, t.ValorAbatimento)
      .F(219, 2, inscSac)
      .F(221, 14, NumeroInscricao(t, inscSac, s.NumeroCPFCGC, kCpfSacado))
      .L(235, 40, s.Nome)
      .EnderecoSacado400()
      .Blanks(352, 40)
      .F(392, 1, "0")
      .F(393, 2, "07")
      .Num(395, 6, index + 2);
  return r.Take();
}

using enum Alvo;

// Banks 275 and 356 read no occurrence.
constexpr Leitor400 kLeitor = {
    .abertura = Abertura400::TamanhoEMarca,
    .numeroArquivo = {109, 116},
    .detalhe = kDetalhe400
                   .Sem({OcorrenciaOriginal, DescricaoOcorrenciaOriginal, TipoOcorrencia, NumeroDocumento,
                         ValorDespesaCobranca})
                   .Com({
                       Texto(19, 22, CodigoAgencia),
                       Texto(24, 30, NumeroConta, CodigoCedente),
                       Texto(45, 59, NossoNumero),
                       Data(296, 301, DataCredito),
                   }),
    // The trailer of their files: the number of details and their total.
    .rodape = {.quantidade = {2, 7}, .total = {8, 20}, .enchimento = {21, 394}},
};

}  // namespace

// Runs CheckSomenteCNAB400 before anything is built, then GerarRemessa400 assembles the file from
// the header, one detail per title and the trailer.
bool TqbBancoReal::GerarRemessa(TqbCobranca& cobranca, TStringList& remessa) const {
  CheckSomenteCNAB400(cobranca, Codigo(), Nome());
  return GerarRemessa400(
      cobranca, remessa, Codigo(), Nome(), Header,
      [this](const TqbTitulo& t, int i) {
        const std::string movimento = Movimento(t.TipoOcorrencia);
        // An unmapped occurrence stops the whole remittance with an error naming this bank,
        // instead of writing a detail with a blank movement.
        if (movimento.empty()) {
          throw ExchangeError(
              Format("Ocorrência de remessa inválida ou não disponível para o banco %s - %s", Codigo(), Nome()));
        }
        return Detail(t, i, movimento);
      },
      [](int n, Currency total) {
        // The count fills 2-7 and the total 8-20; with three details the count is 000003 and the
        // sequence 000005, one past the last detail's index + 2.
        Record r(400);
        r.F(1, 1, "9")
            .Num(2, 6, n)
            .Total(8, 13, total)
            .Blanks(21, 374)
            .Num(395, 6, n + 2);
        return r.Take();
      });
}

bool TqbBancoReal::LerRetorno(TqbCobranca& cobranca, const TStringList& retorno) const {
  // kLeitor is a template argument, so the layout is fixed at compile time; it reads agency,
  // account, nosso número and credit date at this bank's positions.
  return LerRetorno400<kLeitor>(cobranca, retorno, Codigo(), Nome());
}

}  // namespace tq::slips::exchange

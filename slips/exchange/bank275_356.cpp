// Banks 275 (Banco Real S.A.) and 356 (Banco ABN AMRO S.A.): the same
// CNAB400 remittance and return with their own code and name.
#include <cstdlib>

#include "slips/exchange/banks.h"
#include "slips/exchange/record.h"
#include "slips/exchange/return_reader.h"

namespace tq::slips::exchange {

using namespace rec;

namespace {

// Inscription number: for "01" (CPF) the first nine characters, "000" and the
// tenth and eleventh, as typed; otherwise right, zeros.
std::string NumeroInscricao(const Identificadores& id, const std::string& codigo, const std::string& numero,
                            std::string_view campo) {
  if (codigo == "01") {
    id.Cabe(numero, 11, campo);
    const std::string_view n(numero);
    return R0(std::string(Sub(n, 1, 9)) + "000" + std::string(Sub(n, 10, 11)), 14);
  }
  return id.R0(numero, 14, campo);
}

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
  const std::int64_t dias = std::llabs(static_cast<std::int64_t>(t.DataProtesto.Serial()) - t.DataVencimento.Serial());
  return dias <= 3 ? "00" : L(std::to_string(dias), 2);
}

std::string Header(const TqbCobranca& c, const TqbTitulo& t) {
  const Identificadores id(t);
  const auto& conta = t.Cedente.ContaBancaria;
  Record r(400);
  r.F(1, 1, "0")
      .F(2, 25, L("1REMESSA01COBRANCA", 25))
      .F(27, 1, "0")
      .F(28, 4, id.R0(conta.CodigoAgencia, 4, kAgencia))
      .F(32, 1, "0")
      .F(33, 7, id.R0(conta.NumeroConta, 7, kConta))
      .F(40, 7, Blanks(7))
      .F(47, 30, L(t.Cedente.Nome, 30))
      .F(77, 3, R0(conta.Banco.Codigo(), 3))
      .F(80, 15, L(conta.Banco.Nome(), 15))
      .F(95, 6, Date6(c.DataArquivo))
      .F(101, 8, "01600BPI")
      .F(109, 286, Blanks(286))
      .F(395, 6, "000001");
  return r.Take();
}

std::string Detail(const TqbTitulo& t, int index, const std::string& movimento) {
  const Identificadores id(t);
  const auto& ced = t.Cedente;
  const auto& conta = ced.ContaBancaria;
  const auto& s = t.Sacado;
  const auto& e = s.Endereco;
  const std::string inscCed = Inscricao400(ced.TipoInscricao);
  const std::string inscSac = Inscricao400(s.TipoInscricao);
  Record r(400);
  r.F(1, 1, "1")
      .F(2, 2, inscCed)
      .F(4, 14, NumeroInscricao(id, inscCed, ced.NumeroCPFCGC, kCpfCedente))
      .F(18, 1, "0")
      .F(19, 4, id.R0(conta.CodigoAgencia, 4, kAgencia))
      .F(23, 1, "0")
      .F(24, 7, id.R0(conta.NumeroConta, 7, kConta))
      .F(31, 7, Blanks(7))
      .F(38, 25, L(t.SeuNumero, 25))
      .F(63, 2, "00")
      .F(65, 7, id.R0(t.NossoNumero, 7, kNossoNumero))
      .F(72, 4, "0000")
      .F(76, 13, Zeros(13))
      .F(89, 7, Blanks(7))
      .F(96, 9, Zeros(9))
      .F(105, 3, Blanks(3))
      .F(108, 1, R0(t.Carteira, 1))
      .F(109, 2, movimento)
      .F(111, 10, L(t.SeuNumero, 10))
      .F(121, 6, Date6(t.DataVencimento))
      .F(127, 13, Amount(t.ValorDocumento, 13, t))
      .F(140, 3, R0(conta.Banco.Codigo(), 3))
      .F(143, 5, Zeros(5))
      .F(148, 2, Especie(t.EspecieDocumento))
      .F(150, 1, t.AceiteDocumento == adSim ? "A" : "N")
      .F(151, 6, Date6(t.DataDocumento))
      .F(157, 2, DiasProtesto(t))
      .F(159, 2, Blanks(2))
      .F(161, 1, "0")
      .F(162, 12, AmountHalfEven(t.ValorMoraJuros, 12, t))
      .F(174, 6, Date6Or(t.DataDesconto, "999999"))
      .F(180, 13, AmountHalfEven(t.ValorDesconto, 13, t))
      .F(193, 13, AmountHalfEven(t.ValorIOF, 13, t))
      .F(206, 13, AmountHalfEven(t.ValorAbatimento, 13, t))
      .F(219, 2, inscSac)
      .F(221, 14, NumeroInscricao(id, inscSac, s.NumeroCPFCGC, kCpfSacado))
      .F(235, 40, L(s.Nome, 40))
      .F(275, 40, L(Endereco3(e), 40))
      .F(315, 12, L(e.Bairro, 12))
      .F(327, 8, id.L0(e.CEP(), 8, kCep))
      .F(335, 15, L(e.Cidade, 15))
      .F(350, 2, RB(e.Estado(), 2))
      .F(352, 40, Blanks(40))
      .F(392, 1, "0")
      .F(393, 2, "07")
      .F(395, 6, Num(index + 2, 6));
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
};

}  // namespace

bool TqbBancoReal::GerarRemessa(TqbCobranca& cobranca, TStringList& remessa) const {
  CheckSomenteCNAB400(cobranca, Codigo(), Nome());
  return GerarRemessa400(
      cobranca, remessa, Codigo(), Nome(), [&](const TqbTitulo& primeiro) { return Header(cobranca, primeiro); },
      [this](const TqbTitulo& t, int i) {
        const std::string movimento = Movimento(t.TipoOcorrencia);
        if (movimento.empty()) {
          throw ExchangeError(
              Format("Ocorrência de remessa inválida ou não disponível para o banco %s - %s", Codigo(), Nome()));
        }
        return Detail(t, i, movimento);
      },
      [](int n, Currency total) {
        Record r(400);
        r.F(1, 1, "9")
            .F(2, 6, Num(n, 6))
            .F(8, 13, Total(total, 13))
            .F(21, 374, Blanks(374))
            .F(395, 6, Num(n + 2, 6));
        return r.Take();
      });
}

bool TqbBancoReal::LerRetorno(TqbCobranca& cobranca, const TStringList& retorno) const {
  return LerRetorno400<kLeitor>(cobranca, retorno, Codigo(), Nome());
}

}  // namespace tq::slips::exchange

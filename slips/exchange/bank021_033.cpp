// Banks 021 (Banestes S.A.) and 033 (Banespa): CNAB400 remittance; the
// CNAB400 return of bank 021.
#include "slips/exchange/banks.h"
#include "slips/exchange/record.h"
#include "slips/exchange/return_reader.h"

namespace tq::slips::exchange {

using namespace rec;

namespace {

std::string Header021(const TqbCobranca& c, const TqbTitulo& t) {
  const Identificadores id(t);
  const auto& conta = t.Cedente.ContaBancaria;
  Record r(400);
  r.F(1, 11, "01REMESSA01")
      .F(12, 15, L("COBRANCA", 15))
      .F(27, 10, id.R0(conta.NumeroConta, 10, kConta))
      .F(37, 1, id.L(conta.DigitoConta, 1, kDigitoConta))
      .F(38, 9, Blanks(9))
      .F(47, 30, L(t.Cedente.Nome, 30))
      .F(77, 3, R0(conta.Banco.Codigo(), 3))
      .F(80, 8, L(conta.Banco.Nome(), 8))
      .F(88, 7, Blanks(7))
      .F(95, 6, Date6(c.DataArquivo))
      .F(101, 294, Blanks(294))
      .F(395, 6, "000001");
  return r.Take();
}

std::string Detail021(const TqbTitulo& t, int index) {
  const Identificadores id(t);
  const auto& ced = t.Cedente;
  const auto& conta = ced.ContaBancaria;
  const auto& s = t.Sacado;
  const auto& e = s.Endereco;
  Record r(400);
  r.F(1, 1, "1")
      .F(2, 2, Inscricao400(ced.TipoInscricao))
      .F(4, 14, id.R0(ced.NumeroCPFCGC, 14, kCpfCedente))
      .F(18, 10, id.R0(conta.NumeroConta, 10, kConta))
      .F(28, 1, id.L(conta.DigitoConta, 1, kDigitoConta))
      .F(29, 9, Blanks(9))
      .F(38, 25, L(t.SeuNumero, 25))
      .F(63, 8, id.R0(t.NossoNumero, 8, kNossoNumero))
      .F(71, 2, R0(t.GetDigitoNossoNumero(), 2))
      .F(73, 16, Blanks(16))
      .F(89, 4, "0000")
      .F(93, 15, Blanks(15))
      .F(108, 1, R0(t.Carteira, 1))
      .F(109, 2, "01")
      .F(111, 10, L(t.SeuNumero, 10))
      .F(121, 6, Date6(t.DataVencimento))
      .F(127, 3, "000")
      .F(130, 10, Amount(t.ValorDocumento, 10, t))
      .F(140, 3, R0(conta.Banco.Codigo(), 3))
      .F(143, 5, Zeros(5))
      .F(148, 2, "05")
      .F(150, 1, "N")
      .F(151, 6, Date6(t.DataDocumento))
      .F(157, 5, "00009")
      .F(162, 12, Zeros(12))
      .F(174, 6, Blanks(6))
      .F(180, 39, Zeros(39))
      .F(219, 2, Inscricao400(s.TipoInscricao))
      .F(221, 14, id.R0(s.NumeroCPFCGC, 14, kCpfSacado))
      .F(235, 40, L(s.Nome, 40))
      .F(275, 40, L(Endereco3(e), 40))
      .F(315, 12, L(e.Bairro, 12))
      .F(327, 8, id.L0(e.CEP(), 8, kCep))
      .F(335, 15, L(e.Cidade, 15))
      .F(350, 2, RB(e.Estado(), 2))
      .F(352, 40, L(InstrucoesTexto(t), 40))
      .F(392, 3, "000")
      .F(395, 6, Num(index + 2, 6));
  return r.Take();
}

std::string Ocorrencia033(TTipoOcorrencia o) {
  switch (o) {
    case toRemessaRegistrar: return "01";
    case toRemessaBaixar: return "02";
    case toRemessaConcederAbatimento: return "04";
    case toRemessaCancelarAbatimento: return "05";
    case toRemessaAlterarVencimento: return "06";
    case toRemessaProtestar: return "09";
    default: return "00";
  }
}

std::string Especie033(TEspecieDocumento e) {
  switch (e) {
    case edDuplicataMercantil: return "01";
    case edOutros: return "07";
    default: return "00";
  }
}

std::string Header033(const TqbTitulo& t) {
  Record r(400);
  r.F(1, 11, "01REMESSA01")
      .F(12, 15, L("COBRANCA", 15))
      .F(27, 11, "0" + Blanks(10))
      .F(38, 9, Blanks(9))
      .F(47, 30, L(t.Cedente.Nome, 30))
      .F(77, 3, R0(t.Cedente.ContaBancaria.Banco.Codigo(), 3))
      .F(80, 15, L("BANESPA", 15))
      .F(95, 6, Date6(t.DataProcessamento))
      .F(101, 5, "01600")
      .F(106, 3, "BPI")
      .F(109, 286, Blanks(286))
      .F(395, 6, "000001");
  return r.Take();
}

// The module's own field list is 446 characters long. Two fields are
// narrowed so that the record has the 400 characters of the layout and every
// field from NumeroDocumento on stands where the list puts it (111-400): the
// payee's inscription number takes the 14 positions it has in every CNAB400
// record (4-17) instead of 25, and the 35 blanks after the ten zeros are left
// out.
std::string Detail033(const TqbTitulo& t, int index) {
  const Identificadores id(t);
  const auto& ced = t.Cedente;
  const auto& conta = ced.ContaBancaria;
  const auto& s = t.Sacado;
  const auto& e = s.Endereco;
  Record r(400);
  r.F(1, 1, "1")
      .F(2, 2, Inscricao400(ced.TipoInscricao))
      .F(4, 14, id.RB(ced.NumeroCPFCGC, 14, kCpfCedente))
      .F(18, 10, Zeros(10))
      .F(28, 2, id.R0(conta.CodigoAgencia, 2, kAgencia))
      .F(30, 1, id.R0(conta.DigitoAgencia, 1, kDigitoAgencia))
      .F(31, 6, id.R0(conta.NumeroConta, 6, kConta))
      .F(37, 1, id.L(conta.DigitoConta, 1, kDigitoConta))
      .F(38, 25, L(t.SeuNumero, 25))
      .F(63, 12, Blanks(12))
      .F(75, 8, id.L(t.NossoNumero, 8, kNossoNumero))
      .F(83, 25, Blanks(25))
      .F(108, 1, L(t.Carteira, 1))
      .F(109, 2, Ocorrencia033(t.TipoOcorrencia))
      .F(111, 10, id.L(t.NumeroDocumento, 10, kNumeroDocumento))
      .F(121, 6, Date6(t.DataVencimento))
      .F(127, 13, Amount(t.ValorDocumento, 13, t))
      .F(140, 3, R0(conta.Banco.Codigo(), 3))
      .F(143, 5, "00000")
      .F(148, 2, Especie033(t.EspecieDocumento))
      .F(150, 1, t.AceiteDocumento == adSim ? "A" : "N")
      .F(151, 6, Date6(t.DataDocumento))
      .F(157, 2, "00")
      .F(159, 2, "00")
      .F(161, 13, Amount(t.ValorMoraJuros, 13, t))
      .F(174, 6, Date6Or(t.DataDesconto, "000000"))
      .F(180, 13, Amount(t.ValorDesconto, 13, t))
      .F(193, 13, Amount(t.ValorIOF, 13, t))
      .F(206, 13, Amount(t.ValorAbatimento, 13, t))
      .F(219, 2, Inscricao400(s.TipoInscricao))
      .F(221, 14, id.R0(s.NumeroCPFCGC, 14, kCpfSacado))
      .F(235, 40, L(s.Nome, 40))
      .F(275, 40, L(Endereco3(e), 40))
      .F(315, 12, L(e.Bairro, 12))
      .F(327, 8, id.L0(e.CEP(), 8, kCep))
      .F(335, 15, L(e.Cidade, 15))
      .F(350, 2, RB(e.Estado(), 2))
      .F(352, 43, Blanks(43))
      .F(395, 6, Num(index + 2, 6));
  return r.Take();
}

using enum Alvo;

// Bank 021 reads no occurrence.
constexpr Leitor400 kLeitor021 = {
    .numeroArquivo = {101, 107},
    .detalhe = kDetalhe400
                   .Sem({Carteira, OcorrenciaOriginal, DescricaoOcorrenciaOriginal, TipoOcorrencia, NumeroDocumento,
                         DataCredito})
                   .Com({
                       Texto(18, 28, CodigoCedente, NumeroConta),
                       Texto(63, 70, NossoNumero),
                       Valor(189, 201, ValorOutrasDespesas),
                   }),
};

}  // namespace

bool TqbBanco021::GerarRemessa(TqbCobranca& cobranca, TStringList& remessa) const {
  return GerarRemessa400(cobranca, remessa, Codigo(), Nome(), [&](const TqbTitulo& primeiro) { return Header021(cobranca, primeiro); }, Detail021, Trailer400);
}

bool TqbBanco021::LerRetorno(TqbCobranca& cobranca, const TStringList& retorno) const {
  return LerRetorno400<kLeitor021>(cobranca, retorno, Codigo(), Nome());
}

bool TqbBanco033::GerarRemessaCNAB400(TqbCobranca& cobranca, TStringList& remessa) const {
  return GerarRemessa400(cobranca, remessa, Codigo(), Nome(), Header033, Detail033, Trailer400);
}

}  // namespace tq::slips::exchange

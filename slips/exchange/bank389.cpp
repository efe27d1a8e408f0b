// Bank 389 (Banco Mercantil do Brasil): CNAB400 remittance and return.
#include "slips/exchange/banks.h"
#include "slips/exchange/record.h"
#include "slips/exchange/return_reader.h"

namespace tq::slips::exchange {

using namespace rec;

namespace {

std::string Header(const TqbCobranca& c, const TqbTitulo& t) {
  const Identificadores id(t);
  const auto& conta = t.Cedente.ContaBancaria;
  Record r(400);
  r.F(1, 11, "01REMESSA01")
      .F(12, 15, L("COBRANCA", 15))
      .F(27, 4, id.R0(conta.CodigoAgencia, 4, kAgencia))
      .F(31, 15, id.R0(t.Cedente.NumeroCPFCGC, 15, kCpfCedente))
      .F(46, 1, " ")
      .F(47, 30, L(t.Cedente.Nome, 30))
      .F(77, 3, R0(conta.Banco.Codigo(), 3))
      .F(80, 15, L("BANCANTIL", 15))
      .F(95, 6, Date6(c.DataArquivo))
      .F(101, 281, Blanks(281))
      .F(382, 5, "01600")
      .F(387, 3, Blanks(3))
      .F(390, 5, L(std::to_string(c.NumeroArquivo), 5))
      .F(395, 6, "000001");
  return r.Take();
}

std::string Detail(const TqbTitulo& t, int index) {
  const Identificadores id(t);
  const auto& ced = t.Cedente;
  const auto& conta = ced.ContaBancaria;
  const auto& s = t.Sacado;
  const auto& e = s.Endereco;
  Record r(400);
  r.F(1, 1, "1")
      .F(2, 2, Inscricao400(ced.TipoInscricao))
      .F(4, 14, id.R0(ced.NumeroCPFCGC, 14, kCpfCedente))
      .F(18, 4, id.R0(conta.CodigoAgencia, 4, kAgencia))
      .F(22, 7, id.R0(conta.NumeroConta, 7, kConta))
      .F(29, 9, id.R0(ced.CodigoCedente + ced.DigitoCodigoCedente, 9, kCodigoCedenteComDigito))
      .F(38, 25, L(t.SeuNumero, 25))
      .F(63, 4, R0(conta.NumeroConta, 4))  // its last four characters
      .F(67, 10, id.R0(t.NossoNumero, 10, kNossoNumero))
      .F(77, 1, R0(t.GetDigitoNossoNumero(), 1))
      .F(78, 5, Blanks(5))
      .F(83, 15, id.R0(ced.NumeroCPFCGC, 15, kCpfCedente))
      .F(98, 10, Zeros(10))
      .F(108, 1, "1")
      .F(109, 2, "01")
      .F(111, 10, L(t.SeuNumero, 10))
      .F(121, 6, Date6(t.DataVencimento))
      .F(127, 13, Amount(t.ValorDocumento, 13, t))
      .F(140, 3, R0(conta.Banco.Codigo(), 3))
      .F(143, 5, Zeros(5))
      .F(148, 2, "03")
      .F(150, 1, "N")
      .F(151, 6, Date6(t.DataDocumento))
      .F(157, 4, "0000")
      .F(161, 58, Zeros(58))
      .F(219, 2, Inscricao400(s.TipoInscricao))
      .F(221, 14, id.R0(s.NumeroCPFCGC, 14, kCpfSacado))
      .F(235, 40, L(s.Nome, 40))
      .F(275, 40, L(Endereco3(e), 40))
      .F(315, 12, L(e.Bairro, 12))
      .F(327, 8, id.L0(e.CEP(), 8, kCep))
      .F(335, 15, L(e.Cidade, 15))
      .F(350, 2, RB(e.Estado(), 2))
      .F(352, 42, Blanks(42))
      .F(394, 1, "1")
      .F(395, 6, Num(index + 2, 6));
  return r.Take();
}

using enum Alvo;

// Bank 389 reads no occurrence.
constexpr Leitor400 kLeitor = {
    .numeroArquivo = {390, 394},
    .detalhe = kDetalhe400.Sem({Carteira, OcorrenciaOriginal, DescricaoOcorrenciaOriginal, TipoOcorrencia, NumeroDocumento})
                   .Com({
                       Texto(18, 21, CodigoAgencia),
                       Texto(24, 30, NumeroConta),
                       Texto(29, 37, CodigoCedente),
                       Texto(67, 76, NossoNumero),
                       Data(296, 301, DataCredito),
                   }),
};

}  // namespace

bool TqbBanco389::GerarRemessa(TqbCobranca& cobranca, TStringList& remessa) const {
  return GerarRemessa400(cobranca, remessa, Codigo(), Nome(), [&](const TqbTitulo& primeiro) { return Header(cobranca, primeiro); }, Detail, Trailer400);
}

bool TqbBanco389::LerRetorno(TqbCobranca& cobranca, const TStringList& retorno) const {
  return LerRetorno400<kLeitor>(cobranca, retorno, Codigo(), Nome());
}

}  // namespace tq::slips::exchange

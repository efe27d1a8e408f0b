// Bank 389 (Banco Mercantil do Brasil): CNAB400 remittance and return.
#include "slips/exchange/banks.h"
#include "slips/exchange/remittance.h"
#include "slips/exchange/return_reader.h"

namespace tq::slips::exchange {

using namespace rec;

namespace {

// The payee's CPF/CNPJ is zero-filled into 31-45. The file number is written left-aligned as plain
// digits into 390-394, the range kLeitor reads back as numeroArquivo.
std::string Header(const TqbCobranca& c, const TqbTitulo& t) {
  const auto& conta = t.Cedente.ContaBancaria;
  Record r(400, t);
  r.Remessa400()
      .R0(27, 4, conta.CodigoAgencia, kAgencia)
      .R0(31, 15, t.Cedente.NumeroCPFCGC, kCpfCedente)
      .F(46, 1, " ")
      .Empresa400("BANCANTIL", c.DataArquivo)
      .Blanks(101, 281)
      .F(382, 5, "01600")
      .Blanks(387, 3)
      .L(390, 5, std::to_string(c.NumeroArquivo))
      .F(395, 6, "000001");
  return r.Take();
}

// Takes no occurrence parameter: 109-110 is always "01", whatever the title's TipoOcorrencia, and
// the return reader skips the occurrence fields. The payee code and its digit are joined into one
// string before being padded into the nine positions at 29-37.
std::string Detail(const TqbTitulo& t, int index) {
  const auto& ced = t.Cedente;
  const auto& conta = ced.ContaBancaria;
  Record r(400, t);
  // Zeros(161, 58) ends at 218, so Sacado400 starts at 219. The blanks from 352 leave 394 for the
  // fixed "1" ahead of the sequence index + 2.
  r.F(1, 1, "1")
      .F(2, 2, Inscricao400(ced.TipoInscricao))
      .R0(4, 14, ced.NumeroCPFCGC, kCpfCedente)
      .R0(18, 4, conta.CodigoAgencia, kAgencia)
      .R0(22, 7, conta.NumeroConta, kConta)
      .R0(29, 9, ced.CodigoCedente + ced.DigitoCodigoCedente, kCodigoCedenteComDigito)
      .L(38, 25, t.SeuNumero)
      .R0(63, 4, conta.NumeroConta)  // its last four characters
      .R0(67, 10, t.NossoNumero, kNossoNumero)
      .R0(77, 1, t.GetDigitoNossoNumero())
      .Blanks(78, 5)
      .R0(83, 15, ced.NumeroCPFCGC, kCpfCedente)
      .Zeros(98, 10)
      .F(108, 1, "1")
      .F(109, 2, "01")
      .L(111, 10, t.SeuNumero)
      .Date6(121, t.DataVencimento)
      .Amount(127, 13, t.ValorDocumento)
      .R0(140, 3, conta.Banco.Codigo())
      .Zeros(143, 5)
      .F(148, 2, "03")
      .F(150, 1, "N")
      .Date6(151, t.DataDocumento)
      .F(157, 4, "0000")
      .Zeros(161, 58)
      .Sacado400()
      .Blanks(352, 42)
      .F(394, 1, "1")
      .Num(395, 6, index + 2);
  return r.Take();
}

using enum Alvo;

// Bank 389 reads no occurrence.
constexpr Leitor400 kLeitor = {
    .numeroArquivo = {390, 394},
    .detalhe = kDetalhe400
                   .Sem({Carteira, OcorrenciaOriginal, DescricaoOcorrenciaOriginal, TipoOcorrencia, NumeroDocumento})
                   .Com({
                       Texto(18, 21, CodigoAgencia),
                       Texto(24, 30, NumeroConta),
                       Texto(29, 37, CodigoCedente),
                       Texto(67, 76, NossoNumero),
                       Data(296, 301, DataCredito),
                   }),
};

}  // namespace

// Detail already takes (title, index), so it is passed without a wrapping lambda.
bool TqbBanco389::GerarRemessa(TqbCobranca& cobranca, TStringList& remessa) const {
  return GerarRemessa400(cobranca, remessa, Codigo(), Nome(), Header, Detail, Trailer400);
}

bool TqbBanco389::LerRetorno(TqbCobranca& cobranca, const TStringList& retorno) const {
  return LerRetorno400<kLeitor>(cobranca, retorno, Codigo(), Nome());
}

}  // namespace tq::slips::exchange

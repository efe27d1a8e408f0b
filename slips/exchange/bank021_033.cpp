// Banks 021 (Banestes S.A.) and 033 (Banespa): CNAB400 remittance; the
// CNAB400 return of bank 021.
#include "slips/exchange/banks.h"
#include "slips/exchange/remittance.h"
#include "slips/exchange/return_reader.h"

namespace tq::slips::exchange {

using namespace rec;

namespace {

// Builds the bank 021 header from the file date and the account of the slip passed in. The fields
// run in position order with no gaps: the account takes 27–36 (27 + 10), its digit 37 and the
// blanks 38–46.
std::string Header021(const TqbCobranca& c, const TqbTitulo& t) {
  const auto& conta = t.Cedente.ContaBancaria;
  Record r(400, t);
  // Blanks(101, 294) ends at 394, so the sequence number 000001 fills 395–400, the last six of the
  // 400 characters.
  r.Remessa400()
      .R0(27, 10, conta.NumeroConta, kConta)
      .L(37, 1, conta.DigitoConta, kDigitoConta)
      .Blanks(38, 9)
      .Empresa400(L(conta.Banco.Nome(), 8), c.DataArquivo)
      .Blanks(101, 294)
      .F(395, 6, "000001");
  return r.Take();
}

// Builds one detail line. The sequence number at 395 is index + 2 because the header holds 000001,
// so if index counts from 0 the first slip gets 000002.
std::string Detail021(const TqbTitulo& t, int index) {
  const auto& ced = t.Cedente;
  const auto& conta = ced.ContaBancaria;
  Record r(400, t);
  // The account and its digit at 18–28 and the nosso número at 63–70 are the positions kLeitor021
  // reads back from a return. The nosso número digit takes two positions, 71–72.
  r.F(1, 1, "1")
      .F(2, 2, Inscricao400(ced.TipoInscricao))
      .R0(4, 14, ced.NumeroCPFCGC, kCpfCedente)
      .R0(18, 10, conta.NumeroConta, kConta)
      .L(28, 1, conta.DigitoConta, kDigitoConta)
      .Blanks(29, 9)
      .L(38, 25, t.SeuNumero)
      .R0(63, 8, t.NossoNumero, kNossoNumero)
      .R0(71, 2, t.GetDigitoNossoNumero())
      .Blanks(73, 16)
      .F(89, 4, "0000")
      .Blanks(93, 15)
      .R0(108, 1, t.Carteira)
      .F(109, 2, "01")
      .L(111, 10, t.SeuNumero)
      .Date6(121, t.DataVencimento)
      .F(127, 3, "000")
      .Amount(130, 10, t.ValorDocumento)
      .R0(140, 3, conta.Banco.Codigo())
      .Zeros(143, 5)
      .F(148, 2, "05")
      .F(150, 1, "N")
      .Date6(151, t.DataDocumento)
      .F(157, 5, "00009")
      .Zeros(162, 12)
      .Blanks(174, 6)
      .Zeros(180, 39)
      .Sacado400()
      .L(352, 40, InstrucoesTexto(t))
      .F(392, 3, "000")
      .Num(395, 6, index + 2);
  return r.Take();
}

// Maps the slip's movement type to the two-character code that Titulo400 writes in the bank 033
// detail. Any type without a case gives "00".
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

// Only two document kinds have their own code; every other kind is sent as "00".
std::string Especie033(TEspecieDocumento e) {
  switch (e) {
    case edDuplicataMercantil: return "01";
    case edOutros: return "07";
    default: return "00";
  }
}

// Takes no collection argument, so the file date comes from the slip's DataProcessamento and not
// from the collection's DataArquivo that the other headers use.
std::string Header033(const TqbTitulo& t) {
  Record r(400, t);
  // Position 27 gets one zero and 10 blanks, 11 characters covering 27–37, so the nine blanks that
  // follow start at 38.
  r.Remessa400()
      .F(27, 11, "0" + Blanks(10))
      .Blanks(38, 9)
      .Empresa400("BANESPA", t.DataProcessamento)
      .F(101, 5, "01600")
      .F(106, 3, "BPI")
      .Blanks(109, 286)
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
  const auto& ced = t.Cedente;
  const auto& conta = ced.ContaBancaria;
  Record r(400, t);
  // Agency 28–29, its digit 30, account 31–36 and digit 37 follow the ten zeros at 18–27.
  // Titulo400 receives this slip's codes from Ocorrencia033 and Especie033.
  r.F(1, 1, "1")
      .F(2, 2, Inscricao400(ced.TipoInscricao))
      .RB(4, 14, ced.NumeroCPFCGC, kCpfCedente)
      .Zeros(18, 10)
      .R0(28, 2, conta.CodigoAgencia, kAgencia)
      .R0(30, 1, conta.DigitoAgencia, kDigitoAgencia)
      .R0(31, 6, conta.NumeroConta, kConta)
      .L(37, 1, conta.DigitoConta, kDigitoConta)
      .L(38, 25, t.SeuNumero)
      .Blanks(63, 12)
      .L(75, 8, t.NossoNumero, kNossoNumero)
      .Blanks(83, 25)
      .L(108, 1, t.Carteira)
      .Titulo400(Ocorrencia033(t.TipoOcorrencia), Especie033(t.EspecieDocumento))
      .F(157, 2, "00")
      .F(159, 2, "00")
      .Encargos400()
      .Sacado400()
      .Blanks(352, 43)
      .Num(395, 6, index + 2);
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

// Passes the bank 021 header and detail builders, with the shared CNAB400 trailer, to the common
// remittance routine.
bool TqbBanco021::GerarRemessa(TqbCobranca& cobranca, TStringList& remessa) const {
  return GerarRemessa400(cobranca, remessa, Codigo(), Nome(), Header021, Detail021, Trailer400);
}

// Reads a CNAB400 return with kLeitor021, which puts the account text at 18–28 into both
// CodigoCedente and NumeroConta.
bool TqbBanco021::LerRetorno(TqbCobranca& cobranca, const TStringList& retorno) const {
  return LerRetorno400<kLeitor021>(cobranca, retorno, Codigo(), Nome());
}

// Bank 033 gets only the CNAB400 generator, built from its own header and detail with the shared
// trailer.
bool TqbBanco033::GerarRemessaCNAB400(TqbCobranca& cobranca, TStringList& remessa) const {
  return GerarRemessa400(cobranca, remessa, Codigo(), Nome(), Header033, Detail033, Trailer400);
}

}  // namespace tq::slips::exchange

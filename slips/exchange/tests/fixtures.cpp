/*
 * Builds the shared remittance fixture: a collection holding two slips of one payee at the bank
 * given, plus a day-month-year date helper. FillCedente gives both slips the same payee and
 * account, with an agência that Agencia sizes for the bank. The second slip takes the longest
 * nosso número the bank accepts, from NossoNumeroLongo. FillCollection clears the collection
 * first, so calling it again on the same object rebuilds the two slips rather than adding more.
 */
#include "slips/exchange/tests/fixtures.h"

namespace tq::slips::exchange::testing {

// Arguments come in day, month, year order and are handed to FromYmd reversed, so D(15, 3, 2008)
// is 15 March 2008.
TDateTime D(int day, int month, int year) { return TDateTime::FromYmd(year, month, day); }

namespace {

// An agência that fits the bank's narrowest agência field.
std::string Agencia(const std::string& banco) {
  // Banks 033 and 291 get two digits, 353 and 409 three, every other code four; the width tests
  // expect 033 to refuse "8888" as too wide for 2 positions.
  if (banco == "033" || banco == "291") return "34";
  if (banco == "353" || banco == "409") return "234";
  return "1234";
}

// Sets only the payee and its account; the payer and slip fields are left to the caller. The same
// bank code picks the agência and is stored in the account's bank.
void FillCedente(TqbTitulo& t, const std::string& banco) {
  t.Cedente.TipoInscricao = tiPessoaJuridica;
  t.Cedente.NumeroCPFCGC = "12345678000195";
  t.Cedente.Nome = "Transportes Rápidos Motoboy Ltda";
  t.Cedente.CodigoCedente = "1234567";
  t.Cedente.DigitoCodigoCedente = "8";
  t.Cedente.ContaBancaria.CodigoAgencia = Agencia(banco);
  t.Cedente.ContaBancaria.DigitoAgencia = "5";
  t.Cedente.ContaBancaria.NumeroConta = "67890";
  t.Cedente.ContaBancaria.DigitoConta = "1";
  t.Cedente.ContaBancaria.Banco.SetCodigo(banco);
}

// A nosso número as long as both the bank's slip rules and its remittance
// field take.
std::string NossoNumeroLongo(const std::string& banco) {
  // Every result is all digits, so it never gains or loses characters when right-aligned with
  // zeros.
  if (banco == "237") return "12345678901";
  if (banco == "021") return "12345678";
  if (banco == "104" || banco == "389") return "1234567890";
  // The remaining banks take a prefix of this 14-digit string, e.g. 409 gets "9876543210".
  const std::string digitos = "98765432109876";
  if (banco == "001") return digitos.substr(0, 11);
  if (banco == "320" || banco == "341" || banco == "422" || banco == "479") return digitos.substr(0, 8);
  if (banco == "394") return digitos.substr(0, 14);
  if (banco == "409") return digitos.substr(0, 10);
  if (banco == "745") return digitos.substr(0, 12);
  // Seven digits, "9876543", the nosso número that the 033 error message in the width tests names
  // for the second slip.
  return digitos.substr(0, 7);  // 033, 275, 291, 353, 356
}

}  // namespace

void FillCollection(TqbCobranca& cobranca, const std::string& banco, TLayoutArquivo layout) {
  // Without the clear, a reused collection would keep earlier slips, and the tests index slips 0
  // and 1 directly.
  cobranca.Titulos().Clear();
  cobranca.LayoutArquivo = layout;
  cobranca.TipoMovimento = tmRemessa;
  cobranca.DataArquivo = D(15, 3, 2008);
  cobranca.NumeroArquivo = 7;
  cobranca.NomeArquivo = "RETORNO.TXT";

  TqbTitulo a;
  FillCedente(a, banco);
  a.Sacado.TipoInscricao = tiPessoaFisica;
  a.Sacado.NumeroCPFCGC = "12345678909";
  a.Sacado.Nome = "José Antônio da Conceição Araújo Filho Júnior";
  a.Sacado.Endereco.Rua = "Rua das Flores";
  a.Sacado.Endereco.Numero = "123";
  a.Sacado.Endereco.Complemento = "Apto 4";
  a.Sacado.Endereco.Bairro = "Centro";
  a.Sacado.Endereco.Cidade = "São Paulo";
  a.Sacado.Endereco.SetEstado("SP");
  a.Sacado.Endereco.SetCEP("01310-100");
  a.SeuNumero = "SN0001";
  // "123" is shorter than the nosso número field of every bank in the bar-code test, which that
  // test checks for slip 0.
  a.NossoNumero = "123";
  a.NumeroDocumento = "DOC-1";
  a.Carteira = "09";
  a.DataProcessamento = D(14, 3, 2008);
  a.DataDocumento = D(10, 3, 2008);
  a.DataVencimento = D(10, 4, 2008);
  // Amounts are given in cents: 123456 is 1234,56.
  a.ValorDocumento = Currency::FromCents(123456);
  a.EspecieDocumento = edDuplicataMercantil;
  a.AceiteDocumento = adNao;
  a.EmissaoBoleto = ebClienteEmite;
  a.Instrucoes = {"Não receber após o vencimento", "Cobrar juros de mora"};
  // Added first, so this is slip 0 and its detail is the first detail line of the remittance.
  cobranca.Titulos().AdicionarCopia(a);

  TqbTitulo b;
  FillCedente(b, banco);
  b.Sacado.TipoInscricao = tiOutro;
  // A three-digit document for the third payer kind, far shorter than a CPF or CNPJ.
  b.Sacado.NumeroCPFCGC = "999";
  b.Sacado.Nome = "Padaria Pão Quente";
  b.Sacado.Endereco.Rua = "Av. Brasil";
  // An empty street number, so each layout must write an empty field.
  b.Sacado.Endereco.Numero = "";
  b.Sacado.Endereco.Complemento = "Fundos";
  b.Sacado.Endereco.Bairro = "Jardim América do Sul Leste";
  b.Sacado.Endereco.Cidade = "Rio de Janeiro";
  b.Sacado.Endereco.SetEstado("RJ");
  // Only five CEP digits, with no suffix.
  b.Sacado.Endereco.SetCEP("20040");
  // 31 characters; the 341 test expects only the first 25 in the remittance.
  b.SeuNumero = "SEU-NUMERO-MUITO-LONGO-0002-XYZ";
  b.NossoNumero = NossoNumeroLongo(banco);
  b.NumeroDocumento = "DOC-2";
  b.Carteira = "9";
  b.DataProcessamento = D(14, 3, 2008);
  b.DataDocumento = D(12, 3, 2008);
  b.DataVencimento = D(20, 4, 2008);
  b.ValorDocumento = Currency::FromCents(50);
  // The discount is larger than the amount of 0,50.
  b.ValorDesconto = Currency::FromCents(1000);
  b.DataDesconto = D(15, 4, 2008);
  b.ValorMoraJuros = Currency::FromCents(150);
  b.DataMoraJuros = D(21, 4, 2008);
  b.ValorIOF = Currency::FromCents(25);
  b.ValorAbatimento = Currency::FromCents(200);
  b.DataProtesto = D(30, 4, 2008);
  // 120 days after the due date of 20/04: 10 days left in April, plus 31, 30 and 31, plus 18,
  // gives 18/08.
  b.DataBaixa = D(18, 8, 2008);
  b.EspecieDocumento = edRecibo;
  b.AceiteDocumento = adSim;
  b.EmissaoBoleto = ebBancoEmite;
  cobranca.Titulos().AdicionarCopia(b);
}

}  // namespace tq::slips::exchange::testing

// CNAB400 return readers of every bank: header checks and refusals, detail
// fields, occurrence and rejection texts.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "slips/exchange/banks.h"
#include "slips/exchange/exchange.h"
#include "slips/exchange/tests/fixtures.h"
#include "slips/exchange/tests/return_lines.h"

namespace tq::slips::exchange::testing {
namespace {

// A minimal CNAB400 header: the return-of-collection kind at 1, the company name at 47, the bank
// code at 77 and the file date 15/03/2008 at 95. No file number is set, and the sequence number at
// 395-400 stays blank for Numeradas to fill.
std::string Header(const std::string& banco) {
  return Linha(400)
      .Put(1, "02RETORNO01COBRANCA")
      .Put(47, "TRANSPORTES RAPIDOS MOTOBOY    ")
      .Put(77, banco)
      .Put(95, "150308");
}

// A header with the file number 7 where the bank reads it.
std::string HeaderComNumero(const std::string& banco) {
  // Copies the plain header into a fresh 400-character line, then writes 7, zero-padded, into the
  // field where each bank's reader takes the file number. Every field written here ends by
  // position 394, before the sequence number. Bank 745 gets no number at all, which is why
  // HeaderAndTrailerOnlyGiveNoSlipButSetTheFileData expects 0 for it.
  Linha l(400);
  l.Put(1, Header(banco));
  if (banco == "001" || banco == "021") l.Put(101, "0000007");
  if (banco == "237" || banco == "341") l.Put(109, "00007");
  if (banco == "275" || banco == "356") l.Put(109, "00000007");
  if (banco == "389" || banco == "104") l.Put(390, "00007");
  if (banco == "291") l.Put(389, "000007");
  if (banco == "320") l.Put(109, "0000007");
  if (banco == "394") l.Put(109, "000007");
  if (banco == "353" || banco == "409" || banco == "422") l.Put(392, "007");
  if (banco == "479") l.Put(391, "0007");
  return l;
}

// The amount columns of the CNAB400 returns (13 characters from each
// position) and the distinct amount that Detalhe writes in each. The column
// at 280 holds at 286-291 the credit date of bank 479.
struct ColunaDeValor {
  // First position of a 13-character amount column.
  int pos;
  std::string texto;
  // The cents that the column's text must convert to; equal to texto read as an integer.
  std::int64_t centavos;
};
// Each text starts with its own position repeated, so an amount read from the wrong column is
// recognisable from its value: 153 gives 1531531531531 cents. The text at 280 puts "170308" at
// positions 286-291 (characters 7-12 of the field), so the 479 credit date of 17/03/2008 and this
// amount share those characters.
const std::vector<ColunaDeValor> kColunasDeValor = {
    {153, "1531531531531", 1531531531531}, {176, "1761761761761", 1761761761761},
    {189, "1891891891891", 1891891891891}, {202, "2022022022022", 2022022022022},
    {215, "2152152152152", 2152152152152}, {228, "2282282282282", 2282282282282},
    {241, "2412412412412", 2412412412412}, {267, "2672672672672", 2672672672672},
    {280, "2800001703080", 2800001703080},
};

// A detail with a distinct non-zero amount in every amount column,
// occurrence and credit dates set.
Linha Detalhe(const std::string& ocorrencia, const std::string& banco = "") {
  // The detail has kind "1" at 1, inscription type "02" (legal person) at 2-3 and the CNPJ at
  // 4-17. The code account runs 18-30, SEU NUMERO starts at 38, and the nosso número is at 63. It
  // also carries the occurrence at 109 and the occurrence date 15/03/2008 at 111-116.
  Linha l(400);
  l.Put(1, "102123456780001950001000012345")
      .Put(38, "SEU NUMERO 1")
      .Put(63, "00000000123")
      .Put(109, ocorrencia)
      .Put(111, "150308")
      .Put(117, "DOC-1     ");
  // Writes every column's distinct amount, so EveryAmountColumn can tell which column filled which
  // field.
  for (const ColunaDeValor& c : kColunasDeValor) l.Put(c.pos, c.texto);
  // Credit dates: 286-291 (479), 294-299 (104), 296-301 (03/08/2008 for the
  // others); the rejection pairs of bank 291 (299-308) stay blank.
  l.Put(286, "170308").Put(294, "17030808").Put(302, "       ");
  // Ten blanks over 299-308 clear bank 291's five rejection pairs. This also overwrites the last
  // three characters of the 296-301 date written above.
  if (banco == "291") l.Put(299, "          ");
  return l;
}

// Kind "9" at position 1 and blanks elsewhere; Numeradas fills its sequence number when the file
// is read through Ler.
std::string Trailer() { return Linha(400).Put(1, "9"); }

// Reads the lines as a bank numbers them (Numeradas).
bool Ler(const std::string& banco, TqbCobranca& c, const TStringList& linhas) {
  // Numeradas puts each 400-character line's 1-based index into a blank 395-400, so tests can
  // build lines without sequence numbers. Lines already numbered, or of another length, pass
  // through as they are.
  return FindFileExchange(banco)->LerRetorno(c, Numeradas(linhas));
}

// Returns the message of any std::exception the read throws, else "(sem erro)". Ler's boolean
// result is discarded, so a read that returns false also gives "(sem erro)".
std::string Erro(const std::string& banco, TqbCobranca& c, const TStringList& linhas) {
  try {
    Ler(banco, c, linhas);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(sem erro)";
}

// ---------------------------------------------------------------------------
// Header checks of every reader.

// A first line of 399 characters: the reader's own message where it tests
// the header's length, else the refusal of the whole file's check.
const std::string kCortada =
    "O retorno CB150308.RET foi recusado na linha 1, posição 400: a linha tem 399 caracteres, e um registro "
    "CNAB400 tem 400 (a linha foi cortada). Nenhum título foi lido.";

// One CNAB400 reader under test, with the texts its refusals are expected to carry.
struct Reader {
  // Three-digit bank code handed to FindFileExchange and written into headers at 77.
  std::string banco;
  // Bank name as it appears in the wrong-bank and layout-not-available messages.
  std::string nome;
  bool comLayout;          // header message with " com layout CNAB400"
  std::string tamanho399;  // text for a first line of 399 characters
};

// A function-local static, so the vector is built once and the references ValuesIn and the tests
// hold stay valid. It has one entry for each of the sixteen CNAB400 readers.
const std::vector<Reader>& Readers() {
  static const std::vector<Reader> all = {
      {"001", "Banco do Brasil", true, "Tamanho de registro inválido: 399"},
      {"021", "Banestes S.A.", false, kCortada},
      {"104", "Caixa Economica Federal", true, "Tamanho de registro inválido: 399"},
      {"237", "Banco Bradesco S.A.", false, "Tamanho de registro inválido: 399"},
      {"275", "Banco Real S.A.", false, "Tamanho de registro diferente de 400 bytes. Tamanho = 399 bytes"},
      {"356", "Banco ABN AMRO S.A.", false, "Tamanho de registro diferente de 400 bytes. Tamanho = 399 bytes"},
      {"389", "Banco Mercantil do Brasil", false, kCortada},
      {"291", "Banco BCN S.A.", true, "Tamanho de registro inválido: 399"},
      {"320", "Banco Ind. e Com. S.A.", true, "Tamanho de registro inválido: 399"},
      {"341", "Banco Itaú S.A.", false, "Tamanho de registro inválido: 399"},
      {"353", "Banco Santander", true, "Tamanho de registro inválido: 399"},
      {"394", "Banco BMC S.A.", true, "Tamanho de registro inválido: 399"},
      {"409", "Unibanco", true, "Tamanho de registro inválido: 399"},
      {"422", "Banco Safra S.A.", true, "Tamanho de registro inválido: 399"},
      {"479", "Bank Boston", false, kCortada},
      {"745", "Banco Citibank S.A.", true, "Tamanho de registro inválido: 399"},
  };
  return all;
}

// Each test gets a collection named CB150308.RET, the name the refusal messages quote. SetUp also
// stores one old slip, so a test can check that a read, even a refused one, leaves Titulos empty
// rather than keeping it.
class EveryReader : public ::testing::TestWithParam<Reader> {
protected:
  void SetUp() override {
    c.NomeArquivo = "CB150308.RET";
    TqbTitulo velho;
    velho.NossoNumero = "velho";
    c.Titulos().AdicionarCopia(velho);
  }
  TqbCobranca c;
};

TEST_P(EveryReader, RefusesEmptyWrongHeaderAndWrongBank) {
  const Reader& r = GetParam();
  // Even the refusal of an empty list is expected to clear the old slip.
  EXPECT_EQ(Erro(r.banco, c, {}), "O retorno está vazio. Não há dados para processar");
  EXPECT_EQ(c.Titulos().Count(), 0);

  std::string h = Header(r.banco);
  // Changing the first two characters from "02" makes the line no longer a return header while
  // keeping the rest of a valid one.
  h.replace(0, 2, "01");
  EXPECT_EQ(Erro(r.banco, c, {h, Trailer(), Trailer()}),
            "CB150308.RET não é um arquivo de retorno de cobrança" + std::string(r.comLayout ? " com layout CNAB400" : ""));

  // The other bank is 341 for reader 237 and 237 for every other reader, so the header always
  // names a bank different from the reader's own.
  const std::string outro = r.banco == "237" ? "341" : "237";
  EXPECT_EQ(Erro(r.banco, c, {Header(outro), Trailer(), Trailer()}),
            "Este não é um retorno de cobrança do banco " + r.banco + " - " + r.nome);
  EXPECT_EQ(c.Titulos().Count(), 0);
}

TEST_P(EveryReader, RefusesAFirstLineOf399Characters) {
  const Reader& r = GetParam();
  // HeaderComNumero gives a header that would otherwise read, so the only fault left is the
  // length. After pop_back the line has 399 characters, and Numeradas leaves it unnumbered because
  // it numbers only 400-character lines.
  std::string h = HeaderComNumero(r.banco);
  h.pop_back();
  EXPECT_EQ(Erro(r.banco, c, {h, Trailer(), Trailer()}), r.tamanho399);
  // Readers with their own length message set LayoutArquivo to laOutro before refusing. Where the
  // shared check refuses first (kCortada), no layout is asserted.
  if (r.tamanho399 != kCortada) EXPECT_EQ(c.LayoutArquivo, laOutro);
  EXPECT_EQ(c.Titulos().Count(), 0);
}

// A return is read whole or refused, naming the line and the position where
// it fails: a file cut short (without its trailer, or in its last line), a
// line longer or shorter than a record, a NUL byte, every detail twice, the
// whole file twice. Nothing is read from a refused file.
TEST_P(EveryReader, ATruncatedDamagedOrDoubledFileIsRefusedNamingTheLine) {
  // The header, two details and the trailer are numbered 1 to 4 once, here. Each case below
  // changes a copy after numbering, so repeated or removed lines keep their old sequence numbers
  // and the sequence check can find them.
  const Reader& r = GetParam();
  const TStringList inteiro =
      Numeradas({HeaderComNumero(r.banco), Detalhe("02", r.banco), Detalhe("06", r.banco), Trailer()});
  // The unchanged file must read into two slips first, so each refusal below is caused only by
  // that case's change.
  ASSERT_TRUE(FindFileExchange(r.banco)->LerRetorno(c, inteiro));
  ASSERT_EQ(c.Titulos().Count(), 2) << "the whole file reads";
  struct Caso {
    const char* what;
    std::function<void(TStringList&)> muda;
    int linha, posicao;
    std::string diz;
  };
  const Caso casos[] = {
      {"without its trailer", [](TStringList& l) { l.pop_back(); }, 3, 1,
       "a última linha não é o registro final do arquivo (trailer, \"9\" na posição 1): o arquivo está incompleto"},
      {"cut in its last line", [](TStringList& l) { l.back().resize(200); }, 4, 201,
       "a linha tem 200 caracteres, e um registro CNAB400 tem 400 (a linha foi cortada)"},
      {"a detail of 399 columns", [](TStringList& l) { l[2].pop_back(); }, 3, 400,
       "a linha tem 399 caracteres, e um registro CNAB400 tem 400 (a linha foi cortada)"},
      {"a detail of 401 columns", [](TStringList& l) { l[1] += ' '; }, 2, 401,
       "a linha tem 401 caracteres, e um registro CNAB400 tem 400 (a linha passa do registro)"},
      {"a NUL byte", [](TStringList& l) { l[2][49] = '\0'; }, 3, 50,
       "a linha tem um byte nulo (o arquivo está danificado)"},
      {"every detail twice",
       [](TStringList& l) { l.insert(l.begin() + 3, {l[1], l[2]}); }, 4, 395,
       "o número sequencial do registro é \"000002\", e não \"000004\" (o arquivo tem registros repetidos, a mais, a "
       "menos ou fora de ordem)"},
      {"the whole file twice",
       [](TStringList& l) {
         // The list is copied first because inserting a range of the same vector into itself is
         // not allowed.
         const TStringList copia = l;
         l.insert(l.end(), copia.begin(), copia.end());
       },
       5, 395,
       "o número sequencial do registro é \"000001\", e não \"000005\" (o arquivo tem registros repetidos, a mais, a "
       "menos ou fora de ordem)"},
      {"a detail missing", [](TStringList& l) { l.erase(l.begin() + 1); }, 2, 395,
       "o número sequencial do registro é \"000003\", e não \"000002\" (o arquivo tem registros repetidos, a mais, a "
       "menos ou fora de ordem)"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.what);
    TStringList linhas = inteiro;
    caso.muda(linhas);
    // One blank slip is added before every read, so Count() == 0 afterwards shows that the refusal
    // cleared the list.
    c.Titulos().AdicionarCopia(TqbTitulo());
    std::string erro;
    // Only ExchangeError is caught. Any other exception leaves the loop and fails the test, and no
    // exception leaves erro empty, which fails the comparison.
    try {
      FindFileExchange(r.banco)->LerRetorno(c, linhas);
    } catch (const ExchangeError& e) {
      erro = e.what();
    }
    // Every refusal has the same frame: file name, line, position, the case's reason, then "Nenhum
    // título foi lido.".
    EXPECT_EQ(erro, "O retorno CB150308.RET foi recusado na linha " + std::to_string(caso.linha) + ", posição " +
                        std::to_string(caso.posicao) + ": " + caso.diz + ". Nenhum título foi lido.");
    EXPECT_EQ(c.Titulos().Count(), 0);
  }
}

// The banks whose trailer declares the number of details and their total,
// where: their trailer with `n` details of `total`.
struct RodapeDeclarado {
  std::string banco;
  int quantidade, valor, fim;  // first positions of the count and of the total, last of the total
  // Builds that bank's 400-character trailer declaring n details and a total of the given cents,
  // with blank sequence number positions for Numeradas.
  std::function<std::string(std::size_t n, std::int64_t centavos)> rodape;
};

// Left-pads with zeros to n characters: Digitos(7, 6) is "000007".
std::string Digitos(std::int64_t v, std::size_t n) {
  const std::string s = std::to_string(v);
  return std::string(n - s.size(), '0') + s;
}

// The five banks whose trailer declares a count and a total. Banks 275, 356 and 353 put "9", the
// 6-digit count at 2-7 and the 13-digit total at 8-20. Bank 353 then fills with zeros up to 394,
// because 1+6+13+374 characters is 394. Bank 394 puts the 8-digit count at 3-10 and the total at
// 11-23. Bank 422 puts the count at 369-376 and a 15-digit total at 377-391. Both write file
// number 007 at 392.
const std::vector<RodapeDeclarado>& RodapesDeclarados() {
  static const std::vector<RodapeDeclarado> all = {
      {"275", 2, 8, 20,
       [](std::size_t n, std::int64_t c) { return Linha(400).Put(1, "9" + Digitos(n, 6) + Digitos(c, 13)); }},
      {"356", 2, 8, 20,
       [](std::size_t n, std::int64_t c) { return Linha(400).Put(1, "9" + Digitos(n, 6) + Digitos(c, 13)); }},
      {"353", 2, 8, 20,
       [](std::size_t n, std::int64_t c) {
         return Linha(400).Put(1, "9" + Digitos(n, 6) + Digitos(c, 13) + std::string(374, '0'));
       }},
      {"394", 3, 11, 23,
       [](std::size_t n, std::int64_t c) {
         return Linha(400).Put(1, "91" + Digitos(n, 8) + Digitos(c, 13)).Put(392, "007");
       }},
      {"422", 369, 377, 391,
       [](std::size_t n, std::int64_t c) {
         return Linha(400).Put(1, "9").Put(369, Digitos(n, 8) + Digitos(c, 15)).Put(392, "007");
       }},
  };
  return all;
}

// Where the bank's layout declares the number of details and their total in
// the trailer, a file whose details were repeated, dropped or changed and
// then numbered again (every sequence number right) is refused at the
// trailer's field; a trailer of another layout (blanks there) declares
// nothing, nor do zeros in a field (for bank 353 a trailer of zeros is the
// filler its own remittance writes), while the other field, when set, still
// refuses the file where it disagrees.
TEST(ReturnTrailer, TheDetailsReadAreTheOnesTheTrailerDeclares) {
  // Each bank first reads four details under a blank trailer. The sum of their ValorDocumento, as
  // read, becomes the declared total. Each case then rebuilds the file from unnumbered lines and
  // numbers it, so every sequence number is right and only the trailer's fields can refuse it.
  for (const RodapeDeclarado& b : RodapesDeclarados()) {
    SCOPED_TRACE(b.banco);
    TqbCobranca c;
    c.NomeArquivo = "CB150308.RET";
    // Four details; their total as the reader reads it.
    TStringList detalhes;
    for (const char* ocorrencia : {"02", "06", "09", "06"}) detalhes.push_back(Detalhe(ocorrencia, b.banco));
    // Index 152 is position 153, the ValorDocumento column, so the third detail's amount becomes
    // 123.45 and the four details no longer all carry the same amount.
    detalhes[2].replace(152, 13, "0000000012345");
    TStringList semTotal{HeaderComNumero(b.banco)};
    semTotal.insert(semTotal.end(), detalhes.begin(), detalhes.end());
    semTotal.push_back(Trailer());
    // Under a trailer of blanks the file reads with no trailer check, and that read gives the
    // total the later cases declare.
    ASSERT_TRUE(Ler(b.banco, c, semTotal)) << "a trailer of blanks declares nothing";
    ASSERT_EQ(c.Titulos().Count(), 4);
    Currency soma;
    for (int i = 0; i < 4; ++i) soma = soma + c.Titulos().GetTitulo(i).ValorDocumento;
    const std::int64_t centavos = soma.Cents();

    // Lines without their sequence numbers (Ler numbers them as the bank).
    auto arquivo = [&](const TStringList& ds, const std::string& rodape) {
      TStringList l{HeaderComNumero(b.banco)};
      l.insert(l.end(), ds.begin(), ds.end());
      l.push_back(rodape);
      return l;
    };
    const std::string declarado = b.rodape(4, centavos);
    // The trailer with blanks in both fields.
    std::string emBranco = declarado;
    // Blanks over both fields, from the count's first position to the total's last. For bank 394
    // that is 21 characters from index 2, covering positions 3-23.
    emBranco.replace(b.quantidade - 1, b.fim - b.quantidade + 1, b.fim - b.quantidade + 1, ' ');
    struct Caso {
      const char* what;
      TStringList detalhes;
      std::string rodape;
      int posicao;     // 0: read
      std::string diz;
    };
    TStringList dobrados = detalhes;
    dobrados.insert(dobrados.end(), detalhes.begin(), detalhes.end());
    TStringList semUm = detalhes;
    semUm.erase(semUm.begin() + 1);
    TStringList alterado = detalhes;
    // Every reader takes ValorDocumento from 153, and the fourth detail carries 1531531531531
    // cents there. Changing it to 54321 moves the sum by their difference, which is how the
    // expected "somam" value below is derived.
    alterado[3].replace(152, 13, "0000000054321");
    const std::string total = soma.Format();
    const std::string oitoTitulos =
        "o registro final (trailer) declara 4 títulos, e o arquivo tem 8 registros de detalhe (o arquivo tem "
        "registros repetidos, a mais ou a menos)";
    // A posicao of 0 means the file must read, with one slip per detail. Otherwise the refusal
    // names the count's or the total's first position. Zeros or blanks in both fields check
    // nothing, so the eight doubled details read. Zeros in only one field still leave the other
    // field to refuse the eight details: the doubled sum disagrees with the total, or 8 disagrees
    // with the declared 4.
    const Caso casos[] = {
        {"the four details it declares", detalhes, declarado, 0, ""},
        {"every detail twice, numbered again", dobrados, declarado, b.quantidade, oitoTitulos},
        {"a detail dropped, numbered again", semUm, declarado, b.quantidade,
         "o registro final (trailer) declara 4 títulos, e o arquivo tem 3 registros de detalhe (o arquivo tem "
         "registros repetidos, a mais ou a menos)"},
        {"an amount changed", alterado, declarado, b.valor,
         "o registro final (trailer) declara o total de " + total + ", e os títulos do arquivo somam " +
             (soma - Currency::FromCents(1531531531531) + Currency::FromCents(54321)).Format() +
             " (o arquivo tem registros repetidos, a mais, a menos ou alterados)"},
        {"zeros in both fields declare nothing", dobrados, b.rodape(0, 0), 0, ""},
        {"blanks in both fields declare nothing", dobrados, emBranco, 0, ""},
        {"zeros in the count, the total set and disagreeing", dobrados, b.rodape(0, centavos), b.valor,
         "o registro final (trailer) declara o total de " + total + ", e os títulos do arquivo somam " +
             (soma + soma).Format() + " (o arquivo tem registros repetidos, a mais, a menos ou alterados)"},
        {"zeros in the total, the count set and disagreeing", dobrados, b.rodape(4, 0), b.quantidade, oitoTitulos},
    };
    for (const Caso& caso : casos) {
      SCOPED_TRACE(caso.what);
      // Numbered after building, so the details of each variant carry consecutive sequence
      // numbers.
      const TStringList linhas = Numeradas(arquivo(caso.detalhes, caso.rodape));
      // One blank slip is added before every read, so the counts below show what the read itself
      // left.
      c.Titulos().AdicionarCopia(TqbTitulo());
      std::string erro;
      try {
        FindFileExchange(b.banco)->LerRetorno(c, linhas);
      } catch (const ExchangeError& e) {
        erro = e.what();
      }
      if (caso.posicao == 0) {
        EXPECT_EQ(erro, "");
        EXPECT_EQ(c.Titulos().Count(), static_cast<int>(caso.detalhes.size()));
        continue;
      }
      // The trailer is the file's last line, so its line number is the list's size.
      EXPECT_EQ(erro, "O retorno CB150308.RET foi recusado na linha " + std::to_string(linhas.size()) + ", posição " +
                          std::to_string(caso.posicao) + ": " + caso.diz + ". Nenhum título foi lido.");
      EXPECT_EQ(c.Titulos().Count(), 0);
    }
  }
}

TEST_P(EveryReader, HeaderAndTrailerOnlyGiveNoSlipButSetTheFileData) {
  const Reader& r = GetParam();
  const std::string h = HeaderComNumero(r.banco);
  // The middle trailer, a kind "9" line, yields no slip, while the last line satisfies the trailer
  // check.
  ASSERT_TRUE(Ler(r.banco, c, {h, Trailer(), Trailer()}));
  EXPECT_EQ(c.Titulos().Count(), 0);
  EXPECT_EQ(c.DataArquivo, D(15, 3, 2008));
  // Bank 745's header gets no file number from HeaderComNumero, so 0 is expected for it.
  EXPECT_EQ(c.NumeroArquivo, r.banco == "745" ? 0 : 7);
}

TEST_P(EveryReader, LinesOtherThanDetailsAreSkipped) {
  const Reader& r = GetParam();
  // The kind "2" line is neither header, detail nor trailer, and it must be skipped rather than
  // refuse the file or yield a slip.
  TStringList linhas{HeaderComNumero(r.banco), Linha(400).Put(1, "2ESTA LINHA NAO E DETALHE"), Detalhe("02", r.banco),
                     Trailer()};
  ASSERT_TRUE(Ler(r.banco, c, linhas));
  ASSERT_EQ(c.Titulos().Count(), 1);
  const TqbTitulo& t = c.Titulos().GetTitulo(0);
  // The occurrence date comes from 111-116 ("150308").
  EXPECT_EQ(t.DataOcorrencia, D(15, 3, 2008));
  EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Codigo(), r.banco);
  // The CNPJ comes from 4-17, and the "02" at 2-3 makes the assignor a legal person.
  EXPECT_EQ(t.Cedente.NumeroCPFCGC, "12345678000195");
  EXPECT_EQ(t.Cedente.TipoInscricao, tiPessoaJuridica);
}

TEST_P(EveryReader, BlankAmountsAndZeroDates) {
  // Bank 104 reads a blank amount and a zero date as zero; every other
  // reader refuses the file at them, naming the line and the field's position.
  const Reader& r = GetParam();
  // Two cases: a blank 13-character amount at 153, and a zero occurrence date at 111.
  for (auto [pos, texto] : {std::pair{153, std::string(13, ' ')}, std::pair{111, std::string("000000")}}) {
    SCOPED_TRACE(pos);
    Linha ruim = Detalhe("02", r.banco);
    ruim.Put(pos, texto);
    const TStringList linhas{HeaderComNumero(r.banco), Detalhe("02", r.banco), ruim, Trailer()};
    if (r.banco == "104") {
      ASSERT_TRUE(Ler(r.banco, c, linhas));
      ASSERT_EQ(c.Titulos().Count(), 2);
      // Slip 1 comes from the bad line. Bank 104 turns a blank amount into zero and a zero date
      // into an empty date.
      EXPECT_TRUE(pos == 153 ? c.Titulos().GetTitulo(1).ValorDocumento.IsZero()
                             : c.Titulos().GetTitulo(1).DataOcorrencia.IsEmpty());
    } else {
      try {
        Ler(r.banco, c, linhas);
        ADD_FAILURE() << "read";
      } catch (const SlipConversionError& e) {
        // rfind with start 0 matches only at the beginning, making this a prefix check. The reason
        // after the prefix is left unchecked.
        EXPECT_EQ(std::string(e.what()).rfind("O retorno CB150308.RET foi recusado na linha 3, posição " +
                                                  std::to_string(pos) + ": ",
                                              0),
                  0u)
            << e.what();
      }
      EXPECT_EQ(c.Titulos().Count(), 0) << "a return is read whole or not at all";
    }
  }
}

// The skipped readers are 104, 021, 389, 479, 275 and 356. For the others, a 240-character first
// line must be refused by layout, and the test checks how LayoutArquivo is left.
TEST_P(EveryReader, AFirstLineOf240Characters) {
  const Reader& r = GetParam();
  if (r.banco == "104" || r.banco == "021" || r.banco == "389" || r.banco == "479" || r.banco == "275" ||
      r.banco == "356")
    GTEST_SKIP();
  std::string h = Linha(240).Put(1, "02RETORNO01COBRANCA");
  // Set to CNAB400 beforehand, so each check below shows whether the read changed it.
  c.LayoutArquivo = laCNAB400;
  // Bank 237 refuses on the header alone with its own message and leaves LayoutArquivo as it was.
  if (r.banco == "237") {
    EXPECT_EQ(Erro(r.banco, c, {h}),
              "A leitura de arquivo de retorno para o Banco Bradesco S.A. não está está disponível para o layout "
              "laCNAB240");
    EXPECT_EQ(c.LayoutArquivo, laCNAB400);
    return;
  }
  // The shared dispatcher recognises the layout and refuses it: a CNAB240
  // return never reads as one without payments.
  EXPECT_EQ(Erro(r.banco, c, {h, Linha(240).Put(8, "3").Put(14, "T"), Linha(240).Put(8, "9")}),
            "A leitura de arquivo de retorno para o " + r.nome + " não está disponível para o layout laCNAB240");
  EXPECT_EQ(c.LayoutArquivo, laCNAB240);
  EXPECT_EQ(c.Titulos().Count(), 0);
}

// Instances are named after the bank code with a "b" prefix, such as b001.
INSTANTIATE_TEST_SUITE_P(Banks, EveryReader, ::testing::ValuesIn(Readers()),
                         [](const ::testing::TestParamInfo<Reader>& i) { return "b" + i.param.banco; });

// Six bank modules with no return reader. Each must refuse with its own message on the header
// alone.
TEST(ReturnNotAvailable, ModulesWithoutReturnReading) {
  for (auto [banco, nome] : {std::pair{"033", "Banespa"}, std::pair{"038", "Banestado"},
                             std::pair{"151", "Banco Nossa Caixa S.A."}, std::pair{"244", "Banco Cidade S.A."},
                             std::pair{"347", "Banco Sudameris"}, std::pair{"399", "HSBC Bank Brasil"}}) {
    TqbCobranca c;
    TqbTitulo t;
    c.Titulos().AdicionarCopia(t);
    EXPECT_EQ(Erro(banco, c, {Header(banco)}), std::string("Processamento de arquivo retorno não está disponível para o banco ") +
                                                   banco + " - " + nome);
    // Unlike a reader's refusal, this refusal leaves the collection's existing slip in place.
    EXPECT_EQ(c.Titulos().Count(), 1);
  }
}

TEST(ReturnConversions, YearWindowAndImpossibleDates) {
  TqbCobranca c;
  // Bank 745's header needs no file number, so the plain header is enough and only the date at 95
  // varies.
  std::string h = Linha(400).Put(1, Header("745")).Put(95, "010169");
  ASSERT_TRUE(Ler("745", c, {h, Trailer()}));
  EXPECT_EQ(c.DataArquivo, D(1, 1, 2069));
  h = Linha(400).Put(1, Header("745")).Put(95, "311270");
  ASSERT_TRUE(Ler("745", c, {h, Trailer()}));
  EXPECT_EQ(c.DataArquivo, D(31, 12, 1970));
  h = Linha(400).Put(1, Header("745")).Put(95, "310408");
  // April has 30 days, so 31/04/08 must throw, as must the all-zero date below.
  EXPECT_THROW(Ler("745", c, {h, Trailer()}), SlipConversionError);
  h = Linha(400).Put(1, Header("745")).Put(95, "000000");
  EXPECT_THROW(Ler("745", c, {h, Trailer()}), SlipConversionError);
}

TEST(ReturnConversions, ABadRecordRefusesTheWholeFileNamingItsLineAndPosition) {
  TqbCobranca c;
  Linha ruim = Detalhe("06", "291");
  ruim.Put(153, "00000000ABC00");
  try {
    Ler("291", c, {HeaderComNumero("291"), Detalhe("06", "291"), ruim, Detalhe("06", "291"), Trailer()});
    ADD_FAILURE() << "read";
  } catch (const SlipConversionError& e) {
    // This collection has no NomeArquivo, and the expected message then has no file name after "O
    // retorno".
    EXPECT_STREQ(e.what(), "O retorno foi recusado na linha 3, posição 153: '00000000ABC00' não é um valor numérico "
                           "válido. Nenhum título foi lido.");
  }
  EXPECT_EQ(c.Titulos().Count(), 0);
  // A header whose date does not convert: line 1, position 95.
  std::string h = Linha(400).Put(1, Header("745")).Put(95, "310408");
  try {
    Ler("745", c, {h, Trailer()});
    ADD_FAILURE() << "read";
  } catch (const SlipConversionError& e) {
    EXPECT_STREQ(e.what(), "O retorno foi recusado na linha 1, posição 95: Data inválida: 310408. Nenhum título foi "
                           "lido.");
  }
}

// ---------------------------------------------------------------------------
// Bank 237

TEST(Return237, ConfirmedSettledRejectedAndUnknown) {
  // Five details: confirmed, settled, rejected with reason 17 at 319, rejection 24 with reason 12,
  // and an unknown code 77.
  TqbCobranca c;
  Linha confirmada = Detalhe("02");
  Linha liquidada = Detalhe("06");
  // Leading blanks are accepted in the 280 amount: "       000050" reads as 50 cents of
  // ValorOutrosCreditos.
  liquidada.Put(153, "0000000123456").Put(280, "       000050");
  Linha rejeitada = Detalhe("03");
  rejeitada.Put(319, "17");
  Linha outros = Detalhe("24");
  // Zeros at 296 give bank 237 an empty credit date instead of a refusal.
  outros.Put(319, "12").Put(296, "000000");
  Linha desconhecida = Detalhe("77");
  ASSERT_TRUE(Ler("237", c, {HeaderComNumero("237"), confirmada, liquidada, rejeitada, outros, desconhecida, Trailer()}));
  ASSERT_EQ(c.Titulos().Count(), 5);
  const TqbTitulo& a = c.Titulos().GetTitulo(0);
  EXPECT_EQ(a.TipoOcorrencia, toRetornoRegistroConfirmado);
  EXPECT_EQ(a.DescricaoOcorrenciaOriginal, "02-Entrada Confirmada");
  EXPECT_EQ(a.OcorrenciaOriginal, "02");
  EXPECT_EQ(a.MotivoRejeicaoComando, "");
  EXPECT_EQ(a.Cedente.Nome, "TRANSPORTES RAPIDOS MOTOBOY");
  EXPECT_EQ(a.NossoNumero, "123        ");
  const TqbTitulo& b = c.Titulos().GetTitulo(1);
  EXPECT_EQ(b.TipoOcorrencia, toRetornoLiquidado);
  EXPECT_EQ(b.DescricaoOcorrenciaOriginal, "06-Liquidação  normal");
  EXPECT_EQ(b.ValorDocumento, Currency::FromCents(123456));
  EXPECT_EQ(b.ValorOutrosCreditos, Currency::FromCents(50));
  EXPECT_EQ(b.DataCredito, D(3, 8, 2008));
  const TqbTitulo& d = c.Titulos().GetTitulo(2);
  EXPECT_EQ(d.TipoOcorrencia, toRetornoRegistroRecusado);
  EXPECT_EQ(d.DescricaoOcorrenciaOriginal, "03-Entrada Rejeitada");
  EXPECT_EQ(d.MotivoRejeicaoComando, "17 - Data de vencimento anterior a data de emissão");
  const TqbTitulo& e = c.Titulos().GetTitulo(3);
  // Code 24 carries the text numbered 23, following kTextos237, where the code and the number in
  // its text differ.
  EXPECT_EQ(e.DescricaoOcorrenciaOriginal, "23-Entrada rejeitada por CEP Irregular");
  EXPECT_EQ(e.MotivoRejeicaoComando, "12 - Outros motivos");
  EXPECT_TRUE(e.DataCredito.IsEmpty());
  const TqbTitulo& f = c.Titulos().GetTitulo(4);
  EXPECT_EQ(f.TipoOcorrencia, toRetornoOutrasOcorrencias);
  EXPECT_EQ(f.DescricaoOcorrenciaOriginal, "");
  // The static lookup shows the same offset: code 23 gives the text numbered 22, and blanks give
  // "".
  EXPECT_EQ(TqbBanco237::VerificaOcorrenciaOriginal("23"), "22-Entrada do Título em Cartório");
  EXPECT_EQ(TqbBanco237::VerificaOcorrenciaOriginal("  "), "");
}

// Bank 237 refuses, rather than reads as zero, a blank occurrence code and a blank amount.
TEST(Return237, BlankCodesAndAmountsStopTheReading) {
  TqbCobranca c;
  Linha semCodigo = Detalhe("  ");
  EXPECT_THROW(Ler("237", c, {HeaderComNumero("237"), semCodigo, Trailer()}), SlipConversionError);
  Linha semValor = Detalhe("02");
  semValor.Put(153, "             ");
  EXPECT_THROW(Ler("237", c, {HeaderComNumero("237"), semValor, Trailer()}), SlipConversionError);
}

// ---------------------------------------------------------------------------
// Bank 001

TEST(Return001, OccurrenceAndRejectionTables) {
  // Four details: 01, which is confirmed but has no text; 21, which is settled; 99, which is
  // rejected with reason 67 at 81; and the unknown 77 with 70 at 81.
  TqbCobranca c;
  Linha confirmada = Detalhe("01");
  Linha liquidada = Detalhe("21");
  Linha rejeitada = Detalhe("99");
  rejeitada.Put(81, "67");
  Linha semTexto = Detalhe("77");
  semTexto.Put(81, "70");
  ASSERT_TRUE(Ler("001", c, {HeaderComNumero("001"), confirmada, liquidada, rejeitada, semTexto, Trailer()}));
  ASSERT_EQ(c.Titulos().Count(), 4);
  EXPECT_EQ(c.LayoutArquivo, laCNAB400);
  EXPECT_EQ(c.Titulos().GetTitulo(0).TipoOcorrencia, toRetornoRegistroConfirmado);
  EXPECT_EQ(c.Titulos().GetTitulo(0).DescricaoOcorrenciaOriginal, "");
  EXPECT_EQ(c.Titulos().GetTitulo(1).TipoOcorrencia, toRetornoLiquidado);
  // Bank 001's credit date is expected to equal the occurrence date (15/03/2008), not the
  // 03/08/2008 written at 296-301.
  EXPECT_EQ(c.Titulos().GetTitulo(1).DataCredito, D(15, 3, 2008));
  EXPECT_EQ(c.Titulos().GetTitulo(2).TipoOcorrencia, toRetornoRegistroRecusado);
  // Reason 67 maps to the text numbered 66.
  EXPECT_EQ(c.Titulos().GetTitulo(2).MotivoRejeicaoComando, "66-Título/carne rejeitado");
  EXPECT_EQ(c.Titulos().GetTitulo(3).TipoOcorrencia, toRetornoOutrasOcorrencias);
  EXPECT_EQ(c.Titulos().GetTitulo(3).MotivoRejeicaoComando, "");
  EXPECT_EQ(TqbBanco001::VerificaMotivoRejeicaoComando("22"), "22Quantidade de valor variável inválida");
  EXPECT_EQ(TqbBanco001::VerificaMotivoRejeicaoComando("65"),
            "65-Título com ordem de não protestar-não pode ser encaminhado a cartorio");
  EXPECT_EQ(TqbBanco001::VerificaMotivoRejeicaoComando("99"), "99-Outros motivos");
  EXPECT_EQ(TqbBanco001::VerificaOcorrenciaOriginal("02"), "02-Confirmação de Entrada de Título");
}

// ---------------------------------------------------------------------------
// Banks 291, 320, 353

TEST(Return291, OccurrencesAndRejectionPairs) {
  // Bank 291's ten characters at 299-308 hold five two-character reasons. The raw field is kept in
  // MotivoRejeicaoComando, and the description holds only "14-CEP inválido" for "01  1400  ".
  TqbCobranca c;
  Linha a = Detalhe("02");
  a.Put(299, "01  1400  ");
  Linha b = Detalhe("01");
  b.Put(299, "          ");
  Linha d = Detalhe("99");
  d.Put(299, "49      11");
  ASSERT_TRUE(Ler("291", c, {HeaderComNumero("291"), a, b, d, Trailer()}));
  ASSERT_EQ(c.Titulos().Count(), 3);
  // Code 02 is Baixado under the common kinds, even though its text reads "Entrada Confirmada".
  EXPECT_EQ(c.Titulos().GetTitulo(0).TipoOcorrencia, toRetornoBaixado);
  EXPECT_EQ(c.Titulos().GetTitulo(0).DescricaoOcorrenciaOriginal, "02-Entrada Confirmada");
  EXPECT_EQ(c.Titulos().GetTitulo(0).MotivoRejeicaoComando, "01  1400  ");
  EXPECT_EQ(c.Titulos().GetTitulo(0).DescricaoMotivoRejeicaoComando, "14-CEP inválido");
  EXPECT_EQ(c.Titulos().GetTitulo(1).TipoOcorrencia, toRetornoRegistroConfirmado);
  EXPECT_EQ(c.Titulos().GetTitulo(1).DescricaoOcorrenciaOriginal, "");
  EXPECT_EQ(c.Titulos().GetTitulo(1).DescricaoMotivoRejeicaoComando, "");
  EXPECT_EQ(c.Titulos().GetTitulo(2).TipoOcorrencia, toRetornoRegistroRecusado);
  EXPECT_EQ(c.Titulos().GetTitulo(2).DescricaoMotivoRejeicaoComando, "");
  // Bank 291's credit date is expected to equal its occurrence date.
  EXPECT_EQ(c.Titulos().GetTitulo(2).DataCredito, c.Titulos().GetTitulo(2).DataOcorrencia);
}

// Bank 320 takes its reason from 135. It reads 228 as ValorAbatimento, 241 as ValorDesconto and
// 176 as ValorDespesaCobranca.
TEST(Return320, OwnTextsAndPositions) {
  TqbCobranca c;
  Linha a = Detalhe("07");
  a.Put(135, "12").Put(228, "0000000000100").Put(241, "0000000000200").Put(176, "0000000000300");
  Linha b = Detalhe("03");
  b.Put(135, "09");
  ASSERT_TRUE(Ler("320", c, {HeaderComNumero("320"), a, b, Trailer()}));
  ASSERT_EQ(c.Titulos().Count(), 2);
  const TqbTitulo& t = c.Titulos().GetTitulo(0);
  EXPECT_EQ(t.TipoOcorrencia, toRetornoDadosAlterados);
  EXPECT_EQ(t.DescricaoOcorrenciaOriginal, "07-LIQUIDAÇÃO POR CONTA");
  EXPECT_EQ(t.MotivoRejeicaoComando, "12");
  EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, "12-Ocorrência não cadastrada");
  EXPECT_EQ(t.ValorAbatimento, Currency::FromCents(100));
  EXPECT_EQ(t.ValorDesconto, Currency::FromCents(200));
  EXPECT_EQ(t.ValorDespesaCobranca, Currency::FromCents(300));
  EXPECT_EQ(t.NossoNumero, "00000000");
  EXPECT_EQ(c.Titulos().GetTitulo(1).DescricaoMotivoRejeicaoComando, "");
}

// Bank 353 fills no reason from 299-308, even when they hold codes. Code 04 is AbatimentoCancelado
// but has no text.
TEST(Return353, NoRejectionAndOwnTexts) {
  TqbCobranca c;
  Linha a = Detalhe("01");
  a.Put(299, "0102030405");
  Linha b = Detalhe("04");
  ASSERT_TRUE(Ler("353", c, {HeaderComNumero("353"), a, b, Trailer()}));
  ASSERT_EQ(c.Titulos().Count(), 2);
  EXPECT_EQ(c.Titulos().GetTitulo(0).TipoOcorrencia, toRetornoRegistroConfirmado);
  EXPECT_EQ(c.Titulos().GetTitulo(0).DescricaoOcorrenciaOriginal, "01-TÍTULO NÃO EXISTE");
  EXPECT_EQ(c.Titulos().GetTitulo(0).MotivoRejeicaoComando, "");
  EXPECT_EQ(c.Titulos().GetTitulo(0).DescricaoMotivoRejeicaoComando, "");
  EXPECT_EQ(c.Titulos().GetTitulo(1).TipoOcorrencia, toRetornoAbatimentoCancelado);
  EXPECT_EQ(c.Titulos().GetTitulo(1).DescricaoOcorrenciaOriginal, "");
}

// ---------------------------------------------------------------------------
// Bank 341

TEST(Return341, OccurrencesRejectionsSpeciesAndCreditDate) {
  // Bank 341 takes its reason at 378, the species at 174 and the credit date at 296-301. Species
  // "01" reads as duplicata mercantil, while blanks or "10" read as edOutros. A blank or all-zero
  // credit date leaves DataCredito empty.
  TqbCobranca c;
  Linha a = Detalhe("02");
  a.Put(378, "03  1900").Put(174, "01").Put(296, "150307");
  Linha b = Detalhe("07");
  b.Put(174, "  ").Put(296, "      ");
  Linha d = Detalhe("06");
  d.Put(174, "10").Put(296, "000000").Put(325, "PADARIA PAO QUENTE");
  ASSERT_TRUE(Ler("341", c, {HeaderComNumero("341"), a, b, d, Trailer()}));
  ASSERT_EQ(c.Titulos().Count(), 3);
  const TqbTitulo& t = c.Titulos().GetTitulo(0);
  EXPECT_EQ(t.TipoOcorrencia, toRetornoRegistroConfirmado);
  EXPECT_EQ(t.DescricaoOcorrenciaOriginal, "02-ENTRADA CONFIRMADA");
  EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, "OCORRÊNCIA - OCORRÊNCIA INVÁLIDA");
  EXPECT_EQ(t.EspecieDocumento, edDuplicataMercantil);
  EXPECT_EQ(t.DataCredito, D(15, 3, 2007));
  EXPECT_EQ(t.Sacado.TipoInscricao, tiOutro);
  EXPECT_EQ(c.Titulos().GetTitulo(1).TipoOcorrencia, toRetornoOutrasOcorrencias);
  EXPECT_EQ(c.Titulos().GetTitulo(1).DescricaoOcorrenciaOriginal, "");
  EXPECT_EQ(c.Titulos().GetTitulo(1).EspecieDocumento, edOutros);
  EXPECT_TRUE(c.Titulos().GetTitulo(1).DataCredito.IsEmpty());
  EXPECT_EQ(c.Titulos().GetTitulo(2).EspecieDocumento, edOutros);
  EXPECT_TRUE(c.Titulos().GetTitulo(2).DataCredito.IsEmpty());
  // The payer's name keeps its trailing blanks, 30 characters from 325.
  EXPECT_EQ(c.Titulos().GetTitulo(2).Sacado.Nome, "PADARIA PAO QUENTE            ");
  EXPECT_EQ(TqbBanco341::VerificaMotivoRejeicaoComando("11      "), "CEP\t- CEP NÃO NUMÉRICO");
}

// ---------------------------------------------------------------------------
// Banks 745, 394, 409, 422

TEST(Return745, RejectionTextsAreAppended) {
  // Bank 745 reads two-character reasons from 302. Each known code's text is appended with its own
  // trailing blank, and "00" gives an empty description.
  TqbCobranca c;
  Linha a = Detalhe("02");
  a.Put(302, "1622                ");
  Linha b = Detalhe("01");
  b.Put(302, "00                  ");
  ASSERT_TRUE(Ler("745", c, {Header("745"), a, b, Trailer()}));
  ASSERT_EQ(c.Titulos().Count(), 2);
  EXPECT_EQ(c.Titulos().GetTitulo(0).TipoOcorrencia, toRetornoBaixado);
  EXPECT_EQ(c.Titulos().GetTitulo(0).DescricaoOcorrenciaOriginal, "02-ENTRADA CONFIRMADA");
  EXPECT_EQ(c.Titulos().GetTitulo(0).DescricaoMotivoRejeicaoComando,
            "16-Id.registro de dados diferente de 1 (pos 1) 22-Número bancário inválido (pos 63) ");
  EXPECT_EQ(c.Titulos().GetTitulo(1).TipoOcorrencia, toRetornoRegistroConfirmado);
  EXPECT_EQ(c.Titulos().GetTitulo(1).DescricaoMotivoRejeicaoComando, "");
}

// Code 50 gets the text numbered 48 (see kTextos394), and its kind is "any other". The 50 blank
// characters of the reason field are kept raw, both as the code and as its description.
TEST(Return394, RawRejectionAndRenumberedTexts) {
  TqbCobranca c;
  Linha a = Detalhe("50");
  ASSERT_TRUE(Ler("394", c, {HeaderComNumero("394"), a, Trailer()}));
  ASSERT_EQ(c.Titulos().Count(), 1);
  EXPECT_EQ(c.Titulos().GetTitulo(0).DescricaoOcorrenciaOriginal, "48-Pedido de baixa rejeitado");
  EXPECT_EQ(c.Titulos().GetTitulo(0).TipoOcorrencia, toRetornoOutrasOcorrencias);
  EXPECT_EQ(c.Titulos().GetTitulo(0).MotivoRejeicaoComando, std::string(50, ' '));
  EXPECT_EQ(c.Titulos().GetTitulo(0).DescricaoMotivoRejeicaoComando, std::string(50, ' '));
  EXPECT_EQ(TqbBanco394::VerificaOcorrenciaOriginal("47"), "");
}

// Bank 409 reads no amount at 215, so ValorIOF stays zero. The agency comes from 18-21 and the
// account from 22-27.
TEST(Return409, OneRejectionCodeAndNoIOF) {
  TqbCobranca c;
  Linha a = Detalhe("03");
  a.Put(380, "16").Put(215, "0000000000999").Put(18, "1234567890 ");
  ASSERT_TRUE(Ler("409", c, {HeaderComNumero("409"), a, Trailer()}));
  const TqbTitulo& t = c.Titulos().GetTitulo(0);
  EXPECT_EQ(t.DescricaoOcorrenciaOriginal, "03-ENTRADA REJEITADA");
  EXPECT_EQ(t.MotivoRejeicaoComando, "16");
  EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, "16-Data de vencimento inválida");
  EXPECT_TRUE(t.ValorIOF.IsZero());
  EXPECT_EQ(t.Cedente.ContaBancaria.CodigoAgencia, "1234");
  EXPECT_EQ(t.Cedente.ContaBancaria.NumeroConta, "567890");
}

// Bank 422 reads a three-digit reason at 105. Without one, the raw three blanks are kept, and the
// description stays empty.
TEST(Return422, ThreeDigitRejection) {
  TqbCobranca c;
  Linha a = Detalhe("03");
  a.Put(105, "050");
  Linha b = Detalhe("02");
  ASSERT_TRUE(Ler("422", c, {HeaderComNumero("422"), a, b, Trailer()}));
  EXPECT_EQ(c.Titulos().GetTitulo(0).DescricaoMotivoRejeicaoComando,
            "050-ABATIMENTO COM VALOR PARA OPERAÇÃO \"01\"  (Entrada de Título)");
  EXPECT_EQ(c.Titulos().GetTitulo(1).MotivoRejeicaoComando, "   ");
  EXPECT_EQ(c.Titulos().GetTitulo(1).DescricaoMotivoRejeicaoComando, "");
  EXPECT_EQ(c.Titulos().GetTitulo(1).DescricaoOcorrenciaOriginal, "02-ENTRADA CONFIRMADA");
}

// ---------------------------------------------------------------------------
// Banks 021, 275, 389, 479: no occurrence texts

TEST(ReturnWithoutOccurrences, FieldsAndZeroDates) {
  {
    // Bank 021 leaves TipoOcorrencia at toRemessaRegistrar, OcorrenciaOriginal empty and
    // LayoutArquivo as it was set. It takes both the assignor code and the account from 18-28.
    TqbCobranca c;
    c.LayoutArquivo = laOutro;
    ASSERT_TRUE(Ler("021", c, {HeaderComNumero("021"), Detalhe("06"), Trailer()}));
    const TqbTitulo& t = c.Titulos().GetTitulo(0);
    EXPECT_EQ(t.TipoOcorrencia, toRemessaRegistrar);
    EXPECT_EQ(t.OcorrenciaOriginal, "");
    EXPECT_EQ(t.Cedente.CodigoCedente, "00010000123");
    EXPECT_EQ(t.Cedente.ContaBancaria.NumeroConta, "00010000123");
    EXPECT_EQ(c.LayoutArquivo, laOutro);
  }
  {
    // For bank 275 an all-zero credit date at 296 refuses the whole file, including the good
    // detail before it. A valid date reads from 296-301.
    TqbCobranca c;
    Linha sem = Detalhe("06");
    sem.Put(296, "000000");
    EXPECT_THROW(Ler("275", c, {HeaderComNumero("275"), Detalhe("06"), sem, Trailer()}), SlipConversionError);
    EXPECT_EQ(c.Titulos().Count(), 0);
    ASSERT_TRUE(Ler("275", c, {HeaderComNumero("275"), Detalhe("06"), Trailer()}));
    EXPECT_EQ(c.Titulos().GetTitulo(0).DataCredito, D(3, 8, 2008));
    // SeuNumero keeps 25 characters from 38, trailing blanks included.
    EXPECT_EQ(c.Titulos().GetTitulo(0).SeuNumero, "SEU NUMERO 1             ");
  }
  {
    TqbCobranca c;
    ASSERT_TRUE(Ler("389", c, {HeaderComNumero("389"), Detalhe("02"), Trailer()}));
    // Positions 29-30 of the detail hold "45" and 31-37 are blank, which is what the expected
    // nine-character code holds.
    EXPECT_EQ(c.Titulos().GetTitulo(0).Cedente.CodigoCedente, "45       ");
  }
  {
    TqbCobranca c;
    Linha a = Detalhe("90");
    // The name at 292-309 overwrites the 294-301 dates. Bank 479's credit date at 286-291 stays
    // 17/03/2008.
    a.Put(292, "PADARIA PAO QUENTE");
    Linha b = Detalhe("01");
    b.Put(286, "000000");
    // A zero credit date at 286 makes bank 479 refuse the file; without that line, code 90 reads
    // as Baixado.
    EXPECT_THROW(Ler("479", c, {HeaderComNumero("479"), a, b, Trailer()}), SlipConversionError);
    EXPECT_EQ(c.Titulos().Count(), 0);
    ASSERT_TRUE(Ler("479", c, {HeaderComNumero("479"), a, Trailer()}));
    ASSERT_EQ(c.Titulos().Count(), 1);
    EXPECT_EQ(c.Titulos().GetTitulo(0).TipoOcorrencia, toRetornoBaixado);
    EXPECT_EQ(c.Titulos().GetTitulo(0).DataCredito, D(17, 3, 2008));
  }
}


// ---------------------------------------------------------------------------
// Every occurrence code of every reader, as the bank's tables give it: the
// kind (TipoOcorrencia) of each code listed, the text of each code the text
// table lists, and for one code in neither table the kind of "any other"
// and an empty text.

using Tipos = std::vector<std::pair<std::vector<int>, TTipoOcorrencia>>;
using Textos = std::map<int, std::string>;

// The kinds that banks 001, 291, 320, 353, 394, 409, 422 and 745 share.
const Tipos kTiposComuns = {
    {{1}, toRetornoRegistroConfirmado},
    {{2, 23, 24}, toRetornoBaixado},
    {{3}, toRetornoAbatimentoConcedido},
    {{4}, toRetornoAbatimentoCancelado},
    {{5}, toRetornoVencimentoAlterado},
    {{6, 7, 8, 9, 10, 11, 12, 30}, toRetornoDadosAlterados},
    {{20}, toRetornoTituloEmSer},
    {{21, 22}, toRetornoLiquidado},
    {{25}, toRetornoProtestado},
    {{26}, toRetornoEncaminhadoACartorio},
    {{27}, toRetornoProtestoSustado},
    {{28, 29}, toRetornoProtestoOuSustacaoEstornado},
    {{31, 32}, toRetornoDebitoTarifas},
    {{33}, toRetornoBaixaOuLiquidacaoEstornada},
    {{99}, toRetornoRegistroRecusado},
};
// Bank 237's kinds. Codes 3, 24 and 99 are rejections, and they make the reader read the reason at
// 319.
const Tipos kTipos237 = {
    {{2}, toRetornoRegistroConfirmado},
    {{3, 24, 99}, toRetornoRegistroRecusado},
    {{6}, toRetornoLiquidado},
    {{9, 10}, toRetornoBaixado},
    {{11}, toRetornoTituloEmSer},
    {{12}, toRetornoAbatimentoConcedido},
    {{13}, toRetornoAbatimentoCancelado},
    {{14}, toRetornoVencimentoAlterado},
    {{15}, toRetornoLiquidadoEmCartorio},
    {{17}, toRetornoLiquidadoSemRegistro},
    {{18}, toRetornoAcertoDepositaria},
    {{19}, toRetornoRecebimentoInstrucaoProtestar},
    {{20}, toRetornoRecebimentoInstrucaoSustarProtesto},
    {{21}, toRetornoDadosAlterados},
    {{23}, toRetornoEncaminhadoACartorio},
    {{27, 30, 32}, toRetornoComandoRecusado},
    {{28}, toRetornoDebitoTarifas},
    {{33}, toRetornoRecebimentoInstrucaoAlterarDados},
    {{34}, toRetornoRetiradoDeCartorio},
    {{35, 68, 69}, toRetornoOutrasOcorrencias},
};
// Codes 23 and 24 carry texts numbered 22 and 23, so the text's number is not always the code.
const Textos kTextos237 = {
    {2, "02-Entrada Confirmada"},
    {3, "03-Entrada Rejeitada"},
    {6, "06-Liquidação  normal"},
    {9, "09-Baixado Automaticamente via Arquivo"},
    {10, "10-Baixado conforme instruções da Agência"},
    {11, "11-Em Ser - Arquivo de Títulos pendentes"},
    {12, "12-Abatimento Concedido"},
    {13, "13-Abatimento Cancelado"},
    {14, "14-Vencimento Alterado"},
    {15, "15-Liquidação em Cartório"},
    {17, "17-Liquidação após baixa ou Título não registrado"},
    {18, "18-Acerto de Depositária"},
    {19, "19-Confirmação Recebimento Instrução de Protesto"},
    {20, "20-Confirmação Recebimento Instrução Sustação de Protesto"},
    {21, "21-Acerto do Controle do Participante"},
    {23, "22-Entrada do Título em Cartório"},
    {24, "23-Entrada rejeitada por CEP Irregular"},
    {27, "27-Baixa Rejeitada"},
    {28, "28-Débito de tarifas/custas"},
    {30, "30-Alteração de Outros Dados Rejeitados"},
    {32, "32-Instrução Rejeitada"},
    {33, "33-Confirmação Pedido Alteração Outros Dados"},
    {34, "34-Retirado de Cartório e Manutenção Carteira"},
    {35, "35-Desagendamento do débito automático"},
    {68, "68-Acerto dos dados do rateio de Crédito"},
    {69, "69-Cancelamento dos dados do rateio"},
};
// Bank 001 has no text for code 1, which ReturnWithoutOccurrences-style checks in Return001 rely
// on.
const Textos kTextos001 = {
    {2, "02-Confirmação de Entrada de Título"},
    {3, "03-Comando recusado"},
    {5, "05-Liquidado sem registro"},
    {6, "06-Liquidação Normal"},
    {7, "07-Liquidação por Conta"},
    {8, "08-Liquidação por Saldo"},
    {9, "09-Baixa de Título"},
    {10, "10-Baixa Solicitada"},
    {11, "11-Titulos em Ser"},
    {12, "12-Abatimento Concedido"},
    {13, "13-Abatimento Cancelado"},
    {14, "14-Alteração de Vencimento do Titulo"},
    {15, "15-Liquidação em Cartório"},
    {19, "19-Confirmação de recebimento de instruções para protesto"},
    {20, "20-Débito em Conta"},
    {21, "21-Alteração do Nome do Sacado"},
    {22, "22-Alteração do Endereço do Sacado"},
    {23, "23-Indicação de encaminhamento a cartório"},
    {24, "24-Sustar Protesto"},
    {25, "25-Dispensar Juros"},
    {28, "28-Manutenção de titulo vencido"},
    {72, "72-Alteração de tipo de cobrança"},
    {96, "96-Despesas de Protesto"},
    {97, "97-Despesas de Sustação de Protesto"},
    {98, "98-Débito de Custas Antecipadas"},
};
const Textos kTextos291 = {
    {2, "02-Entrada Confirmada"},
    {3, "03-Entrada Rejeitada"},
    {6, "06-Liquidação Normal"},
    {8, "08-Liquidação em Cartório"},
    {9, "09-Baixado Automaticamente (Condição de cadastro)"},
    {10, "10-Baixado conf. Instrução"},
    {11, "11-Títulos em Ser (posição mensal da carteira)"},
    {12, "12-Abatimento concedido"},
    {13, "13-Abatimento cancelado"},
    {14, "14-Vencimento alterado"},
    {15, "15-Protesto confirmado"},
    {20, "20-Sustação de protesto confirmada"},
    {28, "28-Debito de Custas Cartorárias"},
    {30, "30-Alteração de outros dados rejeitados"},
    {33, "33-Confirmação de Pedido de Alteração de  outros dados"},
    {52, "52-Pedido de baixa rejeitado"},
    {54, "54-Instrução de abatimento rejeitada"},
    {55, "55-Cancelamento de abatimento rejeitado"},
    {56, "56-Alteração de vencimento rejeitada"},
    {59, "59-Protesto rejeitado"},
    {68, "68-Sustação de protesto rejeitado"},
    {69, "69-Instrução em processamento"},
    {90, "90-Transferência de Carteira"},
    {91, "91-Título Protestado"},
};
const Textos kTextos320 = {
    {2, "02-ENTRADA CONFIRMADA"},
    {3, "03-ENTRADA REJEITADA"},
    {4, "04-TRANSFERÊNCIA DE CARTEIRA - ENTRADA"},
    {5, "05-TRANSFERÊNCIA DE CARTEIRA - BAIXA"},
    {6, "06-LIQUIDAÇÃO NORMAL"},
    {7, "07-LIQUIDAÇÃO POR CONTA"},
    {8, "08-LIQUIDAÇÃO POR SALDO"},
    {9, "09-BAIXADO AUTOMATICAMENTE"},
    {10, "10-BAIXADO CONFORME INSTRUÇÕES"},
    {11, "11-EM SER (POSIÇÃO EM ABERTO)"},
    {12, "12-ABATIMENTO CONCEDIDO"},
    {13, "13-ABATIMENTO CANCELADO"},
    {14, "14-VENCIMENTO ALTERADO"},
    {15, "15-LIQUIDAÇÃO EM CARTÓRIO"},
    {16, "16-DEVOLUÇÃO DO CARTÓRIO"},
    {17, "17-CONFIRMAÇÃO ENVIO P/ CARTÓRIO"},
    {18, "18-TÍTULO NÃO PROCESSADO"},
    {19, "19-BAIXA POR CRÉDITO MANUAL"},
};
const Textos kTextos353 = {
    {1, "01-TÍTULO NÃO EXISTE"},
    {2, "02-ENTRADA TÍT. CONFIRMADA"},
    {3, "03-ENTRADA TÍT. REJEITADA"},
    {6, "06-LIQUIDAÇÃO"},
    {7, "07-LIQUIDAÇÃO POR CONTA"},
    {8, "08-LIQUIDAÇÃO POR SALDO"},
    {9, "09-BAIXA AUTOMÁTICA"},
    {10, "10-TÍT. BAIX. CONF. INSTRUÇÃO"},
    {11, "11-EM SER"},
    {12, "12-ABATIMENTO CONCEDIDO"},
    {13, "13-ABATIMENTO CANCELADO"},
    {14, "14-PRORROGAÇÃO DE VENCIMENTO"},
    {15, "15-CONFIRMAÇÃO DE PROTESTO"},
    {16, "16-TÍT. JÁ BAIXADO/LIQUIDADO"},
    {17, "17-LIQUIDADO EM CARTÓRIO"},
};
const Tipos kTipos341 = {
    {{2}, toRetornoRegistroConfirmado},
    {{3}, toRetornoRegistroRecusado},
    {{6, 8}, toRetornoLiquidado},
    {{9}, toRetornoBaixado},
    {{11}, toRetornoTituloEmSer},
    {{12}, toRetornoAbatimentoConcedido},
    {{13}, toRetornoAbatimentoCancelado},
    {{14}, toRetornoVencimentoAlterado},
    {{16, 17}, toRetornoComandoRecusado},
    {{19}, toRetornoRecebimentoInstrucaoProtestar},
    {{20}, toRetornoRecebimentoInstrucaoSustarProtesto},
    {{23}, toRetornoEncaminhadoACartorio},
    {{26, 27, 28, 29, 30, 33, 36, 37, 38, 39, 40, 41, 42, 43, 44, 48, 51, 52, 53, 54, 55, 56}, toRetornoDebitoTarifas},
    {{32}, toRetornoProtestado},
    {{34, 45}, toRetornoDespesasProtesto},
    {{35, 46}, toRetornoDespesasSustacaoProtesto},
};
const Textos kTextos341 = {
    {2, "02-ENTRADA CONFIRMADA"},
    {3, "03-ENTRADA REJEITADA (NOTA 20 - TABELA 1)"},
    {4, "04-ALTERAÇÃO DE DADOS - NOVA ENTRADA"},
    {5, "05-ALTERAÇÃO DE DADOS - BAIXA"},
    {6, "06-LIQUIDAÇÃO NORMAL"},
    {8, "08-LIQUIDAÇÃO EM CARTÓRIO"},
    {9, "09-BAIXA SIMPLES"},
    {10, "10-BAIXA POR TER SIDO LIQUIDADO"},
    {11, "11-EM SER (SÓ NO RETORNO MENSAL)"},
    {12, "12-ABATIMENTO CONCEDIDO"},
    {13, "13-ABATIMENTO CANCELADO"},
    {14, "14-VENCIMENTO ALTERADO"},
    {15, "15-BAIXAS REJEITADAS (NOTA 20 - TABELA 4)"},
    {16, "16-INSTRUÇÕES REJEITADAS (NOTA 20 - TABELA 3)"},
    {17, "17-ALTERAÇÃO DE DADOS REJEITADOS (NOTA 20 - TABELA 2)"},
    {18, "18-COBRANÇA CONTRATUAL - ABATIMENTO E BAIXA BLOQUEADOS(NOTA 20 - TABELA 5)"},
    {19, "19-CONFIRMA RECEBIMENTO DE INSTRUÇÃO DE PROTESTO"},
    {20, "20-CONFIRMA RECEBIMENTO DE INSTRUÇÃO DE SUSTAÇÃO DE PROTESTO /TARIFA"},
    {21, "21-CONFIRMA RECEBIMENTO DE INSTRUÇÃO DE NÃO PROTESTAR"},
    {23, "23-PROTESTO ENVIADO A CARTÓRIO/TARIFA"},
    {24, "24-INSTRUÇÃO DE PROTESTO REJEITADA / SUSTADA / PENDENTE (NOTA 20 - TABELA 7)"},
    {25, "25-ALEGAÇÕES DO SACADO (NOTA 20 - TABELA 6)"},
    {26, "26-TARIFA DE AVISO DE COBRANÇA"},
    {27, "27-TARIFA DE EXTRATO POSIÇÃO (B40X)"},
    {28, "28-TARIFA DE RELAÇÃO DAS LIQUIDAÇÕES"},
    {29, "29-TARIFA DE MANUTENÇÃO DE TÍTULOS VENCIDOS"},
    {30, "30-DÉBITO MENSAL DE TARIFAS (PARA ENTRADAS E BAIXAS)"},
    {32, "32-BAIXA POR TER SIDO PROTESTADO"},
    {33, "33-CUSTAS DE PROTESTO"},
    {34, "34-CUSTAS DE SUSTAÇÃO"},
    {35, "35-CUSTAS DE CARTÓRIO DISTRIBUIDOR"},
    {36, "36-CUSTAS DE EDITAL"},
    {37, "37-TARIFA DE EMISSÃO DE BLOQUETO/TARIFA DE ENVIO DE DUPLICATA"},
    {38, "38-TARIFA DE INSTRUÇÃO"},
    {39, "39-TARIFA DE OCORRÊNCIAS"},
    {40, "40-TARIFA MENSAL DE EMISSÃO DE BLOQUETO/TARIFA MENSAL DE ENVIO DE DUPLICATA"},
    {41, "41-DÉBITO MENSAL DE TARIFAS - EXTRATO DE POSIÇÃO (B4EP/B4OX)"},
    {42, "42-DÉBITO MENSAL DE TARIFAS - OUTRAS INSTRUÇÕES"},
    {43, "43-DÉBITO MENSAL DE TARIFAS - MANUTENÇÃO DE TÍTULOS VENCIDOS"},
    {44, "44-DÉBITO MENSAL DE TARIFAS - OUTRAS OCORRÊNCIAS"},
    {45, "45-DÉBITO MENSAL DE TARIFAS - PROTESTO"},
    {46, "46-DÉBITO MENSAL DE TARIFAS - SUSTAÇÃO DE PROTESTO"},
    {47, "47-BAIXA COM TRANSFERÊNCIA PARA DESCONTO"},
    {48, "48-CUSTAS DE SUSTAÇÃO JUDICIAL"},
    {51, "51-TARIFA MENSAL REF A ENTRADAS BANCOS CORRESPONDENTES NA CARTEIRA"},
    {52, "52-TARIFA MENSAL BAIXAS NA CARTEIRA"},
    {53, "53-TARIFA MENSAL BAIXAS EM BANCOS CORRESPONDENTES NA CARTEIRA"},
    {54, "54-TARIFA MENSAL  DE LIQUIDAÇÕES NA CARTEIRA"},
    {55, "55-TARIFA MENSAL DE LIQUIDAÇÕES EM BANCOS CORRESPONDENTES NA CARTEIRA"},
    {56, "56-CUSTAS DE IRREGULARIDADE"},
    {57, "57-INSTRUÇÃO CANCELADA(NOTA 20 - TABELA 8)"},
};
const Textos kTextos745 = {
    {2, "02-ENTRADA CONFIRMADA"},
    {3, "03-TRANSAÇÃO REJEITADA"},
    {6, "06-LIQUIDAÇÃO/PAGAMENTO"},
    {10, "10-BAIXA"},
    {11, "11-Em Ser (a vencer)"},
    {12, "12-ABATIMENTO CONCEDIDO"},
    {14, "14-VENCIMENTO ALTERADO"},
    {15, "15-PAGO EM CARTÓRIO"},
    {23, "23-TÍTULO ENVIADO A CARTÓRIO"},
    {34, "34-TÍTULO RETIRADO DE CARTÓRIO"},
    {51, "51-CUSTO DE DISTRIBUIÇÃO"},
    {52, "52-CUSTO DE PROTESTO"},
    {53, "53-CUSTO DE SUSTAÇÃO"},
};
// From code 49 the number printed in the text falls behind the code: 49 gives "47-", 86 gives
// "55-" and 99 gives "59-".
const Textos kTextos394 = {
    {2, "02-Entrada confirmada"},
    {3, "03-Transação rejeitada"},
    {4, "04-Transf. de carteira (entrada)"},
    {5, "05-Transf. de carteira (Baixa)"},
    {6, "06-Liquidação normal"},
    {7, "07-Liquidação por conta"},
    {8, "08-Liquidação por saldo"},
    {9, "09-Baixa automática"},
    {10, "10-Baixa por instrução"},
    {11, "11-Em ser"},
    {12, "12-Abatimento concedido"},
    {13, "13-Abatimento cancelado"},
    {14, "14-Vencimento alterado"},
    {15, "15-Liquidação em cartório"},
    {16, "16-Liquidação por compensação"},
    {17, "17-Outras liquidações"},
    {18, "18-Juros dispensados"},
    {19, "19-Tarifas bancárias"},
    {20, "20-Outras baixas"},
    {21, "21-Liquidação - baixado / devolvido"},
    {22, "22-Entrada por transferência"},
    {23, "23-Campo especial alterado"},
    {24, "24-Confirmação recebimento instrução não protestar"},
    {25, "25-Enviado para cartório"},
    {26, "26-Protesto sustado"},
    {27, "27-Protesto não sustado"},
    {28, "28-Protesto devolvido para cartório"},
    {29, "29-Débito custas cartoriais"},
    {30, "30-Baixa por transferência"},
    {31, "31-Entrada de sustação de protesto"},
    {32, "32-Instrução de protesto acatada"},
    {33, "33-Entrada de pedido de protesto"},
    {34, "34-Emissão de carta de protesto"},
    {35, "35-Cancelamento de protesto"},
    {36, "36-Confirmação de recebimento de instrução protestar"},
    {37, "37-Confirmação de recebimento de instrução sustar protesto e baixar o título"},
    {38, "38-Confirmação de recebimento de instrução sustar protesto"},
    {39, "39-Desconto concedido"},
    {40, "40-Desconto cancelado"},
    {41, "41-Protesto efetivado"},
    {42, "42-Liquidação parcial"},
    {43, "43-Outras tarifas"},
    {44, "44-Pagamento de título protestado"},
    {45, "45-Baixa por liquidação"},
    {46, "46-Baixa por ter sido protestado"},
    {49, "47-Pedido de baixa acatado"},
    {50, "48-Pedido de baixa rejeitado"},
    {51, "49-Pedido de alteração rejeitado"},
    {52, "50-Pedido de alteração acatada"},
    {53, "51-Prazo de devolução alterado"},
    {54, "52-Alteração com reemissão de bloquete confirmada"},
    {55, "53-Alteração da opção de protesto para devolução confirmada"},
    {56, "54-Alteração da opção de devolução para protesto confirmada"},
    {86, "55-Pagamento"},
    {87, "56-Cobrança parcial"},
    {88, "57-Pagamento após a baixa"},
    {98, "58-Amortizações"},
    {99, "59-Outros"},
};
const Textos kTextos409 = {
    {2, "02-ENTRADA CONFIRMADA"},
    {3, "03-ENTRADA REJEITADA"},
    {6, "06-LIQUIDAÇÃO NORMAL"},
    {7, "07-LIQUIDAÇÃO POR CONTA"},
    {8, "08-LIQUIDAÇÃO POR SALDO"},
    {9, "09-BAIXADO AUTOMATICAMENTE"},
    {10, "10-BAIXADO CONFORME INSTRUÇÃO"},
    {12, "12-ABATIMENTO CONCEDIDO"},
    {14, "14-VENCIMENTO ALTERADO"},
    {16, "16-SEU NUMERO ALTERADO"},
    {18, "18-DESPESA DE PROTESTO EFETIVADO"},
    {19, "19-DESPESA DE SUSTAÇÃO DE TÍTULO"},
    {20, "20-DESPESA COM ENTRADA EM CARTÓRIO"},
    {21, "21-SOLICITAÇÃO DE SUSTAÇÃO CONFIRMADA"},
    {22, "22-ENTRADA POR TRANSFERÊNCIA"},
    {23, "23-EMISSÇO DE CARTA DE PROTESTO"},
    {30, "30-BAIXA POR TRANSFERÉNCIA"},
    {31, "31-SUSTAÇÃO EFETIVADA"},
    {33, "33-PEDIDO DE PROTESTO CONFIRMADO"},
    {34, "34-INÍCIO DO PROCESSO DE PROTESTO"},
    {35, "35-TARIFA DE SUSTAÇÃO DE PROTESTO"},
    {36, "36-TARIFA DE PROTESTO"},
    {37, "37-TARIFA DE PERMANÊNCIA EM CARTEIRA"},
    {38, "38-TARIFA DE REAPRESENTAÇÃO"},
    {39, "39-TARIFA DE GARANTIA DE CRÉDITO"},
    {41, "41-ENTRADA EM CARTÓRIO CONFIRMADA"},
    {45, "45-DÉBITO DE TARIFA ACUMULADA"},
    {77, "77-INSTRUÇÃO REJEITADA"},
    {86, "86-PAGAMENTO INFORMATIVO"},
    {87, "87-PAGAMENTO PARCIAL INFORMATIVO"},
    {88, "88-PAGAMENTO APÓS BAIXA INFORMATIVO"},
    {89, "89-TÍTULO PAGO EM CARTÓRIO INFORMATIVO"},
    {98, "98-PAGAMENTO APÓS BAIXA"},
    {99, "99-PAGAMENTO EM CARTÓRIO"},
};
const Textos kTextos422 = {
    {2, "02-ENTRADA CONFIRMADA"},
    {3, "03-ENTRADA REJEITADA"},
    {4, "04-TRANSFERÊNCIA DE CARTEIRA (ENTRADA)"},
    {5, "05-TRANSFERÊNCIA DE CARTEIRA (BAIXA)"},
    {6, "06-LIQUIDAÇÃO NORMAL"},
    {7, "07-LIQUIDAÇÃO PARCIAL"},
    {9, "09-BAIXADO AUTOMATICAMENTE"},
    {10, "10-BAIXADO CONFORME INSTRUÇÕES"},
    {11, "11-TÍTULOS EM SER (PARA ARQUIVO MENSAL)"},
    {12, "12-ABATIMENTO CONCEDIDO"},
    {13, "13-ABATIMENTO CANCELADO"},
    {14, "14-VENCIMENTO ALTERADO"},
    {15, "15-LIQUIDAÇÃO EM CARTÓRIO"},
    {16, "16-BAIXADO POR ENTREGA FRANCO DE PAGAMENTO"},
    {19, "19-CONFIRMAÇÃO DE INSTRUÇÃO DE PROTESTO"},
    {20, "20-CONFIRMAÇÃO DE SUSTAR PROTESTO"},
    {21, "21-TRANSFERÊNCIA DE CEDENTE"},
    {23, "23-TÍTULO ENVIADO A CARTÓRIO"},
    {40, "40-BAIXA DE TÍTULO PROTESTADO"},
    {41, "41-LIQUIDAÇÃO DE TÍTULO BAIXADO"},
    {42, "42-TÍTULO RETIRADO DO CARTÓRIO"},
    {43, "43-DESPESA DE CARTÓRIO"},
    {51, "51-VALOR DO TÍTULO ALTERADO"},
};
// Bank 479's kinds. The reader keeps no code, so only TipoOcorrencia is checked against this
// table.
const Tipos kTipos479 = {
    {{2}, toRetornoRegistroConfirmado},
    {{3}, toRetornoRegistroRecusado},
    {{6}, toRetornoLiquidado},
    {{9, 90}, toRetornoBaixado},
    {{10, 14, 16, 18, 20, 21, 23, 26, 28, 30, 32}, toRetornoComandoRecusado},
    {{11}, toRetornoTituloEmSer},
    {{13}, toRetornoVencimentoAlterado},
    {{15}, toRetornoProtestado},
    {{17}, toRetornoAbatimentoConcedido},
    {{19}, toRetornoProtestoSustado},
    {{22}, toRetornoAbatimentoCancelado},
    {{24}, toRetornoLiquidadoEmCartorio},
    {{25}, toRetornoDadosAlterados},
    {{29}, toRetornoLiquidadoParcialmente},
    {{31}, toRetornoJurosDispensados},
    {{33}, toRetornoEncaminhadoACartorio},
    {{36}, toRetornoDespesasProtesto},
    {{91}, toRetornoBaixaSolicitada},
    {{92}, toRetornoBaixaPorProtesto},
};
// Bank 104's CNAB400 kinds. It has no text table, and code 99 makes the reader take the
// three-character reason at 80.
const Tipos kTipos104_400 = {
    {{1}, toRetornoRegistroConfirmado},
    {{2}, toRetornoBaixado},
    {{3}, toRetornoAbatimentoConcedido},
    {{4}, toRetornoAbatimentoCancelado},
    {{5}, toRetornoVencimentoAlterado},
    {{6, 7, 8, 9, 10, 11, 12, 30}, toRetornoDadosAlterados},
    {{20}, toRetornoTituloEmSer},
    {{21}, toRetornoLiquidado},
    {{22}, toRetornoLiquidadoEmCartorio},
    {{23}, toRetornoBaixadoPorDevolucao},
    {{24}, toRetornoBaixadoFrancoPagamento},
    {{25}, toRetornoBaixaPorProtesto},
    {{26}, toRetornoEncaminhadoACartorio},
    {{27}, toRetornoProtestoSustado},
    {{28, 29}, toRetornoProtestoOuSustacaoEstornado},
    {{31}, toRetornoManutencaoTituloVencido},
    {{32}, toRetornoDebitoTarifas},
    {{33}, toRetornoBaixaOuLiquidacaoEstornada},
    {{99}, toRetornoRegistroRecusado},
};
const Tipos kTipos104_240 = {
    {{2}, toRetornoRegistroConfirmado},
    {{3, 30}, toRetornoRegistroRecusado},
    {{6, 17}, toRetornoLiquidado},
    {{9}, toRetornoBaixado},
    {{12}, toRetornoRecebimentoInstrucaoConcederAbatimento},
    {{13}, toRetornoRecebimentoInstrucaoCancelarAbatimento},
    {{14}, toRetornoRecebimentoInstrucaoAlterarVencimento},
    {{19}, toRetornoRecebimentoInstrucaoProtestar},
    {{20}, toRetornoRecebimentoInstrucaoSustarProtesto},
    {{23}, toRetornoEncaminhadoACartorio},
    {{24}, toRetornoRetiradoDeCartorio},
    {{25}, toRetornoProtestado},
    {{26}, toRetornoComandoRecusado},
    {{27}, toRetornoRecebimentoInstrucaoAlterarDados},
    {{28}, toRetornoDebitoTarifas},
    {{36}, toRetornoRecebimentoInstrucaoConcederDesconto},
    {{37}, toRetornoRecebimentoInstrucaoCancelarDesconto},
    {{43}, toRetornoProtestoOuSustacaoEstornado},
    {{44}, toRetornoBaixaOuLiquidacaoEstornada},
    {{45}, toRetornoDadosAlterados},
};

// Binds one reader to its kind table and text table, for one all-codes file per bank.
struct TabelaDeOcorrencias {
  std::string banco;
  const Tipos* tipos;
  const Textos* textos;  // nullptr: the reader writes no occurrence text
  bool guardaCodigo;     // the code is kept in OcorrenciaOriginal
  // The test asserts this code is in neither table, then expects "any other" and no text for it.
  int naoMapeado;        // a code that neither table holds
};

// Twelve readers. Banks 104 and 479 have no text table, and only 479 does not keep the raw code.
const std::vector<TabelaDeOcorrencias>& TabelasDeOcorrencias() {
  static const std::vector<TabelaDeOcorrencias> all = {
      {"001", &kTiposComuns, &kTextos001, true, 16},   {"104", &kTipos104_400, nullptr, true, 13},
      {"237", &kTipos237, &kTextos237, true, 1},       {"291", &kTiposComuns, &kTextos291, true, 16},
      {"320", &kTiposComuns, &kTextos320, true, 34},   {"341", &kTipos341, &kTextos341, true, 1},
      {"353", &kTiposComuns, &kTextos353, true, 18},   {"394", &kTiposComuns, &kTextos394, true, 47},
      {"409", &kTiposComuns, &kTextos409, true, 13},   {"422", &kTiposComuns, &kTextos422, true, 17},
      {"479", &kTipos479, nullptr, false, 1},          {"745", &kTiposComuns, &kTextos745, true, 13},
  };
  return all;
}

// Two digits for 0-99: 7 gives "07" and 47 gives "47".
std::string Codigo2(int codigo) { return std::string{static_cast<char>('0' + codigo / 10), static_cast<char>('0' + codigo % 10)}; }

// Lets gtest print the bank code when it reports a failing parameter.
void PrintTo(const TabelaDeOcorrencias& t, std::ostream* os) { *os << t.banco; }

class EveryOccurrenceTable : public ::testing::TestWithParam<TabelaDeOcorrencias> {};

// The kind groups are flattened into one code-to-kind map. The set of every code in either table,
// plus the unmapped one, is kept in ascending order, and one file holds a detail for each code in
// that order. Slip i therefore belongs to the i-th code.
TEST_P(EveryOccurrenceTable, KindAndTextOfEachCodeAndOfAnUnmappedOne) {
  const TabelaDeOcorrencias& tab = GetParam();
  std::map<int, TTipoOcorrencia> tipos;
  for (const auto& [codigos, tipo] : *tab.tipos)
    for (int codigo : codigos) tipos[codigo] = tipo;
  const Textos semTextos;
  const Textos& textos = tab.textos ? *tab.textos : semTextos;
  std::set<int> codigos;
  for (const auto& [codigo, tipo] : tipos) codigos.insert(codigo);
  for (const auto& [codigo, texto] : textos) codigos.insert(codigo);
  ASSERT_FALSE(codigos.contains(tab.naoMapeado));
  codigos.insert(tab.naoMapeado);

  TStringList linhas{HeaderComNumero(tab.banco)};
  for (int codigo : codigos) {
    Linha d = Detalhe(Codigo2(codigo), tab.banco);
    // The rejection codes that the rejection kinds make these readers read.
    if (tab.banco == "237") d.Put(319, "00");
    if (tab.banco == "104") d.Put(80, "000");
    linhas.push_back(d);
  }
  linhas.push_back(Trailer());
  TqbCobranca c;
  ASSERT_TRUE(Ler(tab.banco, c, linhas));
  ASSERT_EQ(c.Titulos().Count(), static_cast<int>(codigos.size()));
  int i = 0;
  for (int codigo : codigos) {
    SCOPED_TRACE("ocorrência " + Codigo2(codigo));
    const TqbTitulo& t = c.Titulos().GetTitulo(i++);
    const auto tipo = tipos.find(codigo);
    // Compared as int, so a mismatch prints numbers rather than raw enum bytes.
    EXPECT_EQ(static_cast<int>(t.TipoOcorrencia),
              static_cast<int>(tipo == tipos.end() ? toRetornoOutrasOcorrencias : tipo->second));
    const auto texto = textos.find(codigo);
    EXPECT_EQ(t.DescricaoOcorrenciaOriginal, texto == textos.end() ? "" : texto->second);
    // Reader 479 keeps no code, so "" is expected there.
    EXPECT_EQ(t.OcorrenciaOriginal, tab.guardaCodigo ? Codigo2(codigo) : "");
  }
}

INSTANTIATE_TEST_SUITE_P(Banks, EveryOccurrenceTable, ::testing::ValuesIn(TabelasDeOcorrencias()),
                         [](const ::testing::TestParamInfo<TabelaDeOcorrencias>& i) { return "b" + i.param.banco; });

// ---------------------------------------------------------------------------
// Every amount column of every CNAB400 reader: each amount the bank reads
// comes from its own column, and the amounts it does not read stay zero.

using Valor = Currency TqbTitulo::*;

struct ValoresDoLeitor {
  std::string banco;
  std::vector<std::pair<int, Valor>> colunas;  // first position -> amount
};

// For each reader, the first position of every column it reads, and the field it reads into. A
// field missing from a reader's list must stay zero. Reader 479 takes 228 as ValorDesconto, and
// reader 409 reads nothing at 215.
const std::vector<ValoresDoLeitor>& LeitoresDeValores() {
  using T = TqbTitulo;
  static const std::vector<ValoresDoLeitor> all = {
      {"001", {{153, &T::ValorDocumento}, {189, &T::ValorDespesaCobranca}, {215, &T::ValorIOF},
               {228, &T::ValorAbatimento}, {241, &T::ValorDesconto}, {267, &T::ValorMoraJuros},
               {280, &T::ValorOutrosCreditos}}},
      {"021", {{153, &T::ValorDocumento}, {176, &T::ValorDespesaCobranca}, {189, &T::ValorOutrasDespesas},
               {215, &T::ValorIOF}, {228, &T::ValorAbatimento}, {241, &T::ValorDesconto},
               {267, &T::ValorMoraJuros}, {280, &T::ValorOutrosCreditos}}},
      {"104", {{153, &T::ValorDocumento}, {176, &T::ValorDespesaCobranca}, {215, &T::ValorIOF},
               {228, &T::ValorAbatimento}, {241, &T::ValorDesconto}, {267, &T::ValorMoraJuros},
               {280, &T::ValorOutrosCreditos}}},
      {"237", {{153, &T::ValorDocumento}, {176, &T::ValorDespesaCobranca}, {189, &T::ValorOutrasDespesas},
               {215, &T::ValorIOF}, {228, &T::ValorAbatimento}, {241, &T::ValorDesconto},
               {267, &T::ValorMoraJuros}, {280, &T::ValorOutrosCreditos}}},
      {"275", {{153, &T::ValorDocumento}, {215, &T::ValorIOF}, {228, &T::ValorAbatimento},
               {241, &T::ValorDesconto}, {267, &T::ValorMoraJuros}, {280, &T::ValorOutrosCreditos}}},
      {"356", {{153, &T::ValorDocumento}, {215, &T::ValorIOF}, {228, &T::ValorAbatimento},
               {241, &T::ValorDesconto}, {267, &T::ValorMoraJuros}, {280, &T::ValorOutrosCreditos}}},
      {"389", {{153, &T::ValorDocumento}, {176, &T::ValorDespesaCobranca}, {215, &T::ValorIOF},
               {228, &T::ValorAbatimento}, {241, &T::ValorDesconto}, {267, &T::ValorMoraJuros},
               {280, &T::ValorOutrosCreditos}}},
      {"291", {{153, &T::ValorDocumento}, {202, &T::ValorDespesaCobranca}, {215, &T::ValorIOF},
               {228, &T::ValorAbatimento}, {241, &T::ValorDesconto}, {267, &T::ValorMoraJuros},
               {280, &T::ValorOutrosCreditos}}},
      {"320", {{153, &T::ValorDocumento}, {176, &T::ValorDespesaCobranca}, {215, &T::ValorIOF},
               {228, &T::ValorAbatimento}, {241, &T::ValorDesconto}, {267, &T::ValorMoraJuros},
               {280, &T::ValorOutrosCreditos}}},
      {"353", {{153, &T::ValorDocumento}, {176, &T::ValorDespesaCobranca}, {215, &T::ValorIOF},
               {228, &T::ValorAbatimento}, {241, &T::ValorDesconto}, {267, &T::ValorMoraJuros},
               {280, &T::ValorOutrosCreditos}}},
      {"341", {{153, &T::ValorDocumento}, {176, &T::ValorDespesaCobranca}, {215, &T::ValorIOF},
               {228, &T::ValorAbatimento}, {241, &T::ValorDesconto}, {267, &T::ValorMoraJuros},
               {280, &T::ValorOutrosCreditos}}},
      {"479", {{153, &T::ValorDocumento}, {215, &T::ValorIOF}, {228, &T::ValorDesconto}, {267, &T::ValorMoraJuros}}},
      {"745", {{153, &T::ValorDocumento}, {176, &T::ValorDespesaCobranca}, {215, &T::ValorIOF},
               {228, &T::ValorAbatimento}, {241, &T::ValorDesconto}, {267, &T::ValorMoraJuros}}},
      {"394", {{153, &T::ValorDocumento}, {176, &T::ValorDespesaCobranca}, {215, &T::ValorIOF},
               {228, &T::ValorAbatimento}, {241, &T::ValorDesconto}, {267, &T::ValorMoraJuros},
               {280, &T::ValorOutrosCreditos}}},
      {"409", {{153, &T::ValorDocumento}, {176, &T::ValorDespesaCobranca}, {228, &T::ValorAbatimento},
               {241, &T::ValorDesconto}, {267, &T::ValorMoraJuros}}},
      {"422", {{153, &T::ValorDocumento}, {176, &T::ValorDespesaCobranca}, {215, &T::ValorIOF},
               {228, &T::ValorAbatimento}, {241, &T::ValorDesconto}, {267, &T::ValorMoraJuros},
               {280, &T::ValorOutrosCreditos}}},
  };
  return all;
}

// The eight amount fields that a slip is checked on, named for SCOPED_TRACE.
const std::vector<std::pair<const char*, Valor>> kTodosOsValores = {
    {"ValorDocumento", &TqbTitulo::ValorDocumento},
    {"ValorDespesaCobranca", &TqbTitulo::ValorDespesaCobranca},
    {"ValorAbatimento", &TqbTitulo::ValorAbatimento},
    {"ValorDesconto", &TqbTitulo::ValorDesconto},
    {"ValorMoraJuros", &TqbTitulo::ValorMoraJuros},
    {"ValorIOF", &TqbTitulo::ValorIOF},
    {"ValorOutrasDespesas", &TqbTitulo::ValorOutrasDespesas},
    {"ValorOutrosCreditos", &TqbTitulo::ValorOutrosCreditos},
};

void PrintTo(const ValoresDoLeitor& l, std::ostream* os) { *os << l.banco; }

class EveryAmountColumn : public ::testing::TestWithParam<ValoresDoLeitor> {};

// For each field, the expected cents are those of the column the reader maps to it, or zero when
// it maps none. For example, bank 001's ValorIOF comes from 215 and must be 2152152152152 cents,
// while its ValorOutrasDespesas must be zero.
TEST_P(EveryAmountColumn, EachAmountFromItsOwnColumn) {
  const ValoresDoLeitor& leitor = GetParam();
  TqbCobranca c;
  ASSERT_TRUE(Ler(leitor.banco, c, {HeaderComNumero(leitor.banco), Detalhe("06", leitor.banco), Trailer()}));
  ASSERT_EQ(c.Titulos().Count(), 1);
  const TqbTitulo& t = c.Titulos().GetTitulo(0);
  for (const auto& [nome, valor] : kTodosOsValores) {
    SCOPED_TRACE(nome);
    std::int64_t esperado = 0;
    for (const auto& [pos, lido] : leitor.colunas) {
      if (lido != valor) continue;
      for (const ColunaDeValor& col : kColunasDeValor)
        if (col.pos == pos) esperado = col.centavos;
      // Fails if the reader's column is not one of kColunasDeValor, since esperado would otherwise
      // stay zero.
      ASSERT_NE(esperado, 0) << "coluna " << pos;
    }
    EXPECT_EQ(t.*valor, Currency::FromCents(esperado)) << (t.*valor).Format();
  }
}

// A sign in the first character of the field applies to the cents: "-000000000150" at 153 is -1,50
// and "+000000000150" at 267 is 1,50. Every reader in the table maps both columns.
TEST_P(EveryAmountColumn, SignedAmounts) {
  const ValoresDoLeitor& leitor = GetParam();
  Linha d = Detalhe("06", leitor.banco);
  d.Put(153, "-000000000150").Put(267, "+000000000150");
  TqbCobranca c;
  ASSERT_TRUE(Ler(leitor.banco, c, {HeaderComNumero(leitor.banco), d, Trailer()}));
  ASSERT_EQ(c.Titulos().Count(), 1);
  EXPECT_EQ(c.Titulos().GetTitulo(0).ValorDocumento, Currency::Parse("-1,50"));
  EXPECT_EQ(c.Titulos().GetTitulo(0).ValorMoraJuros, Currency::Parse("1,50"));
}

INSTANTIATE_TEST_SUITE_P(Banks, EveryAmountColumn, ::testing::ValuesIn(LeitoresDeValores()),
                         [](const ::testing::TestParamInfo<ValoresDoLeitor>& i) { return "b" + i.param.banco; });

// ---------------------------------------------------------------------------
// Returns a reader does not read are refused, never read as empty.

TEST(Return001, DetailsOfTheSevenDigitAgreementsAreRefused) {
  const std::string recusa =
      "A leitura de arquivo de retorno para o Banco do Brasil não está disponível para os registros de detalhe do "
      "tipo 7 (convênio de 7 posições)";
  // A detail of the 7-digit agreements: record type 7, the agreement at 24-30.
  Linha sete = Linha(400).Put(1, "70212345678000195").Put(18, "1234").Put(22, "5").Put(24, "1234567");
  sete.Put(64, "12345670000000001").Put(109, "06").Put(111, "150308").Put(153, "0000000012345");
  TqbCobranca c;
  // A separate file name, expected in the trailer refusal below.
  c.NomeArquivo = "CBR643.RET";
  TqbTitulo velho;
  c.Titulos().AdicionarCopia(velho);
  // The file of two type-7 details is refused with the message that ends "(convênio de 7
  // posições)", and the old slip is removed.
  EXPECT_EQ(Erro("001", c, {HeaderComNumero("001"), sete, sete, Trailer()}), recusa);
  EXPECT_EQ(c.Titulos().Count(), 0);
  // Mixed with a detail of type 1: refused before any slip is read.
  EXPECT_EQ(Erro("001", c, {HeaderComNumero("001"), Detalhe("06", "001"), sete, Trailer()}), recusa);
  EXPECT_EQ(c.Titulos().Count(), 0);
  // A file whose last line is no trailer is refused, whatever that line is.
  EXPECT_EQ(Erro("001", c, {HeaderComNumero("001"), Detalhe("06", "001"), sete}),
            "O retorno CBR643.RET foi recusado na linha 3, posição 1: a última linha não é o registro final do arquivo "
            "(trailer, \"9\" na posição 1): o arquivo está incompleto. Nenhum título foi lido.");
  EXPECT_EQ(c.Titulos().Count(), 0);
}

}  // namespace
}  // namespace tq::slips::exchange::testing

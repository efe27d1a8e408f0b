// The order in which each CNAB400 reader reads the fields of a detail: of
// two fields that do not convert, the one read first is the one reported,
// with its line and position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "slips/exchange/exchange.h"
#include "slips/exchange/tests/return_lines.h"

namespace tq::slips::exchange::testing {
namespace {

const std::string kCodigoRuim = "'AB' não é um valor inteiro válido";
const std::string kValorRuim = "'00000000ABC00' não é um valor numérico válido";
const std::string kDataRuim = "Data inválida: 999999";

// A header every reader takes: zeros wherever a bank reads the file number.
std::string Header(const std::string& banco) {
  return Linha(400)
      .Put(1, "02RETORNO01COBRANCA")
      .Put(77, banco)
      .Put(95, "150308")
      .Put(101, std::string(16, '0'))
      .Put(385, std::string(10, '0'));
}

// A detail every reader takes: occurrence `ocorrencia`, valid dates and
// amounts, blank rejection fields.
Linha Detalhe(const std::string& banco, const std::string& ocorrencia) {
  Linha l(400);
  l.Put(1, "10212345678000195").Put(109, ocorrencia).Put(111, "150308");
  for (int pos : {153, 176, 189, 202, 215, 228, 241, 267, 280}) l.Put(pos, "0000000000100");
  // Credit dates at 286-291 (479), 294-299 (104) and 296-301; the
  // rejection pairs of bank 291 begin at 299.
  l.Put(286, "010101").Put(294, "01010101");
  if (banco == "291") l.Put(299, "          ");
  return l;
}

std::string Erro(const std::string& banco, const Linha& detalhe) {
  TqbCobranca c;
  try {
    FindFileExchange(banco)->LerRetorno(c, Numeradas({Header(banco), detalhe, Linha(400).Put(1, "9")}));
  } catch (const SlipError& e) {
    return e.what();
  }
  return "(sem erro)";
}

// The refusal of the detail (line 2) at the field of `posicao`.
std::string Recusa(int posicao, const std::string& texto) {
  return "O retorno foi recusado na linha 2, posição " + std::to_string(posicao) + ": " + texto +
         ". Nenhum título foi lido.";
}

TEST(ReturnReadingOrder, AnUnreadableOccurrenceAndAmount) {
  const struct {
    const char* banco;
    const std::string& primeiro;
  } casos[] = {
      // The occurrence is read before the amounts.
      {"001", kCodigoRuim}, {"104", kCodigoRuim}, {"237", kCodigoRuim}, {"341", kCodigoRuim},
      {"479", kCodigoRuim},
      // After them.
      {"291", kValorRuim}, {"320", kValorRuim}, {"353", kValorRuim}, {"394", kValorRuim}, {"409", kValorRuim},
      {"422", kValorRuim}, {"745", kValorRuim},
      // Not at all.
      {"021", kValorRuim}, {"275", kValorRuim}, {"356", kValorRuim}, {"389", kValorRuim},
  };
  for (const auto& c : casos) {
    Linha d = Detalhe(c.banco, "AB");
    d.Put(153, "00000000ABC00");
    EXPECT_EQ(Erro(c.banco, d), Recusa(&c.primeiro == &kCodigoRuim ? 109 : 153, c.primeiro)) << c.banco;
  }
}

TEST(ReturnReadingOrder, AnUnreadableRejectionAndOccurrenceDate) {
  const struct {
    const char* banco;
    const char* ocorrencia;  // a rejection where the bank reads the reason only then
    int pos;                 // the rejection field
    const char* motivo;
    std::string primeiro;
  } casos[] = {
      // Before the occurrence, with it, after the amounts and the dates.
      {"001", "02", 81, "AB", kCodigoRuim},
      {"104", "99", 80, "ABC", "'ABC' não é um valor inteiro válido"},
      {"341", "02", 378, "AB", kCodigoRuim},
      {"237", "03", 319, "AB", kDataRuim},
      {"291", "02", 299, "AB", kDataRuim},
      {"320", "02", 135, "AB", kDataRuim},
      {"409", "02", 380, "AB", kDataRuim},
      {"422", "02", 105, "ABC", kDataRuim},
      {"745", "02", 302, "AB", kDataRuim},
  };
  for (const auto& c : casos) {
    Linha d = Detalhe(c.banco, c.ocorrencia);
    d.Put(c.pos, c.motivo).Put(111, "999999");
    EXPECT_EQ(Erro(c.banco, d), Recusa(c.primeiro == kDataRuim ? 111 : c.pos, c.primeiro)) << c.banco;
  }
}

}  // namespace
}  // namespace tq::slips::exchange::testing

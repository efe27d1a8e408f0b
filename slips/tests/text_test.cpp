// The slip's one-word texts, its instruction lines and the list's storage.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "slips/model.h"

namespace tq::slips {
namespace {

// Texts of every form: empty, in the word (up to 7 bytes), in a slice, and
// long enough to be a std::string of their own; any byte value.
std::vector<std::string> Textos() {
  std::vector<std::string> t = {"",  "1",        "1234567", "12345678", std::string("a\0b", 3),
                                "\xff\xfe", "AÇÃO", std::string(15, 'x'), std::string(4096, 'y'),
                                std::string(4097, 'z'), std::string(20000, 'w')};
  t.push_back(std::string(7, '\0'));
  return t;
}

TEST(CompactText, ReadsAndComparesAsTheTextItWasGiven) {
  for (const std::string& s : Textos()) {
    CompactText t;
    t = s;
    EXPECT_EQ(t.size(), s.size());
    EXPECT_EQ(t.empty(), s.empty());
    EXPECT_EQ(t.view(), s);
    EXPECT_EQ(std::string(t), s);
    EXPECT_TRUE(t == s);
    EXPECT_TRUE(s == t);
    EXPECT_FALSE(t != s);
    EXPECT_EQ(t + "|", s + "|");
    EXPECT_EQ("|" + t, "|" + s);
    EXPECT_EQ(CompactText(s), t);
    const std::string& ligado = t;  // a const reference binds to a copy
    EXPECT_EQ(ligado, s);
  }
}

TEST(CompactText, CopiesAndAssignmentsAreEachTextsOwn) {
  for (const std::string& s : Textos()) {
    CompactText a;
    a = s;
    CompactText b = a;
    CompactText c;
    c = a;
    a = "outro texto mais longo que sete";
    EXPECT_EQ(b, s);
    EXPECT_EQ(c, s);
    b.clear();
    EXPECT_EQ(c, s);
    c += "+";
    EXPECT_EQ(c, s + "+");
    CompactText d = std::move(c);
    EXPECT_EQ(d, s + "+");
    // A part of its own text.
    d = d.view().substr(d.size() / 2);
    EXPECT_EQ(d, (s + "+").substr((s.size() + 1) / 2));
    d = d;
    EXPECT_EQ(d, (s + "+").substr((s.size() + 1) / 2));
  }
}

// A std::string reached through a reference or a pointer is the text itself
// from then on, through later assignments and copies of the slip.
TEST(CompactText, AStringReferenceStaysTheTexts) {
  TqbTitulo t;
  t.NossoNumero = "123";
  std::string& r = t.NossoNumero;
  r += "45678901234";
  EXPECT_EQ(t.NossoNumero, "12345678901234");
  t.NossoNumero = "9";
  EXPECT_EQ(r, "9");
  t.NossoNumero = CompactText(std::string(30, 'n'));
  EXPECT_EQ(r, std::string(30, 'n'));
  std::string* p = &t.Sacado.Nome;
  *p = "Cliente";
  EXPECT_EQ(t.Sacado.Nome, "Cliente");
  const TqbTitulo copia = t;
  r = "mudou";
  EXPECT_EQ(copia.NossoNumero, std::string(30, 'n'));
  EXPECT_EQ(copia.Sacado.Nome, "Cliente");
  t.NossoNumero.clear();
  EXPECT_TRUE(r.empty());
}

TEST(CompactText, ConstantTextsAreReadInPlace) {
  static constexpr std::string_view kLonga = "uma constante de mais de sete caracteres";
  const CompactText a = CompactText::Fixed(kLonga);
  const CompactText b = CompactText::Fixed("curta");
  CompactText c = a;
  EXPECT_EQ(a, kLonga);
  EXPECT_EQ(a.data(), kLonga.data());
  EXPECT_EQ(b, "curta");
  EXPECT_EQ(c, kLonga);
  c = "outra";
  EXPECT_EQ(a, kLonga);
  EXPECT_EQ(TqbTitulo().LocalPagamento, kLocalPagamentoPadrao);
}

// Long texts share runs of memory; copies and releases in other threads, and
// more texts than one run holds, keep every text whole.
TEST(CompactText, TextsCrossThreadsAndRuns) {
  constexpr int kTextos = 120000;  // about 3 MB of slices
  std::vector<CompactText> feitos(kTextos);
  for (int i = 0; i < kTextos; ++i) feitos[static_cast<std::size_t>(i)] = "texto numero " + std::to_string(i) + " ....";
  std::vector<CompactText> copias;
  std::thread outro([&] {
    copias = feitos;  // copies made in another thread
    for (int i = 0; i < kTextos; i += 2) feitos[static_cast<std::size_t>(i)] = "trocado na outra linha de execucao";
  });
  outro.join();
  for (int i = 0; i < kTextos; ++i) {
    const std::string esperado = "texto numero " + std::to_string(i) + " ....";
    ASSERT_EQ(copias[static_cast<std::size_t>(i)], esperado);
    ASSERT_EQ(feitos[static_cast<std::size_t>(i)], i % 2 == 0 ? "trocado na outra linha de execucao" : esperado);
  }
  std::thread([&] { copias.clear(); }).join();
  feitos.clear();
}

TEST(TextLines, UsedAsAVectorOfLines) {
  TqbTitulo t;
  EXPECT_TRUE(t.Instrucoes.empty());
  EXPECT_EQ(t.Instrucoes.begin(), t.Instrucoes.end());
  t.Instrucoes.push_back("linha 1");
  t.Instrucoes.emplace_back("linha 2");
  EXPECT_EQ(t.Instrucoes, (std::vector<std::string>{"linha 1", "linha 2"}));
  const TqbTitulo copia = t;
  t.Instrucoes[0] = "mudou";
  t.Instrucoes.insert(t.Instrucoes.begin(), "antes");
  EXPECT_EQ(copia.Instrucoes.size(), 2u);
  EXPECT_EQ(copia.Instrucoes[0], "linha 1");
  EXPECT_EQ(t.Instrucoes, (std::vector<std::string>{"antes", "mudou", "linha 2"}));
  std::vector<std::string> juntas(copia.Instrucoes.begin(), copia.Instrucoes.end());
  EXPECT_EQ(juntas.size(), 2u);
  t.Instrucoes = {};
  EXPECT_TRUE(t.Instrucoes.empty());
  TextLines vazia;
  vazia.insert(vazia.end(), "única");
  EXPECT_EQ(vazia, (std::vector<std::string>{"única"}));
}

// A slip keeps its place while the list grows past what was reserved and
// while other slips are deleted; deleted places are taken again.
TEST(TqbTituloList, SlipsKeepTheirPlace) {
  TqbTituloList list;
  list.Reserve(3);
  std::vector<TqbTitulo*> places;
  for (int i = 0; i < 100; ++i) {
    TqbTitulo& t = list.Adicionar();
    t.NossoNumero = std::to_string(i);
    t.Sacado.Nome = "Cliente de nome comprido " + std::to_string(i);
    places.push_back(&list.GetTitulo(i));
  }
  for (int i = 99; i >= 0; i -= 3) list.Delete(i);
  ASSERT_EQ(list.Count(), 66);
  for (int k = 0, i = 0; i < 100; ++i) {
    if (i % 3 == 0) continue;
    ASSERT_EQ(&list.GetTitulo(k), places[static_cast<std::size_t>(i)]);
    ASSERT_EQ(list.GetTitulo(k).NossoNumero, std::to_string(i));
    ++k;
  }
  TqbTitulo& nova = list.Adicionar();
  EXPECT_EQ(nova.NossoNumero, "");
  EXPECT_EQ(nova.LocalPagamento, kLocalPagamentoPadrao);

  TqbTituloList moved = std::move(list);
  EXPECT_EQ(moved.Count(), 67);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(moved.GetTitulo(0).Sacado.Nome, "Cliente de nome comprido 1");
  list.Adicionar().NossoNumero = "depois de movida";
  EXPECT_EQ(list.GetTitulo(0).NossoNumero, "depois de movida");
  moved.Clear();
  EXPECT_EQ(moved.Count(), 0);
  moved.AdicionarCopia(list.GetTitulo(0));
  EXPECT_EQ(moved.GetTitulo(0).NossoNumero, "depois de movida");
}

}  // namespace
}  // namespace tq::slips

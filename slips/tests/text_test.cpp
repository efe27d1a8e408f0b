// The slip's one-word texts and the list's storage.
#include <gtest/gtest.h>

#include <atomic>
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

// Several threads copy and give back the same texts at once while the thread
// that made them goes on cutting new texts from the same run: the counts of
// the run stay right and every text whole (the thread sanitizer build shows
// a count kept without atomics here).
TEST(CompactText, CopiesAndReleasesOnSeveralThreadsAtOnce) {
  constexpr int kTextos = 20000;
  const auto texto = [](int i) { return "compartilhado " + std::to_string(i) + " ...."; };
  std::vector<CompactText> feitos(kTextos);
  for (int i = 0; i < kTextos; ++i) feitos[static_cast<std::size_t>(i)] = texto(i);
  std::atomic<bool> comecar{false};
  std::atomic<int> erradas{0};
  std::vector<std::thread> linhas;
  for (int k = 0; k < 4; ++k) {
    linhas.emplace_back([&] {
      while (!comecar.load()) std::this_thread::yield();
      for (int volta = 0; volta < 5; ++volta) {
        const std::vector<CompactText> copias(feitos.begin(), feitos.end());
        for (int i = 0; i < kTextos; ++i)
          if (copias[static_cast<std::size_t>(i)] != texto(i)) erradas.fetch_add(1);
      }
    });
  }
  comecar.store(true);
  std::vector<CompactText> novos;
  for (int volta = 0; volta < 5; ++volta) {
    novos.clear();
    for (int i = 0; i < kTextos; ++i) novos.emplace_back(texto(-i));
    const std::vector<CompactText> copias(feitos.begin(), feitos.end());
  }
  for (std::thread& t : linhas) t.join();
  EXPECT_EQ(erradas.load(), 0);
  for (int i = 0; i < kTextos; ++i) {
    ASSERT_EQ(feitos[static_cast<std::size_t>(i)], texto(i));
    ASSERT_EQ(novos[static_cast<std::size_t>(i)], texto(-i));
  }
}

// A text of more than 4 KB is a std::string of its own: its copies are
// separate texts.
TEST(CompactText, LongTextsAreCopiedWhole) {
  const std::string longo(5000, 'L');
  CompactText a(longo);
  CompactText b = a;
  EXPECT_NE(a.data(), b.data());
  a += "+";
  EXPECT_EQ(b, longo);
  EXPECT_EQ(a, longo + "+");
  b = a;
  a.clear();
  EXPECT_EQ(b, longo + "+");
  EXPECT_TRUE(a.empty());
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

/*
 * Maps three-character bank codes to the objects that build remittance files and read return files
 * for each bank, and answers lookups by code. The map is built once, on first use, from a fixed
 * list. Some entries are plain SemTrocaDeArquivos objects whose file operations only throw
 * ExchangeError. Callers find a bank's object by code or get null, and can list every registered
 * code.
 */
#include <map>
#include <memory>

#include "slips/check_digits.h"
#include "slips/exchange/banks.h"
#include "slips/exchange/returns.h"

namespace tq::slips::exchange {

namespace {

// Shared by the bank types that have no return-file reader; it always throws, so the callers below
// need no return statement.
[[noreturn]] void RetornoIndisponivel(const BankFileExchange& banco) {
  throw ExchangeError(rec::Format("Processamento de arquivo retorno não está disponível para o banco %s - %s",
                                  banco.Codigo(), banco.Nome()));
}

}  // namespace

bool SemTrocaDeArquivos::GerarRemessa(TqbCobranca&, TStringList&) const {
  throw ExchangeError(rec::Format("Geração de arquivo remessa não está disponível para o banco %s - %s", Codigo(), Nome()));
}

bool SemTrocaDeArquivos::LerRetorno(TqbCobranca&, const TStringList&) const { RetornoIndisponivel(*this); }

bool Cnab400Only::GerarRemessa(TqbCobranca& cobranca, TStringList& remessa) const {
  if (cobranca.LayoutArquivo != laCNAB400) throw ExchangeError("Layout de arquivo inválido. Diferente de laCNAB400");
  return GerarRemessaCNAB400(cobranca, remessa);
}

bool Cnab400Dispatched::LerRetorno(TqbCobranca& cobranca, const TStringList& retorno) const {
  // The lambda returns nothing, so the boolean result comes from DespacharRetorno400 alone.
  return rec::DespacharRetorno400(cobranca, retorno, Nome(), [this](TqbCobranca& c, const TStringList& r) {
    LerRetornoCNAB400(c, r);
  });
}

bool TqbBanco033::LerRetorno(TqbCobranca&, const TStringList&) const { RetornoIndisponivel(*this); }

namespace {

using Registry = std::map<std::string, std::unique_ptr<BankFileExchange>, std::less<>>;

Registry MakeRegistry() {
  Registry r;
  auto add = [&r](std::unique_ptr<BankFileExchange> m) {
    std::string code = m->Codigo();
    // emplace leaves the map unchanged when the code is already present, so for a repeated code
    // the first object added wins and the later one is destroyed with m.
    r.emplace(std::move(code), std::move(m));
  };
  add(std::make_unique<TqbBanco001>());
  add(std::make_unique<TqbBanco021>());
  add(std::make_unique<TqbBanco033>());
  add(std::make_unique<SemTrocaDeArquivos>("038", "Banestado"));
  add(std::make_unique<TqbBanco104>());
  add(std::make_unique<SemTrocaDeArquivos>("151", "Banco Nossa Caixa S.A."));
  add(std::make_unique<TqbBanco237>());
  add(std::make_unique<SemTrocaDeArquivos>("244", "Banco Cidade S.A."));
  add(std::make_unique<TqbBanco275>());
  add(std::make_unique<TqbBanco291>());
  add(std::make_unique<TqbBanco320>());
  add(std::make_unique<TqbBanco341>());
  add(std::make_unique<SemTrocaDeArquivos>("347", "Banco Sudameris"));
  add(std::make_unique<TqbBanco353>());
  add(std::make_unique<TqbBanco356>());
  add(std::make_unique<TqbBanco389>());
  add(std::make_unique<TqbBanco394>());
  add(std::make_unique<SemTrocaDeArquivos>("399", "HSBC Bank Brasil"));
  add(std::make_unique<TqbBanco409>());
  add(std::make_unique<TqbBanco422>());
  add(std::make_unique<TqbBanco479>());
  add(std::make_unique<TqbBanco745>());
  return r;
}

const Registry& TheRegistry() {
  // A function-local static is initialised once, on the first call, and C++ makes that
  // initialisation thread-safe; later calls only read it.
  static const Registry registry = MakeRegistry();
  return registry;
}

}  // namespace

const BankFileExchange* FindFileExchange(std::string_view codigoBanco) {
  // The code is fitted to three characters with '0' fill, the same call R0 makes, so it takes the
  // form of the registry keys.
  const std::string code = FormatarTexto(codigoBanco, 3, false, '0');
  const auto& r = TheRegistry();
  auto it = r.find(code);
  // Returns null for an unknown code; the object stays owned by the registry.
  return it == r.end() ? nullptr : it->second.get();
}

const std::vector<std::string>& FileExchangeCodes() {
  // Built once, in the registry's key order, which for these three-character codes is ascending.
  static const std::vector<std::string> codes = [] {
    std::vector<std::string> c;
    for (const auto& [code, m] : TheRegistry()) c.push_back(code);
    return c;
  }();
  return codes;
}

}  // namespace tq::slips::exchange

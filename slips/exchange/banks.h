// The file exchange of each bank module, with the builders, readers and code
// tables behind GerarRemessa and LerRetorno.
#pragma once

#include <string>
#include <string_view>

#include "slips/exchange/exchange.h"

namespace tq::slips::exchange {

class BankFileExchangeBase : public BankFileExchange {
public:
  // Both views are copied into owned strings, so the text passed in need not outlive the object;
  // the two bank-specific constants below rely on this only in that they are constexpr views and
  // not owned storage.
  BankFileExchangeBase(std::string_view codigo, std::string_view nome) : codigo_(codigo), nome_(nome) {}
  // Returns a copy of the code stored at construction, so a caller can keep or change the result
  // without touching this object.
  std::string Codigo() const override { return codigo_; }
  std::string Nome() const override { return nome_; }

private:
  std::string codigo_;
  std::string nome_;
};

// Banks 038, 151, 244, 347 and 399: neither operation is available.
class SemTrocaDeArquivos : public BankFileExchangeBase {
public:
  using BankFileExchangeBase::BankFileExchangeBase;
  bool GerarRemessa(TqbCobranca& cobranca, TStringList& remessa) const override;
  bool LerRetorno(TqbCobranca& cobranca, const TStringList& retorno) const override;
};

// GerarRemessa of the CNAB400-only banks: refuses every other layout.
class Cnab400Only : public BankFileExchangeBase {
public:
  using BankFileExchangeBase::BankFileExchangeBase;
  bool GerarRemessa(TqbCobranca& cobranca, TStringList& remessa) const override;
  // Pure virtual, so Cnab400Only stays abstract: a concrete bank deriving from it must supply this
  // CNAB400 builder before it can be constructed.
  virtual bool GerarRemessaCNAB400(TqbCobranca& cobranca, TStringList& remessa) const = 0;
};

// Cnab400Only with the common return dispatcher.
class Cnab400Dispatched : public Cnab400Only {
public:
  using Cnab400Only::Cnab400Only;
  // The return side shared by the banks below; each of them supplies only LerRetornoCNAB400.
  bool LerRetorno(TqbCobranca& cobranca, const TStringList& retorno) const override;
  // The second pure virtual: a class deriving from Cnab400Dispatched is instantiable only once it
  // defines both this and GerarRemessaCNAB400.
  virtual bool LerRetornoCNAB400(TqbCobranca& cobranca, const TStringList& retorno) const = 0;
};

// Declares builders for both the CNAB240 and the CNAB400 layouts but a reader only for CNAB400; it
// derives straight from the base, so its own GerarRemessa and LerRetorno are the ones called, not
// those of Cnab400Only.
class TqbBanco001 : public BankFileExchangeBase {
public:
  // kCodigo and kNome are reachable without an instance, and the constructor passes these same
  // constants to the base, so Codigo() and Nome() always equal them.
  static constexpr std::string_view kCodigo = "001";
  static constexpr std::string_view kNome = "Banco do Brasil";
  TqbBanco001() : BankFileExchangeBase(kCodigo, kNome) {}
  bool GerarRemessa(TqbCobranca& cobranca, TStringList& remessa) const override;
  bool LerRetorno(TqbCobranca& cobranca, const TStringList& retorno) const override;
  bool GerarRemessaCNAB240(TqbCobranca& cobranca, TStringList& remessa) const;
  bool GerarRemessaCNAB400(TqbCobranca& cobranca, TStringList& remessa) const;
  bool LerRetornoCNAB400(TqbCobranca& cobranca, const TStringList& retorno) const;
  // Static code lookups that take a code field and return a text, callable without constructing
  // the bank.
  static std::string VerificaOcorrenciaOriginal(std::string_view codigo);
  static std::string VerificaMotivoRejeicaoComando(std::string_view codigo);
};

class TqbBanco021 : public BankFileExchangeBase {
public:
  // The code and name are literals here, with no kCodigo or kNome constants to read from outside.
  TqbBanco021() : BankFileExchangeBase("021", "Banestes S.A.") {}
  bool GerarRemessa(TqbCobranca& cobranca, TStringList& remessa) const override;
  bool LerRetorno(TqbCobranca& cobranca, const TStringList& retorno) const override;
};

// Gets GerarRemessa from Cnab400Only but overrides LerRetorno itself, since it does not derive
// from Cnab400Dispatched.
class TqbBanco033 : public Cnab400Only {
public:
  TqbBanco033() : Cnab400Only("033", "Banespa") {}
  bool LerRetorno(TqbCobranca& cobranca, const TStringList& retorno) const override;
  bool GerarRemessaCNAB400(TqbCobranca& cobranca, TStringList& remessa) const override;
};

// The only class here that declares both a builder and a reader for each of the CNAB240 and
// CNAB400 layouts.
class TqbBanco104 : public BankFileExchangeBase {
public:
  static constexpr std::string_view kCodigo = "104";
  static constexpr std::string_view kNome = "Caixa Economica Federal";
  TqbBanco104() : BankFileExchangeBase(kCodigo, kNome) {}
  bool GerarRemessa(TqbCobranca& cobranca, TStringList& remessa) const override;
  bool LerRetorno(TqbCobranca& cobranca, const TStringList& retorno) const override;
  bool GerarRemessaCNAB240(TqbCobranca& cobranca, TStringList& remessa) const;
  bool GerarRemessaCNAB400(TqbCobranca& cobranca, TStringList& remessa) const;
  bool LerRetornoCNAB240(TqbCobranca& cobranca, const TStringList& retorno) const;
  bool LerRetornoCNAB400(TqbCobranca& cobranca, const TStringList& retorno) const;
};

// Has only CNAB400 members yet derives from the base and not from Cnab400Only, so its own
// GerarRemessa overrides the base's and Cnab400Only's version never runs for it.
class TqbBanco237 : public BankFileExchangeBase {
public:
  static constexpr std::string_view kCodigo = "237";
  static constexpr std::string_view kNome = "Banco Bradesco S.A.";
  TqbBanco237() : BankFileExchangeBase(kCodigo, kNome) {}
  bool GerarRemessa(TqbCobranca& cobranca, TStringList& remessa) const override;
  bool LerRetorno(TqbCobranca& cobranca, const TStringList& retorno) const override;
  bool GerarRemessaCNAB400(TqbCobranca& cobranca, TStringList& remessa) const;
  bool LerRetornoCNAB400(TqbCobranca& cobranca, const TStringList& retorno) const;
  static std::string VerificaOcorrenciaOriginal(std::string_view codigo);
};

// Banks 275 and 356: the same files with their own code and name.
class TqbBancoReal : public BankFileExchangeBase {
public:
  using BankFileExchangeBase::BankFileExchangeBase;
  // Both operations live here once; the two subclasses below change only the code and name given
  // to the base.
  bool GerarRemessa(TqbCobranca& cobranca, TStringList& remessa) const override;
  bool LerRetorno(TqbCobranca& cobranca, const TStringList& retorno) const override;
};

// Adds nothing but the constructor: every call on it runs TqbBancoReal's code, with Codigo()
// returning "275".
class TqbBanco275 : public TqbBancoReal {
public:
  TqbBanco275() : TqbBancoReal("275", "Banco Real S.A.") {}
};

// Like TqbBanco275, with Codigo() returning "356".
class TqbBanco356 : public TqbBancoReal {
public:
  TqbBanco356() : TqbBancoReal("356", "Banco ABN AMRO S.A.") {}
};

// Declares only the two base overrides, with no layout-specific members.
class TqbBanco389 : public BankFileExchangeBase {
public:
  TqbBanco389() : BankFileExchangeBase("389", "Banco Mercantil do Brasil") {}
  bool GerarRemessa(TqbCobranca& cobranca, TStringList& remessa) const override;
  bool LerRetorno(TqbCobranca& cobranca, const TStringList& retorno) const override;
};

// Defines both pure virtuals of Cnab400Dispatched and so can be constructed; GerarRemessa and
// LerRetorno come from Cnab400Only and Cnab400Dispatched.
class TqbBanco291 : public Cnab400Dispatched {
public:
  TqbBanco291() : Cnab400Dispatched("291", "Banco BCN S.A.") {}
  bool GerarRemessaCNAB400(TqbCobranca& cobranca, TStringList& remessa) const override;
  bool LerRetornoCNAB400(TqbCobranca& cobranca, const TStringList& retorno) const override;
  static std::string VerificaOcorrenciaOriginal(std::string_view codigo);
  // This lookup's parameter is named campo where TqbBanco001's is named codigo; both take a
  // string_view and return a string.
  static std::string VerificaMotivoRejeicaoComando(std::string_view campo);
};

class TqbBanco320 : public Cnab400Dispatched {
public:
  TqbBanco320() : Cnab400Dispatched("320", "Banco Ind. e Com. S.A.") {}
  bool GerarRemessaCNAB400(TqbCobranca& cobranca, TStringList& remessa) const override;
  bool LerRetornoCNAB400(TqbCobranca& cobranca, const TStringList& retorno) const override;
  // The code lookups of this bank are named VeriOcorrencia and VeriRejeicao rather than following
  // the Verifica pattern of the other banks, so callers must use these names.
  static std::string VeriOcorrencia(std::string_view codigo);
  static std::string VeriRejeicao(std::string_view codigo);
};

class TqbBanco341 : public Cnab400Dispatched {
public:
  TqbBanco341() : Cnab400Dispatched("341", "Banco Itaú S.A.") {}
  bool GerarRemessaCNAB400(TqbCobranca& cobranca, TStringList& remessa) const override;
  bool LerRetornoCNAB400(TqbCobranca& cobranca, const TStringList& retorno) const override;
  static std::string VerificaOcorrenciaOriginal(std::string_view codigo);
  static std::string VerificaMotivoRejeicaoComando(std::string_view campo);
};

// Declares an occurrence lookup but no rejection-reason lookup, as does TqbBanco394.
class TqbBanco353 : public Cnab400Dispatched {
public:
  TqbBanco353() : Cnab400Dispatched("353", "Banco Santander") {}
  bool GerarRemessaCNAB400(TqbCobranca& cobranca, TStringList& remessa) const override;
  bool LerRetornoCNAB400(TqbCobranca& cobranca, const TStringList& retorno) const override;
  static std::string VerificaOcorrenciaOriginal(std::string_view codigo);
};

class TqbBanco394 : public Cnab400Dispatched {
public:
  TqbBanco394() : Cnab400Dispatched("394", "Banco BMC S.A.") {}
  bool GerarRemessaCNAB400(TqbCobranca& cobranca, TStringList& remessa) const override;
  bool LerRetornoCNAB400(TqbCobranca& cobranca, const TStringList& retorno) const override;
  static std::string VerificaOcorrenciaOriginal(std::string_view codigo);
};

// Same shape as TqbBanco291: both CNAB400 members plus two static lookups taking a code.
class TqbBanco409 : public Cnab400Dispatched {
public:
  TqbBanco409() : Cnab400Dispatched("409", "Unibanco") {}
  bool GerarRemessaCNAB400(TqbCobranca& cobranca, TStringList& remessa) const override;
  bool LerRetornoCNAB400(TqbCobranca& cobranca, const TStringList& retorno) const override;
  static std::string VerificaOcorrenciaOriginal(std::string_view codigo);
  static std::string VerificaMotivoRejeicaoComando(std::string_view codigo);
};

// Same shape as TqbBanco409, with both static lookups.
class TqbBanco422 : public Cnab400Dispatched {
public:
  TqbBanco422() : Cnab400Dispatched("422", "Banco Safra S.A.") {}
  bool GerarRemessaCNAB400(TqbCobranca& cobranca, TStringList& remessa) const override;
  bool LerRetornoCNAB400(TqbCobranca& cobranca, const TStringList& retorno) const override;
  static std::string VerificaOcorrenciaOriginal(std::string_view codigo);
  static std::string VerificaMotivoRejeicaoComando(std::string_view codigo);
};

// Derives straight from the base with its own two overrides, outside the Cnab400 hierarchy.
class TqbBanco479 : public BankFileExchangeBase {
public:
  TqbBanco479() : BankFileExchangeBase("479", "Bank Boston") {}
  bool GerarRemessa(TqbCobranca& cobranca, TStringList& remessa) const override;
  bool LerRetorno(TqbCobranca& cobranca, const TStringList& retorno) const override;
};

// Concrete Cnab400Dispatched bank with both lookups; its rejection lookup takes a parameter named
// campo, as in TqbBanco291 and TqbBanco341.
class TqbBanco745 : public Cnab400Dispatched {
public:
  TqbBanco745() : Cnab400Dispatched("745", "Banco Citibank S.A.") {}
  bool GerarRemessaCNAB400(TqbCobranca& cobranca, TStringList& remessa) const override;
  bool LerRetornoCNAB400(TqbCobranca& cobranca, const TStringList& retorno) const override;
  static std::string VerificaOcorrenciaOriginal(std::string_view codigo);
  static std::string VerificaMotivoRejeicaoComando(std::string_view campo);
};

}  // namespace tq::slips::exchange

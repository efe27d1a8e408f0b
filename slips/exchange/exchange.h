// Remittance and return files (CNAB400 and CNAB240) of the bank modules.
// Plain C++, no Qt.
//
// Lines are byte strings in the file's encoding (Windows-1252, one byte a
// character, no line break). Remittance lines are pure ASCII (every text
// passes through FormatarTexto); texts read from return lines are stored in
// the slips as UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "slips/model.h"

namespace tq::slips::exchange {

// The caller's string list: one record a line.
using TStringList = std::vector<std::string>;

// A remittance or return failure with a Portuguese message.
class ExchangeError : public SlipError {
public:
  using SlipError::SlipError;
};

// A field of a return line that is not a number or not a date
// ("'AB' não é um valor inteiro válido", "Data inválida: 310299").
class ExchangeConversionError : public SlipConversionError {
public:
  using SlipConversionError::SlipConversionError;
};

// The file exchange of one bank module. Modules keep no state.
//
// GerarRemessa empties the remittance list and fills it with the file's
// records; it hands the lines over only when the whole file has been built,
// so a failure leaves the caller's list as it was.
//
// LerRetorno empties the collection's slips and adds one slip per detail
// record; a failure leaves the slips read before it.
class BankFileExchange {
public:
  virtual ~BankFileExchange() = default;

  // Three-digit code ("237") and the bank's name as its messages spell it.
  virtual std::string Codigo() const = 0;
  virtual std::string Nome() const = 0;

  virtual bool GerarRemessa(TqbCobranca& cobranca, TStringList& remessa) const = 0;
  virtual bool LerRetorno(TqbCobranca& cobranca, const TStringList& retorno) const = 0;
};

// The file exchange of a bank code (formatted to 3 digits, zero-filled), or
// nullptr for a code that is none of the 22 banks.
const BankFileExchange* FindFileExchange(std::string_view codigoBanco);

// The 22 bank codes, ascending.
const std::vector<std::string>& FileExchangeCodes();

}  // namespace tq::slips::exchange

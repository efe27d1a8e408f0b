// A stored slip (a row of tbboleto) and the company's bank data as the slip
// model sees them. Plain C++: the windows read their tables and hand the
// fields over as text.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "slips/model.h"

namespace tq::slips_ui {

// A field of a row as text ("dd/mm/yyyy", "1234,56"); "" for no value.
using FieldReader = std::function<std::string(const std::string& field)>;

// The payee and bank data of a slip, as the company record holds them.
struct DadosBancarios {
  std::string codBanco, agencia, digitoA, contaC, digitoC, carteira, cedente;
};

// "1234-5" -> {"1234", "5"}: the number and its digit split at the last
// hyphen (no hyphen: all number).
std::pair<std::string, std::string> SplitDigit(const std::string& shown);

// The company's bank data into the slip's payee, account and carteira: the
// account number is also the payee's code at the bank, its digit also the
// code's digit; the agency's digit goes nowhere.
void CarregarCedente(tq::slips::TqbTitulo& titulo, const DadosBancarios& dados);

// What the print takes from a stored slip beyond the model.
struct OpcoesImpressao {
  std::string aceite;          // as typed; empty: by AceiteDocumento
  std::string especie = "R$";  // the currency sign kept with the slip
};

struct BoletoArmazenado {
  tq::slips::TqbTitulo titulo;
  OpcoesImpressao opcoes;
};

// The slip of a row of tbboleto, rebuilt from what the row keeps: the bank,
// agency, account, carteira, payee's name and place of payment it was issued
// with, the payer, dates and amounts. The nosso número is the slip's number.
// Throws tq::ConversionError for an amount that is not a number and
// tq::slips::SlipError for a date that does not exist.
BoletoArmazenado BoletoDaLinha(const FieldReader& field);

// The typed acceptance mark as the model keeps it: "S" (or "A") is accepted.
tq::slips::TAceiteDocumento AceiteDoTexto(const std::string& typed);

}  // namespace tq::slips_ui

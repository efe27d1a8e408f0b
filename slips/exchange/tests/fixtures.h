// Shared slip collection of the remittance tests.
#pragma once

#include <string>

#include "slips/model.h"

namespace tq::slips::exchange::testing {

TDateTime D(int day, int month, int year);

// Two slips of one payee at the given bank:
//  slip 0: payer CPF, accented name over 40 characters, two instruction
//          lines, short nosso número, 1234,56, no discount, interest,
//          protest or write-off;
//  slip 1: payer of the third kind, 0,50 with discount, interest, IOF,
//          rebate, protest 10 days and write-off 120 days after the due
//          date, over-long seu número, and a nosso número as long as the
//          bank takes.
// File date 15/03/2008, file number 7.
void FillCollection(TqbCobranca& cobranca, const std::string& banco, TLayoutArquivo layout = laCNAB400);

}  // namespace tq::slips::exchange::testing

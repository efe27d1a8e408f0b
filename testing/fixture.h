// The shared fixture data folder: a private data folder with every table of
// the program declared, row helpers, and a standard set of rows the tests of
// every subsystem build on. Each subsystem's tests add the rows of their own
// domain through the same helpers (Seed... functions below).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "testing/temp_data.h"

namespace tq::testing {

using Row = std::map<std::string, std::string>;

// Inserts a row (field -> text, as the windows exchange values) into a table
// of the data folder.
void AddRow(const std::string& table, const Row& row);
// Rows of a table in the order of `indexFields`, each as field -> text.
std::vector<Row> Rows(const std::string& table, const std::string& indexFields);
// One field of the row whose key field equals `key`; "<none>" when absent.
std::string FieldOf(const std::string& table, const std::string& keyField, const std::string& key,
                    const std::string& field);

// A private data folder with every table declared (TempDataFolder).
class FixtureFolder {
 public:
  FixtureFolder();
  TempDataFolder& folder() { return *folder_; }

 private:
  std::unique_ptr<TempDataFolder> folder_;
};

// The standard rows (see fixture.cpp for the exact values):
//   company "TRAMELQUIN ENTREGAS LTDA" with its bank data;
//   clients 000001 "ALFA COMERCIO LTDA" (ATIVO), 000002 "BETA SERVICOS ME"
//   (ATIVO), 000003 "GAMA BLOQUEADA SA" (BLOQUEADO);
//   drivers 000001 "ANA MOTOBOY" (rate 12,00, salary 1500,00), 000002 "BRUNO
//   SOUZA" (rate 10,00, no salary), 000003 "CARLOS BLOQUEADO" (BLOQUEADO);
//   expense types 000001 "GASOLINA", 000002 "MANUTENCAO".
void SeedRegistrations();

// The finance rows (on top of SeedRegistrations; see fixture.cpp), around
// the period March 2024:
//   cash-entry types 1 "VENDAS" (01/02/2024), 2 "ALUGUEL" (02/02/2024),
//   3 "COMBUSTIVEL" (03/02/2024);
//   driver expense entries 0000000001 (driver 000001: GASOLINA 10,00 on
//   05/03/2024, MANUTENCAO 5,50 on 20/03/2024), 0000000002 (driver 000002:
//   GASOLINA 7,25 on 15/04/2024) and 0000000003 (driver 000001: MANUTENCAO
//   40,00 on 28/02/2024);
//   invoices "NF100" of client 000001 (300,00, issued 01/03/2024, three
//   instalments due 10/03, 10/04 and 10/05/2024, the first paid on
//   10/03/2024) and "NF200" of client 000002 (150,00, issued 05/03/2024, one
//   open instalment due 20/03/2024);
//   cash book (NumLanc 1..5): 1 receivable of client 000001, type 1, 100,00
//   paid 01/03/2024; 2 payable, type 2, 30,00 paid 31/03/2024, note "NF-55";
//   3 receivable of client 000002, type 1, 50,00 due 10/03/2024, open;
//   4 receivable of client 000001, type 1, 20,00 paid 01/04/2024; 5 payable,
//   type 3, 1234,50 paid 15/03/2024.
void SeedFinance();

}  // namespace tq::testing

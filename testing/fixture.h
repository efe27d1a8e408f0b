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

// Rows that make the listings' orders and ranges differ (on top of
// SeedRegistrations; see fixture.cpp):
//   clients 000004 "AGUIA TRANSPORTES" (15/02/2026), 000005 "DELTA COMERCIO"
//   (28/02/2026), with trade names, CNPJ/CPF, registrations and addresses;
//   drivers 000004 "ABEL NUNES" (06/01/2026), 000005 "ZULMIRA COSTA"
//   (20/02/2026), with CPF and RG;
//   expense types 000003 "ALIMENTACAO" (10/02/2026), 000004 "PEDAGIO" (03/01/2026).
void SeedListingRows();
// The parameters password of SeedParameters.
inline constexpr char kFixtureParametersPassword[] = "SEGREDO";

// The initial parameters (one row of tbsenha), set apart from the defaults of
// an empty table: password "SEGREDO" (stored as a hash), minimum 01:00, 50 %
// band from 18:30 (end 21:59), 100 % band from 22:00, an order text, the
// notice "NAO TRANSPORTAMOS VALORES EM ESPECIE" and IMPRESSORA "False" (Enter
// moves on in the order's observation). tbimpressora stays empty: labels go
// to the local port "LPT1".
void SeedParameters();

// The rows of the period reports (on top of SeedRegistrations), around the
// period 01/03/2026 - 31/03/2026 (see fixture.cpp for every value):
//   orders 0000000001 (28/02, before) to 0000000006 (01/04, after): four in
//   the period, dated on its first and last days, both payment kinds, paid by
//   time and at a fixed driver value (0000000004), of clients 000001, 000002
//   and drivers 000001, 000002; one order of blocked client 000003 in the
//   period (0000000007, driver 000003);
//   driver expense items inside and outside the period, for drivers 000001
//   (with a fixed salary) and 000002 (without);
//   instalments open and paid, due and paid inside and outside the period.
inline constexpr char kReportPeriodFrom[] = "01/03/2026";
inline constexpr char kReportPeriodTo[] = "31/03/2026";
void SeedReportRows();

}  // namespace tq::testing

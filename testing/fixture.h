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

// Service orders over the standard registrations (default billing
// parameters: minimum 02:00, 50 % from 18:00, 100 % from 22:00), around the
// period 01/02/2026 to 28/02/2026, both payment kinds:
//   0000000001 31/01/2026 ALFA/ANA    08:00-10:00  À VISTA   hourly, client 40, driver 24
//   0000000002 01/02/2026 BETA/BRUNO  17:00-23:00  FATURADO  three bands, client 10 % + fee 5
//                                     + insurance 2 = 160,45, driver fee 3 = 93
//   0000000003 15/02/2026 ALFA/ANA    10:00-11:00  À VISTA   packages: client 100, driver 50
//   0000000004 28/02/2026 BETA/BRUNO  20:00-23:00  FATURADO  50 % and 100 % bands, client 77,50, driver 50
//   0000000005 01/03/2026 ALFA/ANA    09:00-11:00  À VISTA   hourly, client 40, driver 24
// The stored totals follow the order window's rules (TOTVALMOT the driver's
// band pay, TOTTAXA and TOTTAXAM the totals less band values and insurance).
void SeedOrders();

}  // namespace tq::testing

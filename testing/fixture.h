// The shared fixture data folder: a private data folder with every table of
// the program declared, row helpers, and a standard set of rows the tests of
// every subsystem build on. Each subsystem's tests add the rows of their own
// domain through the same helpers (Seed... functions below).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "issuing/billing.h"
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
// Writes `text` as it stands into `field` of the rows whose fields equal
// the texts of `where`, through a connection of its own: a damaged or
// crafted file, a value no window stores (a word in an amount).
void StoreTextAsIs(const std::string& table, const std::string& field, const std::string& text,
                   const std::vector<std::pair<std::string, std::string>>& where);
// The same with a BLOB of `bytes` (a crafted file: the program writes none).
void StoreBlobAsIs(const std::string& table, const std::string& field, const std::string& bytes,
                   const std::vector<std::pair<std::string, std::string>>& where);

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
void SeedRecordListingRows();
// The parameters password of SeedParameters.
inline constexpr char kFixtureParametersPassword[] = "SEGREDO";

// The initial parameters (one row of tbsenha), set apart from the defaults of
// an empty table: password "SEGREDO" (stored as a hash), minimum 01:00, 50 %
// band from 18:30 (end 21:59), 100 % band from 22:00, an order text, the
// notice "NAO TRANSPORTAMOS VALORES EM ESPECIE" and IMPRESSORA "False" (Enter
// moves on in the order's observation). tbimpressora stays empty: labels go
// to the local port "LPT1".
void SeedParameters();

// The slips' rows (after SeedRegistrations): client 000009 "OMEGA LOGISTICA
// LTDA" with a billing address; slips issued with the company's bank (237,
// agency 1234-5, account 0012345-6, carteira 09) to that client:
//   20261 open and not printed, due 15/03/2026, 150,00;
//   20262 printed, due 20/04/2026, 80,50;
//   20263 settled on 10/02/2026, 200,00.
void SeedSlips();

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

// An order as the order window stores it: its inputs billed by the window's
// own billing (the save's choice of basis, the default parameters, the
// driver's rate as registered).
struct BilledOrder {
  std::string comanda, data, cliente, motoboy, pagamento;
  tq::issuing::OrderInputs inputs;  // codes, times, rates, packages and extras
  std::string observacao = "";
};
void AddBilledOrder(const BilledOrder& order);
// The order billed as new, then changed in the window to the inputs
// `changed` (the window showing the stored order's hours) and saved.
void AddChangedOrder(const BilledOrder& order, const tq::issuing::OrderInputs& changed);

// The rows of the period reports (on top of SeedRegistrations), around the
// period 01/03/2026 - 31/03/2026 (see fixture.cpp for every value), the
// orders made by the order window's own billing:
//   orders 0000000001 (28/02, before) to 0000000006 (01/04, after), 0000000007
//   and 0000000008: six in the period, dated on its first and last days, both
//   payment kinds, of clients 000001, 000002 and 000003 (blocked, 0000000007)
//   and drivers 000001, 000002, 000003 (blocked) and 000006 "DIEGO SALARIO
//   FIXO" (a fixed salary, no hour rate; added here): by the hour with
//   percentage, fee and insurance on both sides (0000000001, 2, 6, 7), across
//   midnight through the three bands (0000000003), client and driver
//   packages with fees (0000000004), the minimum with a driver package
//   without fee (0000000005), the fixed-salary driver (0000000008);
//   driver expense items inside and outside the period, for drivers 000001
//   (with a fixed salary) and 000002 (without);
//   instalments open and paid, due and paid inside and outside the period;
// and in June 2026 (01/06 - 30/06), one driver each (000007 to 000010, added
// here) for the driver closing: a driver package of 0,00 with a fee of 2,00
// over three hours (0000000009, EDUARDO); four hours at 12,00, the driver's
// rate raised to 18,00 after the order was billed (0000000010, FABIO); two
// orders of 12/06 at 13,33 from 17:59 to 18:01, 39,88 each (0000000011 and
// 0000000012, GILBERTO); a driver package of 30,00 with insurance of 1,00
// (0000000013, HUGO); driver 000011 IVO at 1,00 an hour, with amounts just
// below their cents as binary fractions: a client package with the driver
// paid by the hour (two hours and a fee of 2,35: 4,35, 0000000014), the
// client by the hour with a driver package of 0,00 and a fee of 1,15 over
// three hours (0000000015), an expense item of 1,15.
inline constexpr char kReportPeriodFrom[] = "01/03/2026";
inline constexpr char kReportPeriodTo[] = "31/03/2026";
void SeedReportRows();

// How an earlier state of the program left the service-order file, besides
// this version's own (every upgrade step recorded). The builds, in order:
// the previous version; the build that first recorded the text order (its
// first open rebuilt the file in the text order, added BASEHORA and made
// the lock table without beats, but left the fee totals as they were); the
// build that rewrote the fee totals in that same rewrite, so only where the
// text order was not yet recorded (it added the beats).
enum class EarlierOrders {
  Previous,                    // the previous version's file, never opened since
  OpenedByTextOrderBuild,      // the previous version's, opened by the text-order build
  OpenedByFeeRewriteBuild,     // the previous version's, opened by the fee-rewrite build
  OpenedByBothBuilds,          // the previous version's, opened by the one, then the other
  MadeByTextOrderBuild,        // a folder the text-order build set up
  MadeByTextOrderBuildThenFee, // ... later opened by the fee-rewrite build
  MadeByFeeRewriteBuild,       // a folder the fee-rewrite build set up
};
const char* Name(EarlierOrders state);
inline constexpr EarlierOrders kEveryEarlierOrders[] = {
    EarlierOrders::Previous,           EarlierOrders::OpenedByTextOrderBuild,
    EarlierOrders::OpenedByFeeRewriteBuild, EarlierOrders::OpenedByBothBuilds,
    EarlierOrders::MadeByTextOrderBuild, EarlierOrders::MadeByTextOrderBuildThenFee,
    EarlierOrders::MadeByFeeRewriteBuild};
// The orders whose client or driver side the text-order build billed itself
// (written or changed there): their fee totals already without the package.
struct BilledByTextOrderBuild {
  std::vector<std::string> client, driver;
};

// The service orders of the data folder, all of them as this version stores
// them, rewritten as `state` left them: the previous version's fee totals
// (TOTTAXA, TOTTAXAM: the total the window showed less the band values and
// the insurance, 0 without insurance, fee or percentage, so a package
// order's hold its package) where the fee rewrite never ran, except the
// sides `billed` names; no basis field, texts in byte order and no text
// order recorded in the previous version's file; the lock table of the last
// build that opened it; no upgrade recorded. The file is replaced (no table
// object may have it open).
void StoreOrdersAs(EarlierOrders state, const BilledByTextOrderBuild& billed = {});

// The builds of this program after the previous version that changed what
// an opening of the order file wrote in the fee totals, in order, as each
// one's declaration stood (their statements are kept in fixture.cpp as they
// were; the previous version itself rewrote nothing). SQL read an empty
// text their own way: as 0 in arithmetic (TOTTAXA - '' is TOTTAXA, '' -
// VALOR is -VALOR) and above every number in a comparison (COALESCE('', 0)
// <> 0 and '' > 0 hold).
enum class EarlierBuild {
  TextOrder,           // rebuilt the previous version's file in the text order; fee totals left
  FeeRewrite,          // ... and in that rebuild took the package out of every package order's fee
                       // total not 0 (no record: never again once the text order is recorded)
  FeeStep,             // the rewrite by its own record; in a file a build of this program opened,
                       // only where the fee total was nearer to the older meaning than to the new
  EmptyTextKept,       // ... only in orders whose every field it reads holds an amount or NULL: an
                       // order holding '' there kept its package, the rewrite recorded
  EmptyTextAsNothing,  // ... reading '' as nothing, as NULL
  EmptyTextMend,       // ... and a step of its own: in a file where the rewrite was recorded, the
                       // orders holding '' there judged again by the nearer meaning
};
const char* Name(EarlierBuild build);
inline constexpr EarlierBuild kEveryEarlierBuild[] = {
    EarlierBuild::TextOrder,     EarlierBuild::FeeRewrite,         EarlierBuild::FeeStep,
    EarlierBuild::EmptyTextKept, EarlierBuild::EmptyTextAsNothing, EarlierBuild::EmptyTextMend};

// What a folder went through before this version opens its order file.
struct EarlierHistory {
  EarlierOrders state = EarlierOrders::Previous;  // as StoreOrdersAs(state, billed) leaves it
  BilledByTextOrderBuild billed;
  // SQL run on the file in that state: the values another program (or the
  // previous version) stored there.
  std::string planted;
  // The builds that opened the file since, in order: each one's opening did
  // to it what that build's did (the text order, its fee statements for a
  // file without or with the text order, the records of its steps, its lock
  // table).
  std::vector<EarlierBuild> openedBy;
  // The orders a clerk stored again (Alterar, then Gravar with no amount
  // typed) in the window of the build that last opened the file after the
  // first `storedAfter` of openedBy (all of them when past the end): each
  // empty text or NULL in a field the fee rewrites read written back as 0
  // (storedAgain), or as NULL (storedAgainAsNull); the previous version's
  // window also billed each package side again from its fields as it read
  // them (the package inside the fee total), every build since kept the
  // totals of a side whose amounts were not touched. An order holding a
  // value no amount holds there is left as it is (no window stored it as it
  // was).
  std::vector<std::string> storedAgain, storedAgainAsNull;
  size_t storedAfter = static_cast<size_t>(-1);
};
void StoreOrdersAs(const EarlierHistory& history);
// StoreOrdersAs(EarlierOrders::Previous).
void StoreOrdersAsThePreviousVersion();
// A copy of the service-order file as it is now; Restore puts it back (no
// table object may have the file open), so that each earlier state is made
// from the same rows.
class SavedOrderFile {
 public:
  SavedOrderFile();
  ~SavedOrderFile();
  SavedOrderFile(const SavedOrderFile&) = delete;
  SavedOrderFile& operator=(const SavedOrderFile&) = delete;
  void Restore() const;

 private:
  std::string file_, copy_;
};

// The rows of the invoice, account and slip reports in the same period (on
// top of SeedRegistrations and SeedFinance, whose cash-entry types 1 VENDAS,
// 2 ALUGUEL and 3 COMBUSTIVEL they use; see fixture.cpp for every value):
//   client 000006, whose name passes 60 characters;
//   instalments issued on the period's first and last days and after it
//   (invoices 0000000020 to 0000000023, one of them the tenth of twelve),
//   none of them due or paid in the period;
//   cash book receivables and payables open and paid, due inside and outside
//   the period, of the three entry types;
//   slips 20271 to 20278, open and paid, due and paid inside and outside the
//   period, with and without a protest date.
void SeedAccountReportRows();

// The largest amounts the edits take, in July 2026 (on top of
// SeedRegistrations and SeedFinance, whose cash-entry types they use):
//   client 000020 "VALOR MAXIMO LTDA", rate 9999999999,00; driver
//   000020 "VALOR MAXIMO MOTOBOY", rate and salary 9999999999,00;
//   orders of both, à vista: 0000000901 (01/07) packages on both sides with
//   every amount at 9999999999,00 (29999999997,00 a side); 0000000902
//   (31/07) two hours by the hour at 9999999999,00 on both sides with the
//   largest percentage, 999,99 %, fee and insurance at 9999999999,00
//   (239997999976,00 a side);
//   expense items of driver 000020 at 9999999999,00 on 01/07 and 31/07;
//   invoice 0000000901 of client 000020: four instalments of 9999999999,00
//   issued 01/07, two open due 10/07 and 31/07, two paid 15/07 and 31/07;
//   cash book: receivables and payables of 9999999999,00, two of each due in
//   July and open, one of each paid 20/07;
//   slips 20901 to 20904 of client 000020 at 99999999,99, the largest
//   document value its edit takes: two open due 10/07 and 31/07, two paid
//   15/07 and 31/07.
inline constexpr char kWidestFrom[] = "01/07/2026";
inline constexpr char kWidestTo[] = "31/07/2026";
inline constexpr char kLargestAmount[] = "9999999999";  // what a ten-character money edit takes
void SeedWidestAmounts();

// Sums of the widest orders (on top of SeedRegistrations), in May 2026:
// client 000030 "SOMA EXATA LTDA" and driver 000030 "SOMA EXATA MOTOBOY",
// each at the largest rate, 9999999999,00 an hour; eight orders à vista
// (0000000951 to 0000000958, 01/05 to 29/05) of the widest amount the order
// window bills, billed by that window: from 00:01 to 00:00 of the next day
// (1079 minutes normal, 240 at 50 %, 120 at 100 %: 279833333305,35 in band
// values), 999,99 % of it, fee and insurance at 9999999999,00 on both sides:
// 3098138683023,52 each, client and driver alike (the driver's fee total
// 2808305349719,17); then three à vista of packages of 0,01 on both sides
// (0000000959 to 0000000961, 30/05 and 31/05).
inline constexpr char kWidestSumsFrom[] = "01/05/2026";
inline constexpr char kWidestSumsTo[] = "31/05/2026";
void SeedWidestSums();

// One large order and many small ones (on top of SeedRegistrations), in May
// 2027: client 000040 "UM GRANDE E MUITOS" and driver 000040 "MUITOS
// PEQUENOS"; order 0000200000 of 01/05 with packages of 9999999999,00 on
// both sides, then `small` orders (0000200001 on, 02/05 to 31/05, in one
// transaction) with packages of 15,90 on both sides, all à vista.
inline constexpr char kManySmallFrom[] = "01/05/2027";
inline constexpr char kManySmallTo[] = "31/05/2027";
void SeedOneLargeThenManySmall(int small);

// A clerk's order of ALFA (000001) and BRUNO (000002) dated `data`, stored as
// its texts: 37 minutes normal and 15 at 50 % at 10,00 an hour (band pay
// 9,91666666666667), 50 % of it and a fee of 11,72 (fee total
// 16,6783333333333): the driver's exact pay 26,595, his total 26,60.
void AddHalfCentOrder(const std::string& comanda, const std::string& data);

// Client receipts (on top of SeedRegistrations):
//   0000000001 of client 000001 "ALFA COMERCIO LTDA", 150,00 "CENTO E
//   CINQUENTA REAIS", "ENTREGAS DE JANEIRO", "SAO PAULO", 31/01/2026;
//   0000000002 of client 000002 "BETA SERVICOS ME", 1001,00 "HUM MIL E UM
//   REAIS", "FRETE", "SANTOS", 15/02/2026.
void SeedReceipts();

// Clients for address labels (on top of SeedRegistrations): 000101 to
// 000121, registered one a day from 01/04/2026 to 21/04/2026, all in bairro
// "JARDIM PAULISTA" of "CAMPINAS" - SP, at "RUA DAS ETIQUETAS, <n>" with CEP
// "13000-<n>" (n = 101 ... 121); the names of 000101 and 000102 are 60
// characters long, the others "CLIENTE ETIQUETA <n>". And 000122 "SEM
// CIDADE LTDA" in bairro "VILA VAZIA", without city, state or CEP,
// registered 30/04/2026.
void SeedLabelClients();

}  // namespace tq::testing

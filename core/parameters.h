// The initial parameters (the one row of tbsenha) and the printer record (the
// one row of tbimpressora): how they are read, with the defaults of a value
// never set, and the first-row rule by which every writer stores them.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tq::data {
class Table;
}

namespace tq::core {

// Defaults, in minutes of the day, of the four times when unset.
inline constexpr int kDefaultMinimumMinutes = 120;      // MINIMOH 02:00
inline constexpr int kDefaultBand50StartMinutes = 1080;  // 50%1 18:00
inline constexpr int kDefaultBand50EndMinutes = 1319;    // 50%2 21:59
inline constexpr int kDefaultBand100StartMinutes = 1320; // 100% 22:00

// The two transport notices TRANSPORTE may hold.
inline constexpr char kNoticeNoCash[] = "NAO TRANSPORTAMOS VALORES EM ESPECIE";
inline constexpr char kNoticeNoValues[] = "NAO TRANSPORTAMOS VALORES";

// Where dot-matrix label text goes when the printer record names no path.
inline constexpr char kLocalPrinterPort[] = "LPT1";

// A stored "hh:mm" time read by the readers' rule: empty or "  :" (a blank
// edit, stored without its trailing blanks) is unset; otherwise hours are
// characters 1-2 and minutes 4-5, a blank part counting as 0. A part that is
// not a number raises tq::ConversionError.
bool IsUnsetTime(const std::string& stored);
std::optional<int> StoredTimeMinutes(const std::string& stored);
int StoredTimeMinutesOr(const std::string& stored, int fallback);

struct InitialParameters {
  // As stored.
  std::string minimoh, band50Start, band50End, band100Start;
  std::string text;        // TEXTO
  std::string transport;   // TRANSPORTE
  std::string impressora;  // IMPRESSORA
  bool rowExists = false;

  // Read with the defaults.
  int MinimumMinutes() const;
  int Band50StartMinutes() const;
  int Band50EndMinutes() const;
  int Band100StartMinutes() const;
  // Hour part of the minimum as text (characters 1-2 of MINIMOH; "02" unset).
  std::string MinimumHourPart() const;
  // The same as a number: the whole hours of the minimum.
  int MinimumWholeHours() const;
  // The notice printed on the orders: one of the two notices, else "".
  std::string TransportNotice() const;
  // Enter starts a new line in the order's observation: "True" or empty.
  bool EnterInObservation() const { return impressora != "False"; }
};

// The first row of `tbsenha` in "Ref" order (empty texts when there is none),
// read through a table object of its own.
InitialParameters ReadInitialParameters(const tq::data::Table& tbsenha);
// The same through DataModule1's TBSenha.
InitialParameters CurrentInitialParameters();

// The printer record: Impressora of the first row in "Impressora" order ("" =
// the local port), read through a table object of its own.
std::string ReadPrinterPath(const tq::data::Table& tbimpressora);
// The file label text goes to: the stored path, else "LPT1".
std::string LabelPrinterDestination(const tq::data::Table& tbimpressora);

// The first-row rule of the single-row settings tables: close and open `t` in
// `order`; put its first row into edit mode when the table has a row, else
// insert one; `assign` sets the writer's fields (the others keep their
// values); post, save-and-flush, close. An engine error (the row locked by
// another station) propagates with nothing written.
void WriteFirstRow(tq::data::Table& t, const std::string& order,
                   const std::function<void(tq::data::Table&)>& assign);

// Values of fields of one row, by field name.
using FieldValues = std::map<std::string, std::string>;

// `fields` of the first row in `order` as stored (empty texts when there is
// no row), read through a table object of its own.
FieldValues ReadFirstRowFields(const tq::data::Table& shared, const std::string& order,
                               const std::vector<std::string>& fields);

// WriteFirstRow over what a window showed (`shown`: the stored values it
// showed, by field): the first row is locked and read again, and written only
// while those fields still hold those values. Otherwise nothing is written
// and the values the fields hold now are given back.
std::optional<FieldValues> WriteFirstRowAsShown(tq::data::Table& t, const std::string& order,
                                                const FieldValues& shown,
                                                const std::function<void(tq::data::Table&)>& assign);

}  // namespace tq::core

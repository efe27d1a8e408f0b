// Storing, deleting and settling invoice instalments (tbdupfat). An invoice
// is the set of rows with one client code and one invoice number; each row
// is one instalment and holds the whole invoice value. Plain functions over
// a table object (the data module's TBDupFat in the program).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "finance/schedule.h"

namespace tq::data {
class Table;
}

namespace tq::finance {

struct InvoiceHeader {
  std::string codCli;     // 6-digit client code
  std::string cliente;    // client name
  std::string duplicata;  // the invoice number as typed
  std::string valor;      // "##0.00"
  std::string dtEmissao;  // "dd/mm/yyyy"
};

// One stored instalment, in the order the invoice's rows are stored.
struct StoredInstalment {
  std::string cont, dueDate, order, data1, data2, status, payDate;
  // The invoice's own values, stored on each of its rows.
  std::string cliente, valor, dtEmissao;

  bool operator==(const StoredInstalment&) const = default;
};

enum class SaveOutcome {
  Saved,       // the invoice's rows are exactly the schedule's
  NoSchedule,  // nothing to store: nothing was changed
  HasSettled,  // an instalment of the stored invoice is settled: nothing was changed
  Exists,      // a new invoice whose client and number are stored already: nothing was changed
};

// Replaces the stored rows of the client and number by the schedule's, in
// one transaction: the old rows deleted and the new ones inserted (Status
// "NAO", no payment date), or nothing at all when it fails. A settled ("PG")
// row is never deleted nor rewritten: such an invoice is refused. With
// `replaces` false (a new invoice) stored rows of the client and number are
// not replaced but refused. The table ends closed.
SaveOutcome SaveInvoice(tq::data::Table& tbdupfat, const InvoiceHeader& header,
                        const std::vector<Instalment>& schedule, bool replaces = true);

// The rows of a client and number (compared exactly, as bound values), in
// storing order. The table ends closed.
std::vector<StoredInstalment> ReadInvoice(tq::data::Table& tbdupfat, const std::string& codCli,
                                          const std::string& duplicata);

// Deletes every row of the client and number in one transaction (all or
// none); returns how many. The table ends closed.
int DeleteInvoice(tq::data::Table& tbdupfat, const std::string& codCli, const std::string& duplicata);

// Deletes the rows of the client and number in one transaction only when
// they are still exactly `read` (as ReadInvoice gave them); false, with
// nothing deleted, when they are not (changed, added, deleted or rewritten
// at another station). The table ends closed.
bool DeleteInvoiceAsRead(tq::data::Table& tbdupfat, const std::string& codCli, const std::string& duplicata,
                         const std::vector<StoredInstalment>& read);

enum class SettleOutcome {
  Settled,         // DtPag and Status "PG" written
  AlreadySettled,  // the row read under its lock is settled already: unchanged
  Gone,            // no row of that Cont
  Locked,          // another station holds the row
};

// Settles the instalment of row key `cont` with the payment date
// "dd/mm/yyyy": finds exactly that row, locks it, reads it again under the
// lock and refuses one already settled; one whose value no amount holds
// raises the value's tq::ConversionError, nothing written. `beforePost` runs while the lock is
// held, just before the row is written (a second process in the tests).
// The table ends closed.
SettleOutcome SettleInstalment(tq::data::Table& tbdupfat, const std::string& cont, const std::string& payDate,
                               const std::function<void()>& beforePost = {});

// Messages of the invoice windows (caption " A T E N Ç Ã O ! ! !").
inline constexpr char kMsgInvoiceHasSettled[] =
    "Esta duplicata/fatura tem parcela já paga: ela não pode ser alterada. Nada foi gravado.";
inline constexpr char kMsgInvoiceNoSchedule[] =
    "Gere os vencimentos antes de gravar a duplicata/fatura. Nada foi gravado.";
inline constexpr char kMsgInvoiceExists[] =
    "Esta duplicata/fatura já existe para este cliente: consulte-a para alterá-la. Nada foi gravado.";
inline constexpr char kMsgInstalmentSettled[] = "Esta parcela já foi paga: nada foi alterado.";
inline constexpr char kMsgInstalmentGone[] =
    "Esta parcela não existe mais: foi excluída por outro usuário. Nada foi alterado.";

}  // namespace tq::finance

#include "finance/invoice_store.h"

#include "platform/data/table.h"
#include "platform/system/error_text.h"
#include "platform/system/money.h"

namespace tq::finance {
namespace {

// Opens the table in an order for one operation and closes it when the
// operation ends, also when it fails.
class OpenedFor {
 public:
  OpenedFor(tq::data::Table& t, const char* order) : t_(t) {
    t.Close();
    t.SetIndexFieldNames(order);
    t.Open();
  }
  ~OpenedFor() {
    try {
      t_.Close();
    } catch (...) {
      // the operation's own error, if any, is the one reported
    }
  }
  OpenedFor(const OpenedFor&) = delete;
  OpenedFor& operator=(const OpenedFor&) = delete;

 private:
  tq::data::Table& t_;
};

// Client+number order (rows of one invoice in the order they were stored).
constexpr char kByInvoice[] = "CodCli;Duplicata";

// As stored where no reading takes it (named where it is read as an amount).
std::string Text(tq::data::Table& t, const char* field) { return t.FieldByName(field).DisplayText(); }

// True while the current row belongs to the invoice.
bool OnInvoice(tq::data::Table& t, const std::string& codCli, const std::string& duplicata) {
  return !t.Eof() && !t.IsEmpty() && Text(t, "CodCli") == codCli && Text(t, "Duplicata") == duplicata;
}

StoredInstalment ReadRow(tq::data::Table& t) {
  return {Text(t, "Cont"),  Text(t, "DtVenc"),  Text(t, "Parcela"), Text(t, "Data1"),
          Text(t, "Data2"), Text(t, "Status"),  Text(t, "DtPag"),   Text(t, "Cliente"),
          Text(t, "Valor"), Text(t, "DtEmissao")};
}

// The first row of the invoice, or false.
bool SeekInvoice(tq::data::Table& t, const std::string& codCli, const std::string& duplicata) {
  return t.FindKey({codCli, duplicata});
}

}  // namespace

std::vector<StoredInstalment> ReadInvoice(tq::data::Table& t, const std::string& codCli,
                                          const std::string& duplicata) {
  std::vector<StoredInstalment> out;
  const OpenedFor opened(t, kByInvoice);
  if (SeekInvoice(t, codCli, duplicata)) {
    for (; OnInvoice(t, codCli, duplicata); t.Next()) out.push_back(ReadRow(t));
  }
  return out;
}

SaveOutcome SaveInvoice(tq::data::Table& t, const InvoiceHeader& h, const std::vector<Instalment>& schedule,
                        bool replaces) {
  if (schedule.empty()) return SaveOutcome::NoSchedule;
  // Every value is checked before anything is deleted.
  for (const Instalment& i : schedule) tq::data::convert::DateToIso(i.dueDate);
  tq::data::convert::DateToIso(h.dtEmissao);
  (void)tq::values::Money::ParseOrZero(h.valor);  // past the range of an amount: refused
  SaveOutcome outcome = SaveOutcome::Saved;
  const OpenedFor opened(t, kByInvoice);
  t.RunInTransaction([&] {
    if (SeekInvoice(t, h.codCli, h.duplicata)) {
      if (!replaces) {
        outcome = SaveOutcome::Exists;
        return;
      }
      for (; OnInvoice(t, h.codCli, h.duplicata); t.Next()) {
        if (Text(t, "Status") == "PG") {
          outcome = SaveOutcome::HasSettled;
          return;
        }
      }
      SeekInvoice(t, h.codCli, h.duplicata);
      while (OnInvoice(t, h.codCli, h.duplicata)) t.Delete();  // moves to the next row
    }
    for (const Instalment& i : schedule) {
      t.Insert();
      t.FieldByName("DTVENC").SetAsString(i.dueDate);
      t.FieldByName("PARCELA").SetAsString(i.order);
      t.FieldByName("DATA1").SetAsString(i.data1);
      t.FieldByName("DATA2").SetAsString(i.data2);
      t.FieldByName("DUPLICATA").SetAsString(h.duplicata);
      t.FieldByName("CODCLI").SetAsString(h.codCli);
      t.FieldByName("CLIENTE").SetAsString(h.cliente);
      t.FieldByName("VALOR").SetAsString(h.valor);
      t.FieldByName("DTEMISSAO").SetAsString(h.dtEmissao);
      t.FieldByName("STATUS").SetAsString("NAO");
      t.Post();
    }
  });
  return outcome;
}

int DeleteInvoice(tq::data::Table& t, const std::string& codCli, const std::string& duplicata) {
  int deleted = 0;
  const OpenedFor opened(t, kByInvoice);
  t.RunInTransaction([&] {
    deleted = 0;
    if (!SeekInvoice(t, codCli, duplicata)) return;
    while (OnInvoice(t, codCli, duplicata)) {
      t.Delete();
      ++deleted;
    }
  });
  return deleted;
}

bool DeleteInvoiceAsRead(tq::data::Table& t, const std::string& codCli, const std::string& duplicata,
                         const std::vector<StoredInstalment>& read) {
  struct NotAsRead {};
  const OpenedFor opened(t, kByInvoice);
  try {
    t.RunInTransaction([&] {
      size_t n = 0;
      if (SeekInvoice(t, codCli, duplicata)) {
        for (; OnInvoice(t, codCli, duplicata); ++n) {
          if (n >= read.size() || !(ReadRow(t) == read[n])) throw NotAsRead{};
          t.Delete();  // moves to the next row
        }
      }
      if (n != read.size() || n == 0) throw NotAsRead{};
    });
  } catch (const NotAsRead&) {
    return false;  // the transaction deleted nothing
  }
  return true;
}

SettleOutcome SettleInstalment(tq::data::Table& t, const std::string& cont, const std::string& payDate,
                               const std::function<void()>& beforePost) {
  // A payment date that is no date, or none, changes nothing.
  if (tq::data::convert::DateToIso(payDate).empty())
    throw tq::ConversionError(tq::sys::QuotedValue(payDate, "'") + " não é uma data válida");
  const OpenedFor opened(t, "Cont");
  if (cont.empty() || !t.FindKey({cont})) return SettleOutcome::Gone;
  try {
    t.Edit();  // the lock; the row is read again under it
  } catch (const tq::data::EngineError& e) {
    if (e.code() == tq::data::EngineError::Code::RecordLocked) return SettleOutcome::Locked;
    if (e.code() == tq::data::EngineError::Code::NotFound) return SettleOutcome::Gone;
    throw;
  }
  if (Text(t, "Status") == "PG") return SettleOutcome::AlreadySettled;  // closing cancels the edit
  // Nothing is settled for a value no amount holds: its refusal names it.
  (void)t.FieldByName("Valor").AsMoney();
  t.FieldByName("DtPag").SetAsString(payDate);
  t.FieldByName("Status").SetAsString("PG");
  if (beforePost) beforePost();
  t.Post();
  return SettleOutcome::Settled;
}

}  // namespace tq::finance

#include "finance/invoice_store.h"

#include "platform/data/table.h"

namespace tq::finance {
namespace {

// Opens the table in client+number order (row order within an invoice is
// the order the rows were stored).
void OpenByInvoice(tq::data::Table& t) {
  t.Close();
  t.SetIndexFieldNames("CodCli;Duplicata");
  t.Open();
}

std::string Text(tq::data::Table& t, const char* field) { return t.FieldByName(field).AsString(); }

// True while the current row belongs to the invoice.
bool OnInvoice(tq::data::Table& t, const std::string& codCli, const std::string& duplicata) {
  return !t.Eof() && !t.IsEmpty() && Text(t, "CodCli") == codCli && Text(t, "Duplicata") == duplicata;
}

// The first row of the invoice, or false.
bool SeekInvoice(tq::data::Table& t, const std::string& codCli, const std::string& duplicata) {
  return t.FindKey({codCli, duplicata});
}

}  // namespace

std::vector<StoredInstalment> ReadInvoice(tq::data::Table& t, const std::string& codCli,
                                          const std::string& duplicata) {
  std::vector<StoredInstalment> out;
  OpenByInvoice(t);
  if (SeekInvoice(t, codCli, duplicata)) {
    for (; OnInvoice(t, codCli, duplicata); t.Next())
      out.push_back({Text(t, "Cont"), Text(t, "DtVenc"), Text(t, "Parcela"), Text(t, "Data1"), Text(t, "Data2"),
                     Text(t, "Status"), Text(t, "DtPag")});
  }
  t.Close();
  return out;
}

SaveOutcome SaveInvoice(tq::data::Table& t, const InvoiceHeader& h, const std::vector<Instalment>& schedule) {
  if (schedule.empty()) return SaveOutcome::NoSchedule;
  // Every value is checked before anything is deleted.
  for (const Instalment& i : schedule) tq::data::convert::DateToIso(i.dueDate);
  tq::data::convert::DateToIso(h.dtEmissao);
  SaveOutcome outcome = SaveOutcome::Saved;
  OpenByInvoice(t);
  try {
    t.RunInTransaction([&] {
      if (SeekInvoice(t, h.codCli, h.duplicata)) {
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
  } catch (...) {
    t.Close();
    throw;
  }
  t.Close();
  return outcome;
}

int DeleteInvoice(tq::data::Table& t, const std::string& codCli, const std::string& duplicata) {
  int deleted = 0;
  OpenByInvoice(t);
  try {
    t.RunInTransaction([&] {
      deleted = 0;
      if (!SeekInvoice(t, codCli, duplicata)) return;
      while (OnInvoice(t, codCli, duplicata)) {
        t.Delete();
        ++deleted;
      }
    });
  } catch (...) {
    t.Close();
    throw;
  }
  t.Close();
  return deleted;
}

SettleOutcome SettleInstalment(tq::data::Table& t, const std::string& cont, const std::string& payDate,
                               const std::function<void()>& beforePost) {
  // A payment date that is no date, or none, changes nothing.
  if (tq::data::convert::DateToIso(payDate).empty())
    throw tq::ConversionError("'" + payDate + "' não é uma data válida");
  t.Close();
  t.SetIndexFieldNames("Cont");
  t.Open();
  SettleOutcome outcome = SettleOutcome::Settled;
  try {
    if (cont.empty() || !t.FindKey({cont})) {
      outcome = SettleOutcome::Gone;
    } else {
      try {
        t.Edit();  // the lock; the row is read again under it
      } catch (const tq::data::EngineError& e) {
        if (e.code() == tq::data::EngineError::Code::RecordLocked) outcome = SettleOutcome::Locked;
        else if (e.code() == tq::data::EngineError::Code::NotFound) outcome = SettleOutcome::Gone;
        else throw;
      }
      if (outcome == SettleOutcome::Settled) {
        if (Text(t, "Status") == "PG") {
          t.Cancel();
          outcome = SettleOutcome::AlreadySettled;
        } else {
          t.FieldByName("DtPag").SetAsString(payDate);
          t.FieldByName("Status").SetAsString("PG");
          if (beforePost) beforePost();
          t.Post();
        }
      }
    }
  } catch (...) {
    t.Close();
    throw;
  }
  t.Close();
  return outcome;
}

}  // namespace tq::finance

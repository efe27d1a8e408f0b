/*
 * Keeps the parameter password as a hash in the SENHA field of the first row of tbsenha, ordered
 * by Ref. A check compares the typed text with that hash. When no password is stored yet, the
 * check either stores the typed text as the first password or refuses it. Each write posts, saves
 * and flushes, then reopens the table.
 */
#include "registrations/parameter_password.h"

#include "shell/passwords.h"

namespace tq::registrations {
namespace {

void OpenAtFirstRow(tq::data::Table& t) {
  t.Close();
  t.SetIndexFieldNames("Ref");
  t.Open();
  t.First();
}

}  // namespace

std::string ReadStoredParameterPassword(tq::data::Table& tbsenha) {
  OpenAtFirstRow(tbsenha);
  if (tbsenha.IsEmpty()) return {};
  return tbsenha.FieldByName("SENHA").AsString();
}

void StoreParameterPassword(tq::data::Table& tbsenha, const std::string& typed) {
  const std::string hash = tq::shell::HashPassword(typed);
  OpenAtFirstRow(tbsenha);
  if (tbsenha.IsEmpty())
    tbsenha.Insert();
  else
    tbsenha.Edit();
  tbsenha.FieldByName("SENHA").SetAsString(hash);
  tbsenha.Post();
  tbsenha.SaveAndFlush();
  tbsenha.Close();
  tbsenha.Open();
}

PasswordOutcome CheckParameterPassword(tq::data::Table& tbsenha, const std::string& typed,
                                       bool takesFirst) {
  const std::string stored = ReadStoredParameterPassword(tbsenha);
  // An empty table and a blank SENHA are both read as no stored password.
  if (stored.empty()) {
    if (!takesFirst) return PasswordOutcome::Wrong;
    StoreParameterPassword(tbsenha, typed);
    return PasswordOutcome::FirstStored;
  }
  bool rehash = false;
  if (!tq::shell::CheckPassword(stored, typed, &rehash)) return PasswordOutcome::Wrong;
  // A right password whose stored hash CheckPassword flags for rehashing is stored again, hashed
  // afresh.
  if (rehash) StoreParameterPassword(tbsenha, typed);
  return PasswordOutcome::Right;
}

}  // namespace tq::registrations

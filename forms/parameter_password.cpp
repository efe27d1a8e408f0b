/*
 * Reads, stores and checks the parameters password held in SENHA of the first row of tbsenha in
 * Ref order, hashing what is stored and storing a right password again when the check asks for a
 * new hash.
 */
#include "forms/parameter_password.h"

#include "core/parameters.h"
#include "core/passwords.h"

namespace tq::forms {
namespace {

// The table is closed and reopened around the index change, so First lands on the lowest Ref
// whatever order or state the table was in.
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
  const std::string hash = tq::core::HashPassword(typed);
  tq::core::WriteFirstRow(tbsenha, "Ref", [&](tq::data::Table& t) { t.FieldByName("SENHA").SetAsString(hash); });
  tbsenha.Open();
}

PasswordOutcome CheckParameterPassword(tq::data::Table& tbsenha, const std::string& typed) {
  const std::string stored = ReadStoredParameterPassword(tbsenha);
  if (stored.empty()) return PasswordOutcome::NoneStored;
  bool rehash = false;
  if (!tq::core::CheckPassword(stored, typed, &rehash)) return PasswordOutcome::Wrong;
  // A right password whose stored form CheckPassword flags is stored again as a fresh hash, which
  // also reopens the table.
  if (rehash) StoreParameterPassword(tbsenha, typed);
  return PasswordOutcome::Right;
}

}  // namespace tq::forms

// The parameters password: SENHA of the first row of tbsenha in "Ref" order,
// stored as an Argon2id hash (an older scrambled value is accepted once and
// replaced by a hash).
#pragma once

#include <string>

#include "platform/data/table.h"

namespace tq::forms {

// The stored value ("" when no password or no row). Leaves the table open
// on its first row in "Ref" order.
std::string ReadStoredParameterPassword(tq::data::Table& tbsenha);

// Stores `typed` as the parameters password: hashes it into the first row,
// editing that row when it exists, inserting it otherwise. The table ends
// closed and reopened.
void StoreParameterPassword(tq::data::Table& tbsenha, const std::string& typed);

enum class PasswordOutcome { Right, Wrong, NoneStored };

// Checks a typed password; NoneStored while no password is stored (nothing
// typed is right then, and nothing is stored: a new password is set through
// the password change, typed twice).
PasswordOutcome CheckParameterPassword(tq::data::Table& tbsenha, const std::string& typed);

}  // namespace tq::forms

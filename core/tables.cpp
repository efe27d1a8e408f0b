#include "core/tables.h"

#include <string>
#include <vector>

#include "platform/data/schema.h"
#include "platform/data/table.h"

namespace tq::core {

namespace {

using tq::data::FieldDef;
using tq::data::FieldKind;
using tq::data::TableDef;

// The 45 menu permissions, in the order the login applies them. Each holds
// a text: exactly "True" enables its item, anything else disables it, so
// they are kept as texts (a stored "TRUE" must read back as "TRUE").
std::vector<std::string> PermissionFields() {
  std::vector<std::string> names;
  auto series = [&](const char* prefix, int count) {
    for (int i = 1; i <= count; ++i) names.push_back(prefix + std::to_string(i));
  };
  series("Cadastro", 10);
  series("Emissao", 4);
  series("Despesa", 1);
  series("Relatorio", 20);
  series("DupFat", 3);
  series("Caixa", 4);
  series("Boleto", 2);
  names.push_back("Backup");
  return names;
}

// Users: name, the password (an Argon2id hash string, or the older scrambled
// form until its next successful login) and its confirmation, permissions.
TableDef Users() {
  TableDef t;
  t.name = "tbusuario";
  t.fields = {{"Usuario", FieldKind::Text, 60},
              {"Login1", FieldKind::Text, 128},
              {"Login2", FieldKind::Text, 128}};
  for (const auto& name : PermissionFields()) t.fields.push_back({name, FieldKind::Text, 10});
  t.indexes = {{"", {"Usuario"}, true}};
  return t;
}

}  // namespace

void RegisterTables() { tq::data::RegisterTable(Users()); }

void StoreUserPasswordHash(tq::data::Table& users, const std::string& hash) {
  users.Edit();
  users.FieldByName("Login1").SetAsString(hash);
  users.FieldByName("Login2").SetAsString(hash);
  users.Post();
  users.SaveAndFlush();
}

}  // namespace tq::core

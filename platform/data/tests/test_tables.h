// Small declarations the engine tests run on.
#pragma once

#include "platform/data/schema.h"

namespace tq::data::testtables {

inline void Register() {
  RegisterTable(TableDef{
      "tbteste",
      {{"COD", FieldKind::Text, 6},
       {"NOME", FieldKind::Text, 20},
       {"CIDADE", FieldKind::Text, 20},
       {"DATA", FieldKind::Date},
       {"HORA", FieldKind::Time},
       {"VALOR", FieldKind::Money},
       {"QTD", FieldKind::Integer},
       {"OBS", FieldKind::Memo},
       {"ATIVO", FieldKind::Boolean, 5}},
      {{"", {"COD"}, true}, {"NOME", {"NOME"}}, {"CIDADE_NOME", {"CIDADE", "NOME"}}, {"QTD", {"QTD"}}}});
  RegisterTable(TableDef{"tbauto",
                         {{"Cont", FieldKind::AutoInc}, {"Texto", FieldKind::Text, 10}},
                         {{"", {"Cont"}, true}}});
  // Rows of the previous version held a package inside TOTAL; this version
  // takes it out once: from every package row of a file of the previous
  // version (NOME marked "*"), from the package rows whose TOTAL still holds
  // it in a file a build without the step opened (NOME marked "+"). OBS is a
  // field added since.
  TableDef older{"tbantigo",
                 {{"COD", FieldKind::Text, 6},
                  {"NOME", FieldKind::Text, 20},
                  {"PACOTE", FieldKind::Boolean},
                  {"VALOR", FieldKind::Money},
                  {"TOTAL", FieldKind::Money},
                  {"OBS", FieldKind::Text, 10}},
                 {{"", {"COD"}, true}, {"NOME", {"NOME"}}}};
  older.upgrade = {{"package_out_of_total",
                    {{"TOTAL = TOTAL - VALOR", "PACOTE = 'True'"}, {"NOME = NOME || '*'", "PACOTE = 'True'"}},
                    {{"TOTAL = TOTAL - VALOR, NOME = NOME || '+'", "PACOTE = 'True' AND TOTAL > VALOR"}}}};
  RegisterTable(older);
  // The same, its upgrade failing half way.
  TableDef failing = older;
  failing.name = "tbfalho";
  failing.upgrade = {{"package_out_of_total",
                      {{"TOTAL = TOTAL - VALOR", "PACOTE = 'True'"}, {"INEXISTENTE = 1", "PACOTE = 'True'"}},
                      {{"TOTAL = TOTAL - VALOR", "PACOTE = 'True'"}, {"INEXISTENTE = 1", "PACOTE = 'True'"}}}};
  RegisterTable(failing);
  RegisterTable(TableDef{"tbnumerado",
                         {{"NUM", FieldKind::Integer}, {"ORIGEM", FieldKind::Text, 10}},
                         {{"", {"NUM"}, true}}});
}

}  // namespace tq::data::testtables

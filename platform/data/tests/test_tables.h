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
  RegisterTable(TableDef{"tbnumerado",
                         {{"NUM", FieldKind::Integer}, {"ORIGEM", FieldKind::Text, 10}},
                         {{"", {"NUM"}, true}}});
}

}  // namespace tq::data::testtables

/*
 * Looks up datasets by name at run time. Window queries and tables come through the form registry,
 * cast to FormTables, and shared tables come from a fixed name list on DataModule1. Every failed
 * lookup throws EngineError, so callers get a reference or an exception, never a null pointer.
 */
#include "output/window_data.h"

#include <utility>

#include "core/data_module.h"
#include "core/form_registry.h"
#include "platform/data/table.h"

namespace tq::output {
namespace {

using tq::data::EngineError;

tq::core::FormTables& Owner(const std::string& windowClass, const std::string& name) {
  // dynamic_cast yields null both when FindForm returns null and when the form is not a
  // FormTables, and both cases end in the same NotFound error.
  auto* owner = dynamic_cast<tq::core::FormTables*>(tq::core::FindForm(windowClass));
  if (!owner)
    throw EngineError(EngineError::Code::NotFound,
                      "A janela " + windowClass + " não tem o conjunto de dados " + name + ".");
  return *owner;
}

[[noreturn]] void Missing(const std::string& windowClass, const std::string& name) {
  throw EngineError(EngineError::Code::NotFound,
                    "A janela " + windowClass + " não tem o conjunto de dados " + name + ".");
}

}  // namespace

tq::data::Query& WindowQuery(const std::string& windowClass, const std::string& name) {
  tq::data::Query* q = Owner(windowClass, name).FormQuery(name);
  if (!q) Missing(windowClass, name);
  return *q;
}

tq::data::Table& WindowTable(const std::string& windowClass, const std::string& name) {
  tq::data::Table* t = Owner(windowClass, name).FormTable(name);
  if (!t) Missing(windowClass, name);
  return *t;
}

tq::data::Table& DataModuleTable(const std::string& name) {
  auto* dm = tq::core::DataModule1;
  if (!dm) throw EngineError(EngineError::Code::NotOpen, "O módulo de dados não foi criado.");
  // Names are matched exactly and case-sensitively against this list, and any name not in it
  // throws NotFound.
  const std::pair<const char*, tq::data::Table*> tables[] = {
      {"TBClientes", &dm->TBClientes},     {"TBMotociclista", &dm->TBMotociclista},
      {"TBOrdem", &dm->TBOrdem},           {"TBRecibo", &dm->TBRecibo},
      {"TBEmpresa", &dm->TBEmpresa},       {"TBDespesa", &dm->TBDespesa},
      {"TBEntrDesp", &dm->TBEntrDesp},     {"TBSenha", &dm->TBSenha},
      {"TBImpressora", &dm->TBImpressora}, {"TBDupFat", &dm->TBDupFat},
      {"TBLancamento", &dm->TBLancamento}, {"TBCadLanc", &dm->TBCadLanc},
      {"TBUsuario", &dm->TBUsuario},       {"TBBoleto", &dm->TBBoleto}};
  for (const auto& [n, t] : tables)
    if (name == n) return *t;
  throw EngineError(EngineError::Code::NotFound, "O módulo de dados não tem a tabela " + name + ".");
}

void CloseWindowDataset(const std::string& windowClass, const std::string& name) {
  tq::core::FormTables& owner = Owner(windowClass, name);
  // A query of that name takes precedence over a table of the same name, and only one of them is
  // closed.
  if (tq::data::Query* q = owner.FormQuery(name)) q->Close();
  else if (tq::data::Table* t = owner.FormTable(name)) t->Close();
  else Missing(windowClass, name);
}

}  // namespace tq::output

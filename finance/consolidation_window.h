// "Consolidação do Caixa": the period whose paid cash-book entries the
// documents "64_0" list (preview, text, HTML), chosen in its output choice
// dialog "TTramelquin0064_1".
#pragma once

#include <string>

#include "core/form_registry.h"
#include "platform/data/refresh_group.h"
#include "platform/data/table.h"
#include "platform/ui/form.h"

class QToolBar;
class QToolButton;

namespace tq::ui {
class MaskEdit;
}

namespace tq::finance {

class TTramelquin0064_0 : public tq::ui::Form, public tq::core::FormTables {
  Q_OBJECT
 public:
  explicit TTramelquin0064_0(QWidget* parent = nullptr);
  ~TTramelquin0064_0() override;

  void FormShow() override;
  void FormActivate() override;
  void FormRefresh();

  void Btn_LimparClick();
  void Btn_ImprimirClick();
  void Btn_RetornarClick();
  void ResetReportForm();

  tq::data::Table* FormTable(const std::string& name) override;

  QToolBar* ToolBar1 = nullptr;
  QToolButton *Btn_Limpar = nullptr, *Btn_Imprimir = nullptr, *Btn_Retornar = nullptr;
  tq::ui::MaskEdit *Eddata1 = nullptr, *Eddata2 = nullptr;
  tq::data::Query Query1;       // the consolidation's rows, read by the documents
  tq::data::Table TBLancamento;

 private:
  void PutToday();
  tq::data::RefreshGroup refresh_;
};

extern TTramelquin0064_0* Tramelquin0064_0;

inline constexpr char kConsolidationDialog[] = "TTramelquin0064_1";

}  // namespace tq::finance

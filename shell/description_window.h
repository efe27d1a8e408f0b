// The module description window TTramelquin00Sbr_0 (menu Sair).
#pragma once

#include <QPushButton>
#include <QTextEdit>

#include "platform/ui/form.h"

namespace tq::shell {

class TTramelquin00Sbr_0 : public tq::ui::Form {
  Q_OBJECT
 public:
  explicit TTramelquin00Sbr_0(QWidget* owner = nullptr);
  void Btn_RetornarClick();

  QTextEdit* RichEdit1 = nullptr;
  QPushButton* Btn_Retornar = nullptr;
};

extern TTramelquin00Sbr_0* Tramelquin00Sbr_0;

// The help text, one section a menu.
QString ModuleDescriptionText();

}  // namespace tq::shell

// The splash window TTramelquin00Inic_0, on screen while start-up runs.
#pragma once

#include <QLabel>

#include "platform/ui/form.h"

namespace tq::shell {

class TTramelquin00Inic_0 : public tq::ui::Form {
  Q_OBJECT
 public:
  explicit TTramelquin00Inic_0(QWidget* owner = nullptr);
  QLabel* Image1 = nullptr;
};

extern TTramelquin00Inic_0* Tramelquin00Inic_0;

}  // namespace tq::shell

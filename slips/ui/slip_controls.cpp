/*
 * Builds the widget groups shared by the slip windows. Box and InstructionsBox move the widgets
 * they are given into a new group box, so the box becomes their parent and owner. The instructions
 * box lays out one row for each instruction, pairing a label with its inputs. LimitDocumentValue
 * caps a money edit at the largest value the bar code can carry.
 */
#include "slips/ui/slip_controls.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "forms/window_helpers.h"

namespace tq::slips_ui {

void LimitDocumentValue(tq::ui::Edit* edit) {
  // Over-large input is refused with the message, and its %1 placeholder shows the rejected text.
  tq::forms::LimitMoneyEdit(edit, QString::fromLatin1(kLargestDocumentValue),
                            QString::fromUtf8(kMsgDocumentValueTooLarge));
}

QGroupBox* Box(QWidget* parent, const char* caption, std::initializer_list<QWidget*> widgets) {
  auto* box = new QGroupBox(QString::fromUtf8(caption), parent);
  auto* l = new QHBoxLayout(box);
  l->setContentsMargins(6, 2, 6, 4);
  for (QWidget* w : widgets) {
    // Moves the widget into the box, so it is deleted with the box.
    w->setParent(box);
    l->addWidget(w);
  }
  // With no widgets, the stretch is the layout's only item, so the empty box still gets laid out.
  if (widgets.size() == 0) l->addStretch(1);
  return box;
}

QGroupBox* InstructionsBox(QWidget* parent, QWidget* prot, QWidget* desp, QWidget* valA, QWidget* dataA,
                           QWidget* valD, QWidget* dataD, QWidget* valJ, QWidget* dataJ) {
  auto* box = new QGroupBox(
      QString::fromUtf8(
          "  Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do cedente)  "),
      parent);
  auto* lines = new QVBoxLayout(box);
  lines->setContentsMargins(6, 2, 6, 4);
  // Builds one row: the leading label, widget a, then the middle label and widget b only when
  // middle is set. When middle is null, b is never used, so callers pass nullptr for it.
  auto line = [&](const char* before, QWidget* a, const char* middle, QWidget* b) {
    auto* h = new QHBoxLayout;
    h->addWidget(tq::forms::MakeLabel(box, QString::fromUtf8(before)));
    a->setParent(box);
    h->addWidget(a);
    if (middle) {
      h->addWidget(tq::forms::MakeLabel(box, QString::fromUtf8(middle)));
      b->setParent(box);
      h->addWidget(b);
    }
    // The trailing stretch keeps each row packed to the left instead of spreading its widgets out.
    h->addStretch(1);
    lines->addLayout(h);
  };
  line("Protestar em ", prot, nullptr, nullptr);
  line("Despesas Bancárias :", desp, nullptr, nullptr);
  line("Conceder abatimento de R$", valA, "para pagamento até", dataA);
  line("Conceder desconto de R$", valD, "por dia de antecipação para pagamento até", dataD);
  line("Cobrar juros de R$", valJ, "por dia de atraso para pagamento à partir de", dataJ);
  return box;
}

}  // namespace tq::slips_ui

/*
 * Shows texts as written rather than as Qt's markup or marks: labels take plain text and no links,
 * titles double each "[*]", and tooltips that look like markup become escaped text.
 */
#include "platform/ui/plain_text.h"

#include <QLabel>
#include <QTextDocument>

namespace tq::ui {

QLabel* MakePlainLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(parent);
  ShowAsPlainText(label);
  label->setText(text);
  return label;
}

void ShowAsPlainText(QLabel* label) {
  label->setTextFormat(Qt::PlainText);
  label->setOpenExternalLinks(false);
  label->setTextInteractionFlags(label->textInteractionFlags() &
                                 ~(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard));
}

QString WindowTitleAsWritten(const QString& title) {
  // Qt shows "[*][*]" as "[*]".
  return QString(title).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

QString ToolTipAsWritten(const QString& text) {
  // A text Qt would not read as markup passes unchanged; WhiteSpacePre keeps its blanks and line
  // breaks.
  if (!Qt::mightBeRichText(text)) return text;
  return Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
}

}  // namespace tq::ui

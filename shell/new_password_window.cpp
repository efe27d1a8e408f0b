/*
 * Asks a user who logged in with the published default password for a new one, typed twice, in a
 * modal window. Confirmar runs three checks in a fixed order. When all pass it ends the window
 * with mrOk; otherwise it shows the first failing check's message, empties both edits and puts the
 * focus back on the first. Retornar ends the window with mrCancel. AskNewPassword builds the
 * window on the stack, runs it modally and reads Chosen only after mrOk, while the edits still
 * exist.
 */
#include "shell/new_password_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/passwords.h"
#include "platform/ui/application.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"
#include "platform/ui/message_box.h"
#include "platform/ui/plain_text.h"

namespace tq::shell {
namespace {

// Caption of every refusal message box that Confirmar shows.
const QString kAttention = QStringLiteral("ATENÇÃO !!!");

// As the login edit: capitals, at most ten, shown as "*".
tq::ui::Edit* PasswordEdit(const char* name, QWidget* parent) {
  auto* e = new tq::ui::Edit(QString::fromLatin1(name), parent);
  // Upper case is forced while typing, so typed letters reach Chosen and the default-password
  // comparison as capitals.
  e->SetCharCase(tq::ui::CharCase::Upper);
  e->SetMaxLength(10);
  e->setEchoMode(QLineEdit::Password);
  return e;
}

}  // namespace

TTramelquin000_1::TTramelquin000_1(const QString& user, QWidget* parent)
    : tq::ui::Form(QStringLiteral("TTramelquin000_1"), parent) {
  setWindowTitle(QString::fromUtf8("Troca da Senha Padrão"));
  SetBorderIcons(0);  // Retornar is the way out
  Label1 = tq::ui::MakePlainLabel(
      QString::fromUtf8("O usuário %1 entrou com a senha padrão. Escolha uma nova senha :").arg(user), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  Edsenha1 = PasswordEdit("Edsenha1", this);
  Edsenha2 = PasswordEdit("Edsenha2", this);
  Btn_Confirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
  Btn_Confirmar->setObjectName(QStringLiteral("Btn_Confirmar"));
  Btn_Retornar = new QPushButton(QStringLiteral("&Retornar"), this);
  Btn_Retornar->setObjectName(QStringLiteral("Btn_Retornar"));
  // Neither button is auto-default, so Enter in an edit is left to the Enter handlers installed
  // below.
  for (QPushButton* b : {Btn_Confirmar, Btn_Retornar}) b->setAutoDefault(false);

  auto* grid = new QGridLayout;
  grid->addWidget(tq::ui::MakePlainLabel(QStringLiteral("Nova Senha :"), this), 0, 0, Qt::AlignRight);
  grid->addWidget(Edsenha1, 0, 1);
  grid->addWidget(tq::ui::MakePlainLabel(QStringLiteral("Confirme a Nova Senha :"), this), 1, 0, Qt::AlignRight);
  grid->addWidget(Edsenha2, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Btn_Confirmar);
  buttons->addWidget(Btn_Retornar);
  auto* root = new QVBoxLayout(this);
  root->addWidget(Label1);
  root->addLayout(grid);
  root->addLayout(buttons);
  resize(360, 150);
  setTabOrder(Edsenha1, Edsenha2);
  setTabOrder(Edsenha2, Btn_Confirmar);
  setTabOrder(Btn_Confirmar, Btn_Retornar);
  // Enter goes from the new password to its confirmation, and there confirms.
  tq::ui::InstallEnterAsTab(Edsenha1);
  tq::ui::InstallEnterClicks(Edsenha2, Btn_Confirmar);

  connect(Btn_Confirmar, &QPushButton::clicked, this, tq::ui::Guarded([this](bool) { Btn_ConfirmarClick(); }));
  connect(Btn_Retornar, &QPushButton::clicked, this, tq::ui::Guarded([this](bool) { Btn_RetornarClick(); }));
}

void TTramelquin000_1::Btn_ConfirmarClick() {
  const char* refusal = nullptr;
  // Empty is tested first and the default before the match. An empty pair therefore reports the
  // empty message, and the default typed twice reports the default rule instead of passing. "ABC"
  // then "ABD" reaches the third test and reports the mismatch.
  if (Edsenha1->text().isEmpty())
    refusal = kMsgNewPasswordEmpty;
  else if (Chosen() == tq::core::kPublishedDefaultPassword)
    refusal = kMsgNewPasswordIsDefault;
  else if (Edsenha2->text() != Edsenha1->text())
    refusal = kMsgNewPasswordMismatch;
  if (!refusal) {
    SetModalResult(tq::ui::mrOk);
    return;
  }
  tq::ui::MessageBox(QString::fromUtf8(refusal), kAttention, tq::ui::Icon::Exclamation, tq::ui::Buttons::Ok, 2);
  // Both edits are emptied whatever the refusal, so the user types the pair again from the start.
  Edsenha1->clear();
  Edsenha2->clear();
  Edsenha1->setFocus();
}

void TTramelquin000_1::Btn_RetornarClick() { SetModalResult(tq::ui::mrCancel); }

std::string TTramelquin000_1::Chosen() const { return Edsenha1->text().toStdString(); }

std::optional<std::string> AskNewPassword(const std::string& user) {
  TTramelquin000_1 window(QString::fromStdString(user));
  // Focus is given before the modal loop starts, so the window opens on the new password.
  window.Edsenha1->setFocus();
  // Any result other than mrOk, Retornar included, yields no password.
  if (window.ShowModalForm() != tq::ui::mrOk) return std::nullopt;
  return window.Chosen();
}

}  // namespace tq::shell

// "Troca da Senha Padrão": a user logging in with the published default
// password chooses a new one (typed twice) before the login ends.
#pragma once

#include <QString>

#include <optional>
#include <string>

#include "platform/ui/form.h"

class QLabel;
class QPushButton;

namespace tq::ui {
class Edit;
}

namespace tq::shell {

inline constexpr char kMsgNewPasswordEmpty[] = "Digite a nova senha.";
inline constexpr char kMsgNewPasswordIsDefault[] = "A nova senha não pode ser a senha padrão.";
inline constexpr char kMsgNewPasswordMismatch[] = "A confirmação não confere com a nova senha.";

class TTramelquin000_1 : public tq::ui::Form {
  Q_OBJECT
 public:
  explicit TTramelquin000_1(const QString& user, QWidget* parent = nullptr);

  // Confirmar: a new password that is filled, is not the default and equals
  // its confirmation ends the window with mrOk; otherwise the message.
  void Btn_ConfirmarClick();
  void Btn_RetornarClick();
  // The password chosen (valid after mrOk).
  std::string Chosen() const;

  QLabel* Label1 = nullptr;
  tq::ui::Edit *Edsenha1 = nullptr, *Edsenha2 = nullptr;
  QPushButton *Btn_Confirmar = nullptr, *Btn_Retornar = nullptr;
};

// Shows the window modally for `user`: the new password, or nothing when
// the user gave up (Retornar).
std::optional<std::string> AskNewPassword(const std::string& user);

}  // namespace tq::shell

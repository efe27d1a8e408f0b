// "Permissão de Acesso": the first user of tbusuario with its permissions,
// read-only.
#pragma once

#include <QString>

#include <vector>

#include "platform/ui/form.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QToolBar;
class QToolButton;

namespace tq::ui {
class Edit;
}

namespace tq::registrations {

// What the two password edits show when a password is stored: a fixed mask,
// never the stored value nor its length.
inline constexpr char kStoredPasswordMask[] = "********";

class TTramelquin0015_0 : public tq::ui::Form {
  Q_OBJECT
 public:
  explicit TTramelquin0015_0(QWidget* parent = nullptr);

  // Fills the window from the first user in name order.
  void FormActivate() override;
  void Btn_RetornarClick();

  QToolBar* ToolBar1 = nullptr;
  QToolButton *Btn_Novo = nullptr, *Btn_Alterar = nullptr, *Btn_Gravar = nullptr, *Btn_Cancel = nullptr,
              *Btn_Excluir = nullptr, *Btn_Consultar = nullptr, *Btn_Limpar = nullptr,
              *Btn_Imprimir = nullptr, *Btn_Retornar = nullptr;
  QLabel* Lbdata = nullptr;
  tq::ui::Edit *Ed_Usuario = nullptr, *Ed_Senha1 = nullptr, *Ed_Senha2 = nullptr;
  QGroupBox *Cadastro = nullptr, *Emissao = nullptr, *Despesas = nullptr, *Relatorios = nullptr,
            *DuplicataFatura = nullptr, *Caixa = nullptr, *Boleto = nullptr;

  // The 44 check boxes with the permission field each one shows.
  struct Permission {
    const char* field;
    QCheckBox* box;
  };
  const std::vector<Permission>& permissions() const { return permissions_; }

 private:
  std::vector<Permission> permissions_;
};

extern TTramelquin0015_0* Tramelquin0015_0;

}  // namespace tq::registrations

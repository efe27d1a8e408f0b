// The four editors of the initial parameters, each behind its password gate:
// minimum hours, order text (with the transport notice and the Enter rule of
// the order's observation), surcharge bands and the dot-matrix printer.
#pragma once

#include <QString>

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "core/parameters.h"
#include "platform/data/refresh_group.h"
#include "platform/data/table.h"
#include "platform/ui/form.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLayout;
class QPlainTextEdit;
class QRadioButton;
class QToolBar;
class QToolButton;

namespace tq::ui {
class Edit;
class MaskEdit;
}  // namespace tq::ui

namespace tq::forms {
class ParameterPasswordGate;
}

namespace tq::registrations {

inline constexpr char kMsgBlankText[] = "Confirma gravação do texto em branco";
inline constexpr char kMsgNoPrinterPath[] = "Informe o caminho da impressora matricial da rede.";

// The surcharge band limits 50%1, 50%2 and 100%, in this order.
using BandTexts = std::array<std::string, 3>;

// A refusal of the surcharge bands: which limit (0..2) and why.
struct BandRefusal {
  int limit = 0;
  std::string message;
};

// The band limits that Confirmar would leave stored: each typed limit, or the
// stored one where the edit is blank ("  :  "). Refused: a limit that is not
// a time of 00:00 to 23:59, and a 50 % band starting after the 100 % band
// (unset limits read as their defaults), which would charge a negative time.
std::optional<BandRefusal> CheckSurchargeBands(const BandTexts& typed, const BandTexts& stored);

// What the editors share: the three-button toolbar, their own table with
// save-and-flush and refresh on activation, the closing of the gate, and
// Confirmar writing only over the stored values the editor showed.
class ParameterEditor : public tq::ui::Form {
  Q_OBJECT
 public:
  ParameterEditor(const QString& className, const QString& caption, std::string gateClass, QWidget* parent);
  ~ParameterEditor() override;

  void FormShow() override;
  void FormActivate() override;
  void FormRefresh();

  // Writes (the editor's own rule), then closes as Retornar does; a refusal
  // keeps the editor open.
  void Btn_ConfirmarClick();
  // Hides the editor and its gate, closes their tables, empties the inputs
  // and the gate's password.
  void Btn_RetornarClick();
  // Empties the inputs (and the gate's password), closes the tables; the
  // editor stays open.
  void Btn_LimparClick();
  // Shows the stored values of the editor's fields (the gate, on the right
  // password): they are what Confirmar writes over.
  void ShowStored();

  QToolBar* ToolBar1 = nullptr;
  QToolButton *Btn_Limpar = nullptr, *Btn_Confirmar = nullptr, *Btn_Retornar = nullptr;

 protected:
  // The single-row table the editor writes, ordered as its first row is found.
  virtual tq::data::Table& EditorTable() = 0;
  // The stored fields the editor shows, and how it shows their values.
  virtual std::vector<std::string> ShownFields() const = 0;
  virtual void ShowValues(const tq::core::FieldValues& stored) = 0;
  virtual void EmptyInputs() = 0;
  // False: nothing more happens (the editor stays open).
  virtual bool Write() = 0;
  // Confirmar's write: `assign` sets the editor's fields of the first row,
  // which is locked and written only while the fields the editor showed hold
  // what it showed (the others keep what they hold). Otherwise nothing is
  // written: the editor shows the stored values, says so and gives false.
  bool WriteOverShown(const std::function<void(tq::data::Table&)>& assign);
  // The stored values the editor showed last.
  const tq::core::FieldValues& Shown() const { return shown_; }
  virtual void AfterLimpar() {}
  // The printer editor leaves the gate's password alone.
  virtual bool KeepsGatePassword() const { return false; }

  tq::forms::ParameterPasswordGate* Gate() const;
  // Makes `table` the editor's own: save-and-flush after posts, then refresh.
  void Watch(tq::data::Table& table);
  // Lays out `content` above the toolbar; the tab order runs through
  // `inputs`, then Confirmar, Retornar, Limpar.
  void Finish(QLayout* content, std::initializer_list<QWidget*> inputs, int width, int height);

 private:
  void ShowValuesAsShown(const tq::core::FieldValues& stored);

  std::string gateClass_;
  tq::data::RefreshGroup refresh_;
  tq::core::FieldValues shown_;
};

// "Minímo de Horas": MINIMOH.
class TTramelquin0014_021 : public ParameterEditor {
  Q_OBJECT
 public:
  explicit TTramelquin0014_021(QWidget* parent = nullptr);
  void EdminExit();

  QLabel* Label1 = nullptr;
  tq::ui::MaskEdit* Edmin = nullptr;
  QPlainTextEdit* RichEdit1 = nullptr;
  tq::data::Table TBSenha;

 protected:
  tq::data::Table& EditorTable() override { return TBSenha; }
  std::vector<std::string> ShownFields() const override;
  void ShowValues(const tq::core::FieldValues& stored) override;
  void EmptyInputs() override;
  bool Write() override;
  void AfterLimpar() override;
};

// "Texto para a Ordem de Serviço": TEXTO, TRANSPORTE, IMPRESSORA.
class TTramelquin0014_041 : public ParameterEditor {
  Q_OBJECT
 public:
  explicit TTramelquin0014_041(QWidget* parent = nullptr);
  void Ed1Click();
  void Ed2Click();
  // The text count of the gate moved by one typed key.
  void EdTextoKeyPress(char16_t& key);
  // Edimp's chosen item: 0 "Sim", 1 "Não", -1 none.
  int EdimpItemIndex() const;
  void SetEdimpItemIndex(int index);
  // Lbchar shows the gate's text count.
  void ShowCount();

  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label4 = nullptr, *Lbchar = nullptr;
  QPlainTextEdit* EdTexto = nullptr;
  QGroupBox* Edimp = nullptr;
  QRadioButton *Edimp_Sim = nullptr, *Edimp_Nao = nullptr;
  QCheckBox *Ed1 = nullptr, *Ed2 = nullptr;
  tq::data::Table TBSenha;

 protected:
  tq::data::Table& EditorTable() override { return TBSenha; }
  std::vector<std::string> ShownFields() const override;
  void ShowValues(const tq::core::FieldValues& stored) override;
  void EmptyInputs() override;
  bool Write() override;
  void AfterLimpar() override;
};

// "Ajuste de Acréscimos nas Tarifas": 50%1, 50%2, 100%.
class TTramelquin0014_051 : public ParameterEditor {
  Q_OBJECT
 public:
  explicit TTramelquin0014_051(QWidget* parent = nullptr);

  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
  tq::ui::MaskEdit *Ed501 = nullptr, *Ed502 = nullptr, *Ed100 = nullptr;
  QPlainTextEdit* RichEdit1 = nullptr;
  tq::data::Table TBSenha;

 protected:
  tq::data::Table& EditorTable() override { return TBSenha; }
  std::vector<std::string> ShownFields() const override;
  void ShowValues(const tq::core::FieldValues& stored) override;
  void EmptyInputs() override;
  bool Write() override;
  void AfterLimpar() override;
};

// "Configuração da Impressora Matricial": Impressora of tbimpressora.
class TTramelquin0014_061 : public ParameterEditor {
  Q_OBJECT
 public:
  explicit TTramelquin0014_061(QWidget* parent = nullptr);
  // Ed1Click and Ed2Click: the path edit follows the choice.
  void PrinterChoiceClick();
  // Shows a stored path (checks Ed2) or the local printer (checks Ed1).
  void ShowStoredPath(const QString& path);

  QRadioButton *Ed1 = nullptr, *Ed2 = nullptr;
  tq::ui::Edit* Edcam = nullptr;
  tq::data::Table TBImpressora;

 protected:
  tq::data::Table& EditorTable() override { return TBImpressora; }
  std::vector<std::string> ShownFields() const override { return {"Impressora"}; }
  void ShowValues(const tq::core::FieldValues& stored) override;
  void EmptyInputs() override;
  bool Write() override;
  bool KeepsGatePassword() const override { return true; }
};

extern TTramelquin0014_021* Tramelquin0014_021;
extern TTramelquin0014_041* Tramelquin0014_041;
extern TTramelquin0014_051* Tramelquin0014_051;
extern TTramelquin0014_061* Tramelquin0014_061;

}  // namespace tq::registrations

// "Importação de Dados": the gate with the import's own success action, the
// import window (one button per kind of registration) and its progress
// window.
#pragma once

#include <chrono>

#include "registrations/password_gates.h"

class QProgressBar;
class QPushButton;

namespace tq::data {
class Table;
}

namespace tq::registrations {

struct ImportKind;

// The gate of "Importação de Dados". The right password opens the import
// window, the gate staying open behind it, when the older edition's folder
// holds tables; otherwise it says there is nothing to import and hides.
class ImportGate : public TTramelquin0014_03 {
 public:
  explicit ImportGate(QWidget* parent = nullptr);

 protected:
  void SuccessAction() override;
};

// How long reading one table of the older edition may take.
inline constexpr std::chrono::milliseconds kImportReadLimit{30000};

inline constexpr char kMsgNothingToImport[] =
    "Importação de dados não pode ser realizada, pois não existe nenhum dados para ser importado.";
// Followed by the folder on this host that was looked in.
inline constexpr char kMsgFolderLookedIn[] = "\nPasta procurada: ";

// The progress window: a progress bar, no code of its own.
class TTramelquin0014_032 : public tq::ui::Form {
  Q_OBJECT
 public:
  explicit TTramelquin0014_032(QWidget* parent = nullptr);

  QProgressBar* Ed_Bar = nullptr;
};

class TTramelquin0014_031 : public tq::ui::Form {
  Q_OBJECT
 public:
  explicit TTramelquin0014_031(QWidget* parent = nullptr);

  void Btn_ClienteClick();
  void Btn_MotoristaClick();
  void Btn_DespesaClick();
  void Btn_RetornarClick();

  QPushButton *Btn_Cliente = nullptr, *Btn_Motorista = nullptr, *Btn_Despesa = nullptr,
              *Btn_Retornar = nullptr;

 private:
  // One import: confirmation, source, progress, copy, closing message.
  void Import(const ImportKind& kind, tq::data::Table& destination, const char* question,
              const char* progressCaption);
};

extern TTramelquin0014_031* Tramelquin0014_031;
extern TTramelquin0014_032* Tramelquin0014_032;

// Registers the import window, the progress window and, in place of the
// plain gate of "Importação de Dados", ImportGate (call after the gates).
void RegisterImportWindows();

}  // namespace tq::registrations

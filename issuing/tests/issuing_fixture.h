// Test fixture of the issuing windows: the shared fixture data folder with
// the standard registrations and orders, the data module, the issuing
// windows, plain client and driver look-ups, stand-ins of the order's and
// the receipt's output choice dialogs, the parameters password "SENHA" and a
// message box recorder. The logged-in user is "MARIA".
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <string>
#include <vector>

#include <QComboBox>
#include <QDate>

#include "core/data_module.h"
#include "forms/lookup_dialog.h"
#include "forms/password_gate.h"
#include "issuing/order_guard.h"
#include "issuing/order_lookups.h"
#include "issuing/order_window.h"
#include "issuing/mailing_window.h"
#include "issuing/period_deletion.h"
#include "issuing/receipt_window.h"
#include "platform/ui/form.h"
#include "platform/ui/message_box.h"
#include "testing/fixture.h"

namespace tq::issuing {

inline constexpr char kPassword[] = "SENHA";
inline constexpr char kUser[] = "MARIA";

class IssuingTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // Box texts recorded since the last call, then cleared.
  std::vector<QString> TakeBoxes();
  // The main menu's "Ordem de Serviço": shows the window with the attendant.
  void ShowOrderWindow();
  // Types a password into a gate and presses Confirmar.
  void Confirm(tq::forms::ParameterPasswordGate* gate, const char* password);
  // Moves the focus from `from` to `to` as Tab does (runs exit handlers).
  static void Leave(QWidget* from, QWidget* to);
  // Picks the order `comanda` in the order look-up (Consultar, search, Retornar).
  void PickOrder(const char* comanda);

  std::unique_ptr<tq::testing::FixtureFolder> folder;
  std::unique_ptr<tq::ui::MessageBoxRecorder> boxes;
  std::unique_ptr<tq::core::TDataModule1> data;
  TTramelquin0021_0* order = nullptr;
  TTramelquin0021_1* orderLookup = nullptr;
  TTramelquin0021_3* guard = nullptr;
  TTramelquin0022_0* period = nullptr;
  TTramelquin0022_1* periodGate = nullptr;
  TTramelquin0022_2* progress = nullptr;
  TTramelquin0023_0* receipt = nullptr;
  TTramelquin0023_1* receiptLookup = nullptr;
  TTramelquin0024_0* mailing = nullptr;
  tq::forms::LookupDialog* clientLookup = nullptr;
  tq::forms::LookupDialog* driverLookup = nullptr;
  tq::ui::Form* outputDialog = nullptr;
  tq::ui::Form* receiptDialog = nullptr;
  int programEnds = 0;

 private:
  std::vector<QWidget*> forms_;
};

}  // namespace tq::issuing

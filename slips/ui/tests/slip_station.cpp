// A second station for the two-process tests: the slip windows in a process
// of their own over the test's data folder (the environment is inherited),
// driven by lines on stdin. Each command prints the boxes it showed
// ("box <text>"), then "ok" with its result.
//   novo                        Novo and a new slip typed; "ok <proposed number>"
//   gravar                      Gravar; "ok <number shown>"
//   gravar-e-parar              Gravar, stopping at the first post of the slip
//                               table: prints "parado" there and waits to be killed
//   gravar-e-parar-no-nosso-numero
//                               Gravar, stopping where the nosso número of the
//                               slip just posted is about to be written: the same
//   emitir <n>                  n slips typed and stored one after another; "ok"
//   baixar <numdoc>             the slip picked in the settlement's search, then Baixar; "ok"
//   pagar <dd/mm/yyyy> <valor>  the payment typed, then Gravar; "ok"
//   sair
#include <QLineEdit>
#include <QToolButton>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "core/data_module.h"
#include "platform/data/table.h"
#include "platform/ui/edits.h"
#include "platform/ui/message_box.h"
#include "slips/ui/settlement_window.h"
#include "slips/ui/slip_lookup.h"
#include "slips/ui/slip_window.h"
#include "slips/ui/tests/slips_fixture.h"
#include "testing/program_tables.h"

using namespace tq::slips_ui;

int main() {
  tq::testing::DeclareProgramTables();
  tq::ui::MessageBoxRecorder boxes;
  SlipStation station;
  station.slip->ShowForm();
  auto answer = [&](const std::string& result) {
    for (const QString& text : boxes.texts()) std::cout << "box " << text.toStdString() << "\n";
    boxes.Clear();
    std::cout << "ok " << result << std::endl;
  };
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    try {
      if (command == "novo") {
        TypeNewSlip(*station.slip);
        answer(station.slip->Ed_NumD->text().toStdString());
      } else if (command == "gravar") {
        station.slip->Btn_Gravar->click();
        answer(station.slip->Ed_NumD->text().toStdString());
      } else if (command == "gravar-e-parar" || command == "gravar-e-parar-no-nosso-numero") {
        auto stop = [] {
          std::cout << "parado" << std::endl;
          std::string wait;
          std::getline(std::cin, wait);
          std::_Exit(3);  // never goes on: the test kills the station here
        };
        if (command == "gravar-e-parar") {
          tq::data::Table& slips = station.data->TBBoleto;
          slips.AfterPost = [rule = slips.AfterPost, stop](tq::data::Table& t) {
            if (rule) rule(t);
            stop();
          };
        } else {
          station.slip->beforeNossoNumero = stop;
        }
        station.slip->Btn_Gravar->click();
        answer("?");
      } else if (command == "emitir") {
        int n = 0;
        in >> n;
        for (int i = 0; i < n; ++i) {
          TypeNewSlip(*station.slip);
          station.slip->Btn_Gravar->click();
        }
        answer({});
      } else if (command == "baixar") {
        std::string numDoc;
        in >> numDoc;
        station.settle->ShowForm();
        station.settle->Btn_Consultar->click();
        PickSlip(*station.search, numDoc);
        station.settle->Btn_Novo->click();
        answer({});
      } else if (command == "pagar") {
        std::string date, value;
        in >> date >> value;
        TTramelquin0072_0& w = *station.settle;
        Leave(w.Ed_NumD, w.Ed_Pag);
        w.Ed_Pag->setText(QString::fromStdString(date));
        w.Ed_ValC->setText(QString::fromStdString(value));
        w.Btn_Gravar->click();
        answer({});
      } else if (command == "sair") {
        return 0;
      } else {
        answer("?");
      }
    } catch (const std::exception& e) {
      std::cout << "error " << e.what() << std::endl;
    }
  }
  return 0;
}

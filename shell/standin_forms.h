// Stand-in windows: every window of the creation list that no subsystem has
// registered yet exists as a plain window with its class name, caption and the
// controls and table objects the main menu reaches.
#pragma once

#include <QWidget>

#include "platform/ui/form.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/form_registry.h"

namespace tq::data {
class Table;
}

namespace tq::shell {

struct StandInDef {
  std::string className;
  std::string caption;
  std::vector<std::string> edits;   // objectNames of line edits
  std::vector<std::pair<std::string, std::string>> tables;  // object name, table file
};

// The stand-in description of a class of the creation list; nullptr for the
// classes the shell builds itself (main window, splash, module descriptions,
// data module).
const StandInDef* FindStandInDef(const std::string& className);

class StandInForm : public tq::ui::Form, public tq::core::FormTables {
  Q_OBJECT
 public:
  StandInForm(const StandInDef& def, QWidget* owner);
  ~StandInForm() override;
  tq::data::Table* FormTable(const std::string& name) override;

 private:
  std::map<std::string, std::unique_ptr<tq::data::Table>> tables_;
};

}  // namespace tq::shell

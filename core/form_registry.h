// The program's windows by class name: factories that later subsystems
// register, the creation order of start-up, and the logged-in user.
#pragma once

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace tq::data {
class Table;
class Query;
}

namespace tq::core {

// Makes the window of `className` (parent `owner`, usually nullptr: a
// top-level window) and sets the subsystem's own global instance. The window
// must carry objectName == className. The factory only constructs: start-up
// owns the window from then on (destroyed at the end of the program) and runs
// its FormCreate once. A factory that throws, or a class of the creation
// order without a factory, ends the start-up with that error.
using FormFactory = std::function<QWidget*(QWidget* owner)>;

// Registers the window of a class. Registering again replaces the factory.
void RegisterFormFactory(const std::string& className, FormFactory factory);
bool HasFormFactory(const std::string& className);
// The factory of a window class T (constructible from its owner) that also
// sets the subsystem's global instance `global`.
template <class T>
void RegisterForm(const std::string& className, T*& global) {
  RegisterFormFactory(className, [&global](QWidget* owner) -> QWidget* {
    auto* form = new T(owner);
    global = form;
    return form;
  });
}
FormFactory FindFormFactory(const std::string& className);

// The created window of a class, nullptr before start-up created it.
QWidget* FindForm(const std::string& className);
// Records a created window (start-up and tests); nullptr forgets it.
void SetForm(const std::string& className, QWidget* form);

// Work a window's subsystem does before the main menu shows it (the slip
// window loads the company's bank data). Replaces the shell's default.
using MenuPreparation = std::function<void(QWidget* form)>;
void RegisterMenuPreparation(const std::string& className, MenuPreparation prepare);
MenuPreparation FindMenuPreparation(const std::string& className);

// The logged-in user's name; empty while nobody is logged in.
std::string CurrentUser();
void SetCurrentUser(const std::string& user);

// A window whose work belongs to the logged-in user: "Trocar de Usuário"
// asks whether a change is being typed in it, then ends its work.
class UserWork {
 public:
  virtual ~UserWork() = default;
  // A change is being typed that ending the work would discard.
  virtual bool ChangeBeingTyped() const = 0;
  // Drops what is being typed, lets its record locks go and closes the window.
  virtual void EndUserWork() = 0;
};

// A window with table objects and queries of its own (TBDupFat, TBCadLanc,
// Query1 ...) lets the main menu and the writers reach them by name through
// this interface.
class FormTables {
 public:
  virtual ~FormTables() = default;
  virtual tq::data::Table* FormTable(const std::string& name) = 0;
  // Its queries (Query1 ...); nullptr for a window without that query.
  virtual tq::data::Query* FormQuery(const std::string& name) {
    (void)name;
    return nullptr;
  }
};

// The objects of start-up, in creation order: the main window
// "TTramelquin000_0" first, then every window, the data module "TDataModule1"
// last. The report layouts (a document's page, "TTramelquin0041_2",
// "TBoleto" ...) are no windows: their writers make them on first use.
const std::vector<std::string>& CreationOrder();

}  // namespace tq::core

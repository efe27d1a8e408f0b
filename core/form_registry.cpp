/*
 * Keeps process-wide lookups keyed by class name: the window factories, the created windows and
 * the menu preparations, plus the logged-in user's name and the fixed start-up creation order.
 * Each lookup is a function-local static built on its first call, so a registration made while
 * another file's statics are being initialized still finds its map constructed. Registering again
 * replaces an entry. A lookup of an absent name gives an empty function or nullptr, and the caller
 * decides what that means.
 */
#include "core/form_registry.h"

#include <QPointer>
#include <QWidget>

#include <map>

namespace tq::core {
namespace {

std::map<std::string, FormFactory>& Factories() {
  static std::map<std::string, FormFactory> factories;
  return factories;
}

std::map<std::string, QPointer<QWidget>>& Forms() {
  static std::map<std::string, QPointer<QWidget>> forms;
  return forms;
}

std::string& User() {
  static std::string user;
  return user;
}

}  // namespace

void RegisterFormFactory(const std::string& className, FormFactory factory) {
  Factories()[className] = std::move(factory);
}

bool HasFormFactory(const std::string& className) {
  auto it = Factories().find(className);
  // A name registered with an empty function counts as having no factory.
  return it != Factories().end() && it->second;
}

FormFactory FindFormFactory(const std::string& className) {
  auto it = Factories().find(className);
  return it == Factories().end() ? FormFactory{} : it->second;
}

QWidget* FindForm(const std::string& className) {
  auto it = Forms().find(className);
  // QPointer clears itself when its window is destroyed, so a window deleted elsewhere reads back
  // here as nullptr even though its entry stays in the map.
  return it == Forms().end() ? nullptr : it->second.data();
}

void SetForm(const std::string& className, QWidget* form) {
  // Assigning replaces an earlier window of the same class; nullptr removes the entry instead of
  // storing a null pointer.
  if (form) {
    Forms()[className] = form;
  } else {
    Forms().erase(className);
  }
}

std::map<std::string, MenuPreparation>& Preparations() {
  static std::map<std::string, MenuPreparation> preparations;
  return preparations;
}

void RegisterMenuPreparation(const std::string& className, MenuPreparation prepare) {
  Preparations()[className] = std::move(prepare);
}

MenuPreparation FindMenuPreparation(const std::string& className) {
  auto it = Preparations().find(className);
  return it == Preparations().end() ? MenuPreparation{} : it->second;
}

std::string CurrentUser() { return User(); }
void SetCurrentUser(const std::string& user) { User() = user; }

// Built once, on the first call, by the lambda; every later call returns the same vector.
const std::vector<std::string>& CreationOrder() {
  static const std::vector<std::string> order = [] {
    std::vector<std::string> names = {"TTramelquin000_0"};
    const char* windows[] = {
        "0011_0", "0011_1", "0011_2", "0012_0", "0012_1", "0012_2", "0013_0", "0013_1", "0013_2",
        "0014_01", "0014_011", "0014_02", "0014_021", "0014_03", "0014_031", "0014_032", "0014_04",
        "0014_041", "0014_05", "0014_051", "0014_06", "0014_061", "0015_0", "0021_0", "0021_1",
        "0021_3", "0021_5", "0022_0", "0022_1", "0022_2", "0023_0", "0023_1", "0023_4", "0024_0",
        "0031_0", "0031_1", "0041_0", "0041_1", "0042_0", "0042_1", "0043_0", "0043_1", "0044_0",
        "0044_1", "0045_0", "0045_1", "0046_0", "0046_1", "0047_0", "0047_1", "0048_0", "0048_1",
        "0049_01", "0049_011", "0049_02", "0049_021", "004a_01", "004a_011", "004a_02", "004a_021",
        "004b_01", "004b_011", "004b_02", "004b_021", "004c_0", "004c_1", "004d_0", "004d_1",
        "004e_01", "004e_011", "004e_02", "004e_021", "004f_01", "004f_011", "004f_02", "004f_021",
        "0051_0", "0051_1", "0051_3", "0052_0", "0053_0", "0061_0", "0061_1", "0061_2", "0062_0",
        "0062_1", "0063_0", "0063_1", "0064_0", "0064_1", "0071_0", "0071_1", "0071_2", "0072_0",
        "00Emp_0", "00Inic_0", "00Sbr_0"};
    // Each window suffix becomes a full class name through the shared prefix, placed between the
    // main window, which comes first, and the data module, which comes last.
    for (const char* w : windows) names.push_back(std::string("TTramelquin") + w);
    names.push_back("TDataModule1");
    return names;
  }();
  return order;
}

}  // namespace tq::core

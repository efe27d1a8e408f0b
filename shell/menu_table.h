// The main menu: items, captions, hints, the window each item shows, what it
// does next, and the permission field that governs it.
#pragma once

#include <string>
#include <vector>

namespace tq::shell {

enum class MenuStep {
  None,
  ClearFocusEdsenha,  // empty and focus the window's Edsenha (password gates)
  Focus,              // focus the named control
  SetAttendant,       // Edatend := the logged-in user
  OpenTable,          // open the window's own table object of that name
  Prepare,            // before showing: the window's own preparation (RegisterMenuPreparation)
  Quit,               // close the main window
  SwitchUser,         // log out and unlock the login panel
};

struct MenuItemDef {
  std::string parent;      // top menu or submenu objectName ("" for a top menu)
  std::string name;        // objectName; "-" for a separator
  std::string caption;
  std::string hint;
  std::string shows;       // class name of the window shown ("" none)
  MenuStep step = MenuStep::None;
  std::string stepArg;     // control or table name
  std::string permission;  // governing field of tbusuario ("" none)
};

// Top menus, submenus and items in menu order (separators included).
const std::vector<MenuItemDef>& MenuItems();

// The 45 permission fields in the order the login applies them, with the
// item each governs.
struct PermissionDef {
  std::string field;
  std::string item;
};
const std::vector<PermissionDef>& Permissions();

// The eight top menus in order.
const std::vector<std::string>& TopMenus();

}  // namespace tq::shell

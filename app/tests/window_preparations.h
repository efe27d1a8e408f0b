// The windows of the program, each put where its inputs take typing, for the
// tests that go over every window: a record window after Novo, any other
// window as shown, and the windows that need more (a password to pass, a
// record picked, boxes ticked) as listed in window_preparations.cpp.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QString>

class QWidget;

namespace tq::testing {
class ProgramRun;
class SeededData;
}  // namespace tq::testing

namespace tq::app::test {

// How a window is put where its inputs take typing.
struct Preparation {
  std::string window;
  std::string variant;
  std::function<void(tq::testing::ProgramRun&, QWidget*)> prepare;
};

// Clicks the window's button or ticks its box of that name (when it has
// one), then lets the events run.
void Click(QWidget* window, const char* button);
void Check(QWidget* window, const char* box);
// The window's button of that name is on and on view.
bool Enabled(QWidget* window, const char* button);
// What the window's control of that name shows.
QString Shown(QWidget* window, const char* control);
// Types `text` into the window's input of that name, then leaves it by Tab.
void TypeAndTab(QWidget* window, const char* input, const char* text);
// A password gate on view is passed with the fixture's parameters password.
void PassGate();

// Every preparation of every window of the program that holds a control
// `wanted` takes: its listed ones, or else the default one (a record
// window's Novo, any other window shown).
std::vector<Preparation> AllPreparations(const tq::testing::SeededData& seeded,
                                         const std::function<bool(const QWidget*)>& wanted);

// An input a record window fills itself: never typed into.
bool FilledBySystem(QWidget* window, QWidget* input);

// A long table runs as one test per group of windows (each its own ctest
// entry): a window belongs to the longest of `groups` that begins its class
// name, "" holding every window no other group takes.
std::vector<Preparation> InGroup(const std::vector<Preparation>& all, const std::string& group,
                                 const std::vector<std::string>& groups);
// The group's part of a test's name: the group, or "demais" for "".
std::string GroupTestName(const std::string& group);

}  // namespace tq::app::test

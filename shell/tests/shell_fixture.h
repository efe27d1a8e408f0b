// Test fixture: a private data folder and settings, the application object,
// a message box recorder, and helpers for users and the start-up.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <map>
#include <memory>
#include <string>

#include "testing/temp_data.h"
#include "platform/ui/message_box.h"

namespace tq::shell::testing {

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Adds a user to tbusuario with a stored password (a hash, a scrambled
  // form or anything) and permission values; fields not given are "True".
  void AddUser(const std::string& name, const std::string& storedPassword,
               const std::map<std::string, std::string>& permissions = {});
  std::string StoredPassword(const std::string& name);

  // Creates every window as start-up does (main window first).
  void StartUp();

  std::unique_ptr<tq::testing::TempDataFolder> data;
  std::unique_ptr<tq::ui::MessageBoxRecorder> boxes;
};

// Texts of the recorded boxes, for failure messages.
std::string BoxTexts(const tq::ui::MessageBoxRecorder& recorder);

}  // namespace tq::shell::testing

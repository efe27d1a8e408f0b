// A second station for the settlement tests: settles one instalment of the
// data folder named by the environment (the test's private folder).
//   settle_helper <cont> <date>        prints SETTLED, ALREADY, GONE or LOCKED
//   settle_helper <cont> <date> hold   prints HOLDING once it holds the row's
//                                      lock, waits for a line on stdin, then
//                                      writes and prints the outcome
#include <iostream>
#include <string>

#include "finance/invoice_store.h"
#include "platform/data/table.h"
#include "testing/program_tables.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  tq::testing::DeclareProgramTables();
  tq::data::Table t("Tramelquin2007", "tbdupfat.DB");
  const bool hold = argc > 3 && std::string(argv[3]) == "hold";
  try {
    const auto outcome = tq::finance::SettleInstalment(t, argv[1], argv[2], [hold] {
      if (!hold) return;
      std::cout << "HOLDING" << std::endl;
      std::string line;
      std::getline(std::cin, line);
    });
    switch (outcome) {
      case tq::finance::SettleOutcome::Settled: std::cout << "SETTLED" << std::endl; break;
      case tq::finance::SettleOutcome::AlreadySettled: std::cout << "ALREADY" << std::endl; break;
      case tq::finance::SettleOutcome::Gone: std::cout << "GONE" << std::endl; break;
      case tq::finance::SettleOutcome::Locked: std::cout << "LOCKED" << std::endl; break;
    }
  } catch (const std::exception& e) {
    std::cout << "ERROR " << e.what() << std::endl;
    return 1;
  }
  return 0;
}

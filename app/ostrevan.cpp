// Ostrevan: registers the database alias of TramelquinAdvanced.
//   Ostrevan [alias [folder [driver]]]   a leading "-" re-registers the alias
//   Ostrevan --help                      prints the usage
#include <iostream>
#include <string>
#include <vector>

#include "alias_installer/alias.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return tq::alias::RunOstrevan(args, std::cout, std::cerr);
}

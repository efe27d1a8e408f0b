// Test helper process: takes the single-instance lock named by argv[1],
// prints "acquired" or "refused", then holds it until stdin ends or a line
// arrives.
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/system/single_instance.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  tq::sys::SingleInstance instance(argv[1]);
  std::cout << (instance.acquired() ? "acquired" : "refused") << std::endl;
  std::string line;
  std::getline(std::cin, line);
  return 0;
}

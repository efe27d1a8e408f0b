// Test helper process: opens the file argv[1] for writing (under its
// temporary name), writes part of a document, prints "open", then waits for
// a line: "commit" ends the document, anything else abandons it. Killed
// meanwhile, it leaves its temporary file behind as an interrupted write does.
#include <iostream>
#include <string>

#include "output/output_file.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  tq::output::OutputFile out;
  out.OpenFile(argv[1]);
  out.Write("parte do documento\r\n");
  std::cout << "open" << std::endl;
  std::string line;
  std::getline(std::cin, line);
  if (line == "commit") out.Commit();
  return 0;
}

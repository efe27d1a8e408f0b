/*
 * Rejects an output choice whose path is empty or made only of spaces by throwing OutputError with
 * EINVAL.
 */
#include "output/output_file.h"

#include <cerrno>

#include "output/writers.h"

namespace tq::output {

void RequirePath(const OutputChoice& choice) {
  if (choice.path.find_first_not_of(' ') == std::string::npos)
    throw OutputError("Informe o caminho aonde deve ser gravado e o nome do arquivo.", EINVAL);
}

}  // namespace tq::output

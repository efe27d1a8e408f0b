#include "output/text/text_documents.h"

#include "output/writers.h"

namespace tq::output::text {

void RegisterTextDocuments() {
  // One line per document: RegisterDocument(kText, "41_0", &CashClosingByPeriodText);
  // where void CashClosingByPeriodText(const OutputChoice& choice).
}

}  // namespace tq::output::text

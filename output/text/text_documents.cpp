#include "output/text/text_documents.h"

#include "output/text/listing_text.h"
#include "output/writers.h"

namespace tq::output::text {

void RegisterTextDocuments() {
  // One line per document: RegisterDocument(kText, "41_0", &CashClosingByPeriodText);
  // where void CashClosingByPeriodText(const OutputChoice& choice).
  RegisterListingTextDocuments();  // "11_0", "12_0", "13_0", "61_0"
}

}  // namespace tq::output::text

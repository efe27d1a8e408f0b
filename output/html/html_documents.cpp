#include "output/html/html_documents.h"

#include "output/writers.h"

namespace tq::output::html {

void RegisterHtmlDocuments() {
  // One line per document: RegisterDocument(kHtml, "44_0", &DriverExpensesHtml);
  // where void DriverExpensesHtml(const OutputChoice& choice).
}

}  // namespace tq::output::html

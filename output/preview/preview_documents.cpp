#include "output/preview/preview_documents.h"

#include "output/writers.h"

namespace tq::output::preview {

void RegisterPreviewDocuments() {
  // One line per document: RegisterDocument(kPreview, "21_0", &ServiceOrderPreview);
  // where void ServiceOrderPreview(const OutputChoice& choice).
}

}  // namespace tq::output::preview

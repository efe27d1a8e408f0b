#include "output/preview/preview_documents.h"

#include "output/writers.h"

namespace tq::output::preview {

void RegisterPreviewDocuments() {
  // One line per document: RegisterDocument(kPreview, "21_0", &ServiceOrderPreview);
}

}  // namespace tq::output::preview

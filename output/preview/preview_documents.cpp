#include "output/preview/preview_documents.h"

#include "output/preview/listing_preview.h"
#include "output/writers.h"

namespace tq::output::preview {

void RegisterPreviewDocuments() {
  // One line per document: RegisterDocument(kPreview, "21_0", &ServiceOrderPreview);
  // where void ServiceOrderPreview(const OutputChoice& choice).
  RegisterListingPreviewDocuments();  // "11_0", "12_0", "13_0", "61_0"
}

}  // namespace tq::output::preview

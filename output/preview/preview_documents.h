// The documents of the preview filler, registered in one place.
#pragma once

namespace tq::output::preview {

// Registers every preview document branch (RegisterDocument(kPreview, code, ...)).
void RegisterPreviewDocuments();

}  // namespace tq::output::preview

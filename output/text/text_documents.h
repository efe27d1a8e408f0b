// The documents of the text writer, registered in one place.
#pragma once

namespace tq::output::text {

// Registers every text document branch (RegisterDocument(kText, code, ...)).
void RegisterTextDocuments();

}  // namespace tq::output::text

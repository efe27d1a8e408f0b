// The documents of the HTML writer, registered in one place.
#pragma once

namespace tq::output::html {

// Registers every HTML document branch (RegisterDocument(kHtml, code, ...)).
void RegisterHtmlDocuments();

}  // namespace tq::output::html

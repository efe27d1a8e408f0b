// The documents of the order and receipt windows on the three writers: the
// service order "21_0" and the client receipt "23_0", each in one copy or
// two, in the print preview, as HTML and as ESC/P text.
#pragma once

namespace tq::issuing {

void RegisterOrderDocuments();    // "21_0" (order_documents.cpp)
void RegisterReceiptDocuments();  // "23_0" (receipt_documents.cpp)

}  // namespace tq::issuing

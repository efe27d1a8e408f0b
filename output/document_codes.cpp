/*
 * The document catalogue is a function-local static vector, built on the first call and kept for
 * the program's lifetime. FindDocument scans it in order and returns a pointer into it. ItemCount
 * and FileItem derive the output dialog's Edtip items from an entry's list letter. DialogStaysOpen
 * combines a lookup with the kDialogStaysOpen flag.
 */
#include "output/document_codes.h"

namespace tq::output {

const std::vector<DocumentInfo>& DocumentCatalogue() {
  // PT combines the Writer bits for preview and text (1|2 = 3), and PTH adds HTML (3|4 = 7).
  // Entries marked PT therefore have no HTML writer.
  constexpr unsigned PT = kPreview | kText, PTH = kPreview | kText | kHtml;
  // Entries with seven initializers take the default flags = 0. Only the registration listings
  // carry kDialogStaysOpen, and a subset carry kPhonesPlural. The 27 codes are distinct, so a scan
  // finds at most one match for each code.
  static const std::vector<DocumentInfo> kCatalogue = {
      {"11_0", "TTramelquin0011_2", 'A', "TTramelquin0011_2", "Lista de Clientes",
       "C:\\Tramelquin2007\\Relatorios\\cadcli", PT, kDialogStaysOpen},
      {"12_0", "TTramelquin0012_2", 'A', "TTramelquin0012_2", "Listagem dos Motoristas",
       "C:\\Tramelquin2007\\Relatorios\\cadmot", PT, kDialogStaysOpen},
      {"13_0", "TTramelquin0013_2", 'B', "TTramelquin0013_2", "Lista de Despesas",
       "C:\\Tramelquin2007\\Relatorios\\caddesp", PT, kDialogStaysOpen},
      {"21_0", "TTramelquin0021_5", 'C', "TTramelquin0021_0", "O R D E M    D E    S E R V I Ç O",
       "C:\\Tramelquin2007\\Relatorios\\OS", PTH},
      {"23_0", "TTramelquin0023_4", 'C', "TTramelquin0023_0", "R E C I B O",
       "C:\\Tramelquin2007\\Relatorios\\Recibo", PTH},
      {"41_0", "TTramelquin0041_1", 'C', "TTramelquin0041_0", "FECHAMENTO DO CAIXA POR PERÍODO",
       "C:\\Tramelquin2007\\Relatorios\\Rel01", PTH},
      {"42_0", "TTramelquin0042_1", 'C', "TTramelquin0042_0", "FECHAMENTO DO CAIXA POR CLIENTE",
       "C:\\Tramelquin2007\\Relatorios\\Rel02", PTH},
      {"43_0", "TTramelquin0043_1", 'C', "TTramelquin0043_0", "FECHAMENTO DO MOTORISTA",
       "C:\\Tramelquin2007\\Relatorios\\Rel03", PTH},
      {"44_0", "TTramelquin0044_1", 'C', "TTramelquin0044_0", "DESPESAS DO MOTOBOY",
       "C:\\Tramelquin2007\\Relatorios\\Rel04", PTH},
      {"45_0", "TTramelquin0045_1", 'C', "TTramelquin0045_0", "LISTAGEM DAS HORAS DO MOTORISTA",
       "C:\\Tramelquin2007\\Relatorios\\Rel05", PTH},
      {"46_0", "TTramelquin0046_1", 'C', "TTramelquin0046_0", "LISTAGEM DAS ORDENS DE SERVIÇOS",
       "C:\\Tramelquin2007\\Relatorios\\Rel06", PTH},
      {"47_0", "TTramelquin0047_1", 'C', "TTramelquin0047_0", "PAGAMENTO DO MOTOBOY AUTÔNOMO",
       "C:\\Tramelquin2007\\Relatorios\\Rel07", PTH},
      {"48_0", "TTramelquin0048_1", 'C', "TTramelquin0048_0", "Relatório Totalizador de Serviços",
       "C:\\Tramelquin2007\\Relatorios\\Rel08", PTH},
      {"49_01", "TTramelquin0049_011", 'C', "TTramelquin0049_01", "DUPLICATAS EM ABERTO POR PERÍODO",
       "C:\\Tramelquin2007\\Relatorios\\Rel09", PTH, kPhonesPlural},
      {"49_02", "TTramelquin0049_021", 'C', "TTramelquin0049_02", "DUPLICATAS EM ABERTO POR CLIENTE",
       "C:\\Tramelquin2007\\Relatorios\\Rel10", PTH, kPhonesPlural},
      {"4a_01", "TTramelquin004a_011", 'C', "TTramelquin004a_01", "DUPLICATAS PAGAS POR PERÍODO",
       "C:\\Tramelquin2007\\Relatorios\\Rel11", PTH, kPhonesPlural},
      {"4a_02", "TTramelquin004a_021", 'C', "TTramelquin004a_02", "DUPLICATAS PAGAS POR CLIENTE",
       "C:\\Tramelquin2007\\Relatorios\\Rel12", PTH, kPhonesPlural},
      {"4b_01", "TTramelquin004b_011", 'C', "TTramelquin004b_01", "DUPLICATAS EMITIDAS POR PERÍODO",
       "C:\\Tramelquin2007\\Relatorios\\Rel13", PTH, kPhonesPlural},
      {"4b_02", "TTramelquin004b_021", 'C', "TTramelquin004b_02", "DUPLICATAS EMITIDAS POR CLIENTE",
       "C:\\Tramelquin2007\\Relatorios\\Rel14", PTH, kPhonesPlural},
      {"4c_0", "TTramelquin004c_1", 'C', "TTramelquin004c_0", "Relatório de Contas à Receber",
       "C:\\Tramelquin2007\\Relatorios\\Rel15", PTH},
      {"4d_0", "TTramelquin004d_1", 'C', "TTramelquin004d_0", "Relatório de Contas à Pagar",
       "C:\\Tramelquin2007\\Relatorios\\Rel16", PTH, kPhonesPlural},
      {"4e_01", "TTramelquin004e_011", 'C', "TTramelquin004e_01", "BOLETOS EM ABERTO POR PERÍODO",
       "C:\\Tramelquin2007\\Relatorios\\Rel17", PTH, kPhonesPlural},
      {"4e_02", "TTramelquin004e_021", 'C', "TTramelquin004e_02", "BOLETOS EM ABERTO POR PERÍODO",
       "C:\\Tramelquin2007\\Relatorios\\Rel18", PTH, kPhonesPlural},
      {"4f_01", "TTramelquin004f_011", 'C', "TTramelquin004f_01", "BOLETOS PAGOS POR PERÍODO",
       "C:\\Tramelquin2007\\Relatorios\\Rel19", PTH, kPhonesPlural},
      {"4f_02", "TTramelquin004f_021", 'C', "TTramelquin004f_02", "BOLETOS PAGOS POR PERÍODO",
       "C:\\Tramelquin2007\\Relatorios\\Rel20", PTH, kPhonesPlural},
      {"61_0", "TTramelquin0061_2", 'B', "TTramelquin0061_0", "Listagem do Cadastro de Lançamentos",
       "C:\\TramelquinXP\\Relatorios\\Rel17", PT, kPhonesPlural},
      {"64_0", "TTramelquin0064_1", 'C', "TTramelquin0064_0", "Consolidação do Caixa",
       "C:\\TramelquinXP\\Relatorios\\Rel18", PTH},
  };
  // The returned reference stays valid for the rest of the program, because the static is never
  // rebuilt; pointers handed out by FindDocument stay valid as well.
  return kCatalogue;
}

// This is a linear scan over the 27 entries. The code is compared exactly with each C string
// through std::string's operator==, so "4A_01" does not match "4a_01".
const DocumentInfo* FindDocument(const std::string& code) {
  for (const DocumentInfo& d : DocumentCatalogue())
    if (code == d.code) return &d;
  return nullptr;
}

// List 'C' has four items and any other letter has three. The file item is the last index: for
// "41_0" (list C) items run 0 to 3 and the file item is 3; for "11_0" (list A) it is 2.
int ItemCount(const DocumentInfo& doc) { return doc.itemList == 'C' ? 4 : 3; }
int FileItem(const DocumentInfo& doc) { return ItemCount(doc) - 1; }

// An unknown code gives false rather than an error.
bool DialogStaysOpen(const std::string& code) {
  const DocumentInfo* doc = FindDocument(code);
  return doc && (doc->flags & kDialogStaysOpen);
}

}  // namespace tq::output

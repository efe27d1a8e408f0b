// The client receipt ("23_0") on view in the receipt window, as stored and
// as the window shows a stored receipt, with the client's address from the
// client register: in its report layouts on the preview, as HTML and as text.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "forms/amount_in_words.h"
#include "issuing/document_data.h"
#include "issuing/document_layouts.h"
#include "issuing/documents.h"
#include "core/form_registry.h"
#include "issuing/receipt_window.h"
#include "platform/data/table.h"
#include "platform/ui/edits.h"
#include "output/company.h"
#include "output/html/html_output.h"
#include "output/preview/preview_filler.h"
#include "output/text/text_output.h"
#include "output/writers.h"

namespace tq::issuing {
namespace {

using tq::output::OutputChoice;

// The document code under which the three outputs register and which each finisher receives.
constexpr char kCode[] = "23_0";

// The receipt's texts as the window would show them on loading the stored row; extenso is left
// empty at first and filled afterwards from valor.
struct ReceiptView {
  std::string recibo, codcli, cliente, cnpj, inscest, valor, extenso, ref, local, data;
};

// The stored receipt on view in the receipt window, read again by its number;
// nothing, after the window said why, when no stored receipt is on view or
// the receipt is being made or changed.
std::optional<ReceiptView> StoredReceiptOnView() {
  // With no receipt window open this throws NotFound instead of returning nothing, so the caller
  // gets an engine error.
  auto* w = dynamic_cast<TTramelquin0023_0*>(tq::core::FindForm(kReceiptWindow));
  if (!w) throw tq::data::EngineError(tq::data::EngineError::Code::NotFound, "O recibo não está aberto.");
  const std::unique_ptr<tq::data::Table> row = w->StoredRecordToPrint();
  if (!row) return std::nullopt;
  // TextsOnLoad maps control names to texts, and t reads it by each control's objectName;
  // std::map's operator[] gives an empty QString for a control with no entry.
  std::map<QString, QString> shown = w->TextsOnLoad(*row);
  auto t = [&shown](const QWidget* control) { return shown[control->objectName()].toStdString(); };
  ReceiptView v{t(w->Edrecibo), t(w->Edcodcli), t(w->Edcliente), t(w->Edcnpj), t(w->Edinscest),
                t(w->Edvalor),  std::string(),  t(w->Edref),     t(w->Edlocal), t(w->Eddata)};
  // The words of the amount stored, never the words it was stored with.
  v.extenso = tq::forms::UpperWords(tq::forms::AmountInWords(v.valor));
  return v;
}

void Preview(const OutputChoice& c) {
  // Nothing is produced unless a copy count was chosen; when both flags are set, twoCopies wins.
  if (!c.twoCopies && !c.oneCopy) return;
  const std::optional<ReceiptView> shown = StoredReceiptOnView();
  if (!shown) return;
  const ReceiptView& v = *shown;
  const bool two = c.twoCopies;
  // The layout is chosen by copy count, and ReceiptCopy(copy) names that copy's controls, so each
  // copy's captions are set on its own controls.
  tq::report::Layout& l = ReceiptLayout(two);
  // The address is read once from the client register by the receipt's client code, not from the
  // receipt row.
  const ClientAddress a = ClientAddressOf(v.codcli);
  std::vector<tq::output::preview::HeaderLabels> headers;
  std::vector<std::string> logos;
  for (int copy = 1; copy <= (two ? 2 : 1); ++copy) {
    const ReceiptCopyNames n = ReceiptCopy(copy);
    l.SetCaption(n.recibo, "Recibo Nº. : " + v.recibo);
    l.SetCaption(n.cliente, "Recebemos de : " + v.cliente);
    l.SetCaption(n.endC, "Endereço : " + a.endereco1);
    l.SetCaption(n.baiC, "Bairro : " + a.bairro1);
    l.SetCaption(n.cidC, "Cidade : " + a.cidade1);
    l.SetCaption(n.ufC, "UF : " + a.uf1);
    l.SetCaption(n.foneC, "Telefone : " + a.telefone1_1);
    l.SetCaption(n.cnpj, "C.N.P.J./C.P.F. : " + v.cnpj);
    l.SetCaption(n.inscest, "Inscrição Estadual/R.G. : " + v.inscest);
    l.SetCaption(n.valor, "A quantia de R$ " + v.valor + " - " + v.extenso);
    l.SetCaption(n.ref, "Referente à " + v.ref);
    l.SetCaption(n.local, "Local : " + v.local);
    l.SetCaption(n.data, "Data : " + v.data);
    // Header labels and logos are collected per copy and laid out in one call each after the loop.
    headers.push_back({n.fan, n.end, n.bair, n.fone, n.site});
    logos.push_back(n.logo);
  }
  tq::output::preview::LayoutCompanyHeader(l, tq::output::CurrentCompanyRow(), kCode, headers);
  tq::output::preview::LoadLogo(l, logos);
  tq::output::preview::ShowLayoutPreview(l);
  tq::output::preview::FinishPreview(kCode, c);
}

void Html(const OutputChoice& c) {
  using namespace tq::output::html;
  if (!c.twoCopies && !c.oneCopy) return;
  const std::optional<ReceiptView> shown = StoredReceiptOnView();
  if (!shown) return;
  const ReceiptView& v = *shown;
  HtmlOutput out;
  out.Open(c, "<head><title>Recibo</title></head>");
  // Each copy repeats the whole block, company header and closing rule included, for one or two
  // copies.
  for (int copy = 0; copy < (c.twoCopies ? 2 : 1); ++copy) {
    // Every stored text passes through Escape before it is placed in the HTML.
    auto e = [](const std::string& s) { return Escape(s); };
    HtmlCompanyHeader(out, tq::output::CurrentCompanyRow());
    out.Line("<h1 align=\"center\">RECIBO</h1>");
    out.Line(kRule);
    out.Line("<div align=\"right\">Recibo No.: " + e(v.recibo) + "</div><br>");
    out.Line("Recebemos de " + e(v.cliente) + " <br>");
    out.Line(kBlankLine);
    const ClientAddress a = ClientAddressOf(v.codcli);
    out.Line("Endereço : " + e(a.endereco1) + HtmlFiller(a.endereco1, 40) + " - Bairro : " + e(a.bairro1) +
             HtmlFiller(a.bairro1, 10) + " - Cidade : " + e(a.cidade1) + HtmlFiller(a.cidade1, 10) +
             " - UF : " + e(a.uf1) + " <br>");
    out.Line(kBlankLine);
    out.Line("Telefone : " + e(a.telefone1_1) + HtmlFiller(a.telefone1_1, 10) + " - C.N.P.J. / C.P.F. : " + e(v.cnpj) +
             HtmlFiller(v.cnpj, 10) + " - Inscrição Estadual / R.G. : " + e(v.inscest) + " <br>");
    out.Line(kBlankLine);
    out.Line("A quantia de " + e(v.valor) + " - " + e(v.extenso) + " <br>");
    out.Line(kBlankLine);
    out.Line("Referente à " + e(v.ref) + " <br>");
    out.Line(kBlankLine);
    out.Line("Local " + e(v.local) + " <br>");
    out.Line(kBlankLine);
    out.Line("<div align=\"right\">Data : " + e(v.data) + "</div><br>");
    for (int i = 0; i < 3; ++i) out.Line(kBlankLine);
    out.Line("<hr Width=40% Align=Right Noshade>");
    out.Line("<div align=\"right\">ASSINATURA E CARIMBO DO CLIENTE</div><br>");
    out.Line(kBlankLine);
    out.Line(kBlankLine);
    out.Line(kRule);
  }
  out.Line("</body>");
  out.Line("</html>");
  FinishHtmlOutput(out, kCode, c);
}

// Writes one copy as text lines, each starting with kSI; the address and document columns are
// padded by LeftColumn to fixed widths (50, 30, 30 and 18) so the fields line up.
void ReceiptCopyText(tq::output::text::TextOutput& out, const ReceiptView& v) {
  using namespace tq::output::text;
  const std::string si = kSI;
  TextCompanyHeader(out, tq::output::CurrentCompanyRow());
  out.Line(TitleLine(std::string(34, ' ').append("R E C I B O")));
  out.Line(SeparatorLine());
  out.Line(si + std::string(136, ' ') + "Recibo No. : " + v.recibo);
  out.Line(si);
  out.Line(si + "Recebemos de : " + v.cliente);
  out.Line(si);
  const ClientAddress a = ClientAddressOf(v.codcli);
  out.Line(si + "Endereco: " + LeftColumn(a.endereco1, 50) + " - Bairro: " + LeftColumn(a.bairro1, 30) +
           " - Cidade: " + LeftColumn(a.cidade1, 30) + " - Estado: " + a.uf1);
  out.Line(si + "CNPJ / CPF : " + LeftColumn(v.cnpj, 18) + "    Inscricao Estadual / RG : " +
           LeftColumn(v.inscest, 18) + "     Telefone : " + a.telefone1_1);
  out.Line(si);
  out.Line(si + "A quantia de R$ " + v.valor + " - " + v.extenso);
  out.Line(si);
  out.Line(si + "Referente a : " + v.ref);
  out.Line(si);
  out.Line(si + "Local : " + LeftColumn(v.local, 60) + " - Data : " + v.data);
  out.Line(si);
  out.Line(si + std::string(105, ' ') + std::string(54, '_'));
  out.Line(si + kEscG + kSO + std::string(56, ' ') + "ASSINATURA E CARIMBO" + kDC4 + kEscH);
  out.Line(SeparatorLine());
}

void Text(const OutputChoice& c) {
  using namespace tq::output::text;
  if (!c.twoCopies && !c.oneCopy) return;
  const std::optional<ReceiptView> v = StoredReceiptOnView();
  if (!v) return;
  TextOutput out;
  out.Open(c);
  ReceiptCopyText(out, *v);
  // The second copy is a full repeat of the first, set apart by four lines holding only kSI.
  if (c.twoCopies) {
    for (int i = 0; i < 4; ++i) out.Line(kSI);
    ReceiptCopyText(out, *v);
  }
  FinishTextOutput(out, kCode, c);
}

}  // namespace

// Registers the preview, text and HTML writers under kCode.
void RegisterReceiptDocuments() {
  tq::output::RegisterDocument(kCode, {.preview = &Preview, .text = &Text, .html = &Html});
}

}  // namespace tq::issuing

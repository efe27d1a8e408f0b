// The service order ("21_0") on view in the order window, as stored and as
// the window shows a stored order: in its report layouts on the preview
// (with its bar code when asked), as HTML and as text.
#include <QCheckBox>
#include <QImage>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/parameters.h"
#include "issuing/document_data.h"
#include "issuing/document_layouts.h"
#include "issuing/documents.h"
#include "core/form_registry.h"
#include "issuing/order_window.h"
#include "platform/data/table.h"
#include "forms/person_fill.h"
#include "platform/ui/edits.h"
#include "output/company.h"
#include "output/html/html_output.h"
#include "output/preview/barcode_drawer.h"
#include "output/preview/preview_filler.h"
#include "output/text/text_output.h"
#include "output/writers.h"

namespace tq::issuing {
namespace {

using tq::output::OutputChoice;

// The code under which the three outputs are registered, and which the company header and each
// output's finishing call receive.
constexpr char kCode[] = "21_0";

// The order's values, as the order window shows them once the order is
// loaded.
struct OrderView {
  std::string comanda, data, codcli, cliente, end, bairro, cid, uf, cep, ddd, fone1, fone2, solicit, pag, hora1,
      hora2, hora3, hora4, codmot, motoboy, mar, mod, ano, plac, obs, atend;
  // When false, the preview's phone caption is left empty, the HTML prints only the requester on
  // its line, and the text output prints its bairro line without phones.
  bool phones = false;  // Rbtel
};

// The stored order on view in the order window, read again by its number
// (the client's address from the client's row, as a load shows it), with the
// window's choice of printing the phones; nothing, after the window said
// why, when no stored order is on view or the order is being made or changed.
std::optional<OrderView> StoredOrderOnView() {
  // Only a missing window throws (a NotFound engine error); every other reason for printing
  // nothing returns an empty optional instead.
  auto* w = dynamic_cast<TTramelquin0021_0*>(tq::core::FindForm(kOrderWindow));
  if (!w) throw tq::data::EngineError(tq::data::EngineError::Code::NotFound, "A ordem de serviço não está aberta.");
  // No stored order to print gives no row, and each output then returns without writing anything.
  const std::unique_ptr<tq::data::Table> row = w->StoredRecordToPrint();
  if (!row) return std::nullopt;
  // TextsOnLoad maps each control's object name to what a load of this row would show; the person
  // fills' texts then replace the entries of the controls they fill.
  std::map<QString, QString> shown = w->TextsOnLoad(*row);
  for (const auto& [control, text] : tq::forms::PersonTextsOnLoad(w, TTramelquin0021_0::PersonFills(), shown))
    shown[control] = text;
  // A control with no entry reads as empty, since the map's operator[] adds an empty text for it.
  auto t = [&shown](const QWidget* control) { return shown[control->objectName()].toStdString(); };
  OrderView v;
  v.comanda = t(w->Edcomanda);
  v.data = t(w->Eddata);
  v.codcli = t(w->Edcodcli);
  v.cliente = t(w->Edcliente);
  v.end = t(w->Edend);
  v.bairro = t(w->Edbairro);
  v.cid = t(w->Edcid);
  v.uf = t(w->Eduf);
  v.cep = t(w->Edcep);
  v.ddd = t(w->Edddd);
  v.fone1 = t(w->Edfone1);
  v.fone2 = t(w->Edfone2);
  v.solicit = t(w->Edsolicit);
  v.pag = t(w->Cbpag);
  v.hora1 = t(w->Edhora1);
  v.hora2 = t(w->Edhora2);
  v.hora3 = t(w->Edhora3);
  v.hora4 = t(w->Edhora4);
  v.codmot = t(w->Edcodmot);
  v.motoboy = t(w->Edmotoboy);
  v.mar = t(w->Edmar);
  v.mod = t(w->Edmod);
  v.ano = t(w->Edano);
  v.plac = t(w->Edplac);
  v.obs = t(w->Edobs);
  v.atend = t(w->Edatend);
  // Unlike the other values, this is the box's state on screen, not a text read from the row.
  v.phones = w->Rbtel->isChecked();
  return v;
}

// A phone as the documents show it: blanks of `width` for an empty one.
std::string PhoneOrBlanks(const std::string& phone, size_t width) {
  // Keeps the columns after a blank phone in place: with width 8, a blank fone2 still takes eight
  // characters after " / ".
  return IsBlankMaskText(phone) ? std::string(width, ' ') : phone;
}

// ------------------------------------------------------------------ preview

// "Prefix : value", or the prefix alone (`blank`) when the masked field shows its blank mask.
std::string Masked(const std::string& prefix, const std::string& value, const std::string& blank) {
  // For example, Masked("Placa : ", plate, "Placa : ") gives the prefix followed by the plate, or
  // just "Placa : " for a plate left at its blank mask.
  return IsBlankMaskText(value) ? blank : prefix + value;
}

void Preview(const OutputChoice& c) {
  // Nothing is drawn unless a copy choice is set; when both are set, twoCopies wins (see `two`).
  if (!c.twoCopies && !c.oneCopy) return;
  const std::optional<OrderView> shown = StoredOrderOnView();
  if (!shown) return;
  const OrderView& v = *shown;
  const bool two = c.twoCopies;
  // The layout comes back by reference, so every caption, picture and data source set below
  // replaces what an earlier preview left on it.
  tq::report::Layout& l = OrderLayout(two);
  // Read once for both copies; no phone for the driver leaves the driver-phone caption empty.
  const std::optional<std::string> driverPhone = DriverPhoneOf(v.codmot);
  std::vector<tq::output::preview::HeaderLabels> headers;
  std::vector<std::string> logos;
  // One pass per copy (two or one); OrderCopy gives that copy's element-name suffix and the names
  // of its header labels, logo and bar code image.
  for (int copy = 1; copy <= (two ? 2 : 1); ++copy) {
    const OrderCopyNames n = OrderCopy(two, copy);
    const std::string& k = n.suffix;
    l.SetCaption("QRLComanda" + k, "Ordem de Serviço Nº. : " + v.comanda);
    l.SetCaption("QRLCliente" + k, "Cliente : " + v.codcli + " - " + v.cliente);
    l.SetCaption("QRLData" + k, "Data : " + v.data);
    l.SetCaption("QRLEnd" + k, "Endereço : " + v.end);
    l.SetCaption("QRLBairro" + k, "Bairro : " + v.bairro);
    l.SetCaption("QRLCid" + k, "Cidade : " + v.cid);
    l.SetCaption("QRLUf" + k, "UF : " + v.uf);
    l.SetCaption("QRLCep" + k, Masked("CEP : ", v.cep, "CEP : "));
    // With Rbtel, DDD "11", fone1 "1234-5678" and a blank fone2, this gives "Telefones : (11)
    // 1234-5678 / " followed by eight spaces; an empty DDD becomes five spaces.
    l.SetCaption("QRLFoneC" + k, v.phones ? "Telefones : (" + (v.ddd.empty() ? std::string(5, ' ') : v.ddd) + ") " +
                                                PhoneOrBlanks(v.fone1, 8) + " / " + PhoneOrBlanks(v.fone2, 8)
                                          : std::string());
    l.SetCaption("QRLSolicit" + k, "Solicitante : " + v.solicit);
    l.SetCaption("QRLHora" + k + "_1", Masked("Hora Saída : ", v.hora1, "Hora Saída :"));
    l.SetCaption("QRLHora" + k + "_2", Masked("Hora Inicial : ", v.hora2, "Hora Inicial :"));
    l.SetCaption("QRLHora" + k + "_3", Masked("Hora Final :", v.hora3, "Hora Final :"));
    l.SetCaption("QRLHora" + k + "_4", Masked("Total de Horas : ", v.hora4, "Total de Horas :"));
    l.SetCaption("QRLMotoboy" + k, "Motoboy : " + v.codmot + " - " + v.motoboy);
    // The driver phone is padded to nine characters when blank.
    l.SetCaption("QRLFone" + k, driverPhone ? "Telefone do Motoboy : " + PhoneOrBlanks(*driverPhone, 9) : "");
    l.SetCaption("QRLMar" + k, "Marca : " + v.mar);
    l.SetCaption("QRLMod" + k, "Modelo : " + v.mod);
    l.SetCaption("QRLAno" + k, Masked("Ano : ", v.ano, "Ano : "));
    l.SetCaption("QRLPlac" + k, Masked("Placa : ", v.plac, "Placa : "));
    l.SetCaption("QRLForm" + k, "Forma Pagam. : " + v.pag);
    l.SetCaption("QRLAtend" + k, v.atend);
    // Header labels and logos are gathered per copy and applied once, after the loop, in copy
    // order.
    headers.push_back({n.fan, n.end, n.bair, n.fone, n.site});
    logos.push_back(n.logo);
    // With Ed_Bar the order number as a bar code; without it the image is
    // cleared, so no earlier order's code shows.
    if (c.barcode)
      tq::output::DesenhaCodigoBarras(v.comanda, tq::output::preview::ImageCanvas(l, n.barcode));
    else
      l.SetPicture(n.barcode, QImage());
  }
  tq::output::preview::LayoutCompanyHeader(l, tq::output::CurrentCompanyRow(), kCode, headers);
  tq::output::preview::LoadLogo(l, logos);
  const tq::core::InitialParameters params = tq::core::CurrentInitialParameters();
  // One notice serves every copy.
  const std::string notice = params.TransportNotice();
  // The rich texts show the observation stored with this very order and the
  // parameters' order text.
  tq::report::RowsSource order({"Observacao"}, {{v.obs}});
  tq::report::RowsSource texts({"Texto"}, {{params.text}});
  // Each source is placed on its single row before the preview reads it.
  order.First();
  texts.First();
  // This pass names elements with the bare copy number ("1", "2"), not with OrderCopy's suffix.
  for (int copy = 1; copy <= (two ? 2 : 1); ++copy) {
    const std::string k = std::to_string(copy);
    l.SetCaption("QRL" + k, notice);
    l.Get("QRLObs" + k).source = &order;
    l.Get("QRDBRichText" + k).source = &texts;
  }
  // Unbind runs when Preview returns or throws and sets the four sources back to null, because
  // they point at the local `order` and `texts`; it is declared after both, so it runs before they
  // are destroyed. Find's null check skips names the layout lacks.
  struct Unbind {
    tq::report::Layout& l;
    ~Unbind() {
      for (const char* name : {"QRLObs1", "QRLObs2", "QRDBRichText1", "QRDBRichText2"})
        if (tq::report::Element* e = l.Find(name)) e->source = nullptr;
    }
  } unbind{l};
  tq::output::preview::ShowLayoutPreview(l);
  // The preview is shown first, then FinishPreview receives the code and the choice.
  tq::output::preview::FinishPreview(kCode, c);
}

// --------------------------------------------------------------------- HTML

// The four runs of the time line, whatever the times.
const std::string kTimeFiller = HtmlFiller("", 10);

void Html(const OutputChoice& c) {
  using namespace tq::output::html;
  if (!c.twoCopies && !c.oneCopy) return;
  // The labels set the number of copies: two labels for two copies, else one label naming both,
  // and each label is written near the end of its copy.
  const std::vector<std::string> labels =
      c.twoCopies ? std::vector<std::string>{"<div align=\"right\">1o. via do cliente</div><br>",
                                             "<div align=\"right\">2o. via do fornecedor</div><br>"}
                  : std::vector<std::string>{"<div align=\"right\">1o. via do cliente / 2o. via fornecedor</div><br>"};
  const std::optional<OrderView> shown = StoredOrderOnView();
  if (!shown) return;
  const OrderView& v = *shown;
  HtmlOutput out;
  // Opened only after a stored order was found, so an empty result writes no file.
  out.Open(c, "<head><title>Ordem de Serviço</title></head>");
  for (const std::string& label : labels) {
    auto e = [](const std::string& s) { return Escape(s); };
    HtmlCompanyHeader(out, tq::output::CurrentCompanyRow());
    out.Line("<h1 align=\"center\">ORDEM DE SERVIÇO</h1>");
    out.Line(kRule);
    out.Line("<div align=\"right\">Ordem de Serviço No.: " + e(v.comanda) + "</div><br>");
    out.Line("Cliente : " + e(v.codcli) + " - " + e(v.cliente) + " <br>");
    out.Line("Endereço : " + e(v.end) + HtmlFiller(v.end, 40) + " - Bairro : " + e(v.bairro) +
             HtmlFiller(v.bairro, 10) + " - Cidade : " + e(v.cid) + HtmlFiller(v.cid, 10) + " - UF : " + e(v.uf) +
             HtmlFiller(v.uf, 5) + " - CEP : " + e(v.cep) + "<br>");
    if (v.phones)
      out.Line("Solicitante : " + e(v.solicit) + HtmlFiller(v.solicit, 20) + " - Telefones : " + e(v.fone1) + " / " +
               e(v.fone2) + "<br>");
    else
      out.Line("Solicitante : " + e(v.solicit) + "<br>");
    out.Line("Hora Saida : " + e(v.hora1) + kTimeFiller + " - Hora Inicial : " + e(v.hora2) + kTimeFiller +
             " - Hora Final : " + e(v.hora3) + kTimeFiller + " - Total de Horas : " + e(v.hora4) + kTimeFiller +
             " - Forma Pag.: " + e(v.pag) + "<br>");
    std::string phone = DriverPhoneOf(v.codmot).value_or(std::string());
    // Besides a driver without a phone, a phone that is exactly four spaces and a dash is printed
    // as empty.
    if (phone == "    -") phone.clear();
    out.Line("Motoboy : " + e(v.codmot) + " - " + e(v.motoboy) + " - Telefone : " + e(phone) + "<br>");
    out.Line("Marca : " + e(v.mar) + HtmlFiller(v.mar, 20) + " - Modelo : " + e(v.mod) + HtmlFiller(v.mod, 20) +
             " - Ano : " + e(v.ano) + HtmlFiller(v.ano, 10) + " - Placa : " + e(v.plac) + "<br>");
    out.Line("<div align=\"right\">Data : " + e(v.data) + "</div><br>");
    out.Line("<h4 align=\"left\">OBSERVACOES</h4>");
    // An empty observation reserves six blank lines in its place; an empty parameters' text
    // reserves four (below).
    if (v.obs.empty())
      for (int i = 0; i < 6; ++i) out.Line(kBlankLine);
    else
      out.Line("<blockquote>" + e(v.obs) + "</blockquote>");
    // The parameters are read again for each copy.
    const tq::core::InitialParameters params = tq::core::CurrentInitialParameters();
    // The transport notice heading appears only when there is a notice.
    if (!params.TransportNotice().empty()) out.Line("<h3 align=\"left\">" + params.TransportNotice() + "</h3>");
    out.Line("<hr Width=40% Align=Right Noshade>");
    out.Line("<div align=\"right\">ASSINATURA E CARIMBO DO CLIENTE</div><br>");
    const std::string& text = params.text;
    if (text.empty())
      for (int i = 0; i < 4; ++i) out.Line(kBlankLine);
    else
      out.Line("<blockquote>" + e(text) + "</blockquote>");
    out.Line(label);
    out.Line("<div align=\"right\">" + e(v.atend) + "</div><br>");
    out.Line(kBlankLine);
    out.Line(kBlankLine);
    out.Line(kRule);
  }
  // The document is closed once, after every copy.
  out.Line("</body>");
  out.Line("</html>");
  FinishHtmlOutput(out, kCode, c);
}

// --------------------------------------------------------------------- text

void OrderCopyText(tq::output::text::TextOutput& out, const OrderView& v, const std::string& label) {
  using namespace tq::output::text;
  // Every line of the copy starts with kSI.
  const std::string si = kSI;
  TextCompanyHeader(out, tq::output::CurrentCompanyRow());
  out.Line(TitleLine(std::string(24, ' ').append("O R D E M   D E   S E R V I C O")));
  // The copy label is padded so that it ends 142 characters after the date (see CopyLabel).
  out.Line(si + "Data : " + v.data + label);
  out.Line(SeparatorLine());
  // The order number starts after 126 spaces.
  out.Line(si + std::string(126, ' ') + "Ordem de Servico No. : " + v.comanda);
  out.Line(si + "Cliente: " + LeftColumn(v.codcli, 6) + " - " + LeftColumn(v.cliente, 60) + " - Endereco: " + v.end);
  // The line with phones uses the shorter labels "Bairro:" and "Cid.:"; the line without them
  // spells them out.
  if (v.phones)
    out.Line(si + "Bairro: " + LeftColumn(v.bairro, 25) + " - Cid.: " + LeftColumn(v.cid, 30) + " - UF: " +
             LeftColumn(v.uf, 2) + " - CEP: " + LeftColumn(v.cep, 9) + " - Telefones: " + "(" + v.ddd + ") " +
             v.fone1 + " / " + v.fone2);
  else
    out.Line(si + "Bairro : " + LeftColumn(v.bairro, 25) + " - Cidade : " + LeftColumn(v.cid, 30) + " - UF : " +
             LeftColumn(v.uf, 2) + " - CEP : " + LeftColumn(v.cep, 9));
  out.Line(si + "Solicitante : " + v.solicit + " - Forma Pagamento : " + v.pag);
  out.Line(si + "Hora saida:   " + LeftColumn(v.hora1, 5) + "  - Hora inicial:   " + LeftColumn(v.hora2, 5) +
           "   - Hora final:   " + LeftColumn(v.hora3, 5) + "   - Tot. horas:   " + LeftColumn(v.hora4, 5) +
           "  - Motoboy: " + v.codmot + " - " + v.motoboy);
  // A driver without a phone leaves "Telefone : " with nothing after it.
  const std::string phone = DriverPhoneOf(v.codmot).value_or(std::string());
  out.Line(si + "Marca : " + LeftColumn(v.mar, 20) + "  - Modelo : " + LeftColumn(v.mod, 20) + "   - Ano : " +
           LeftColumn(v.ano, 9) + "   - Placa : " + LeftColumn(v.plac, 9) + "  - Telefone : " + phone);
  out.Line(si + "Observacoes:");
  // The observation is given a block of 5 here; the parameters' text is given 4 below.
  ReservedTextBlock(out, v.obs, 5);
  out.Line(si);
  // The signature rule: 54 underscores after 105 spaces.
  out.Line(si + std::string(105, ' ') + std::string(54, '_'));
  const tq::core::InitialParameters params = tq::core::CurrentInitialParameters();
  const std::string transport = params.TransportNotice();
  // By default the words follow 56 spaces; with either known transport notice, the notice leads
  // and the gap is 20 or 31 spaces. Any other notice text is left out of this line.
  std::string notice = std::string(56, ' ') + "ASSINATURA E CARIMBO";
  if (transport == tq::core::kNoticeNoCash)
    notice = transport + std::string(20, ' ') + "ASSINATURA E CARIMBO";
  else if (transport == tq::core::kNoticeNoValues)
    notice = transport + std::string(31, ' ') + "ASSINATURA E CARIMBO";
  out.Line(si + kEscG + kSO + notice + kDC4 + kEscH);
  out.Line(si);
  ReservedTextBlock(out, params.text, 4);
  // The attendant is right-aligned in a 60-column field after 99 spaces.
  out.Line(si + std::string(99, ' ') + RightColumn(v.atend, 60));
  out.Line(SeparatorLine());
}

// A copy label: 142 characters after the date, the label at their right.
std::string CopyLabel(const char* label) {
  // The label must be at most 142 characters, since the count is unsigned; "1o. via cliente" (15
  // characters) gives 127 spaces and then the label.
  std::string text(142 - std::char_traits<char>::length(label), ' ');
  text.append(label);
  return text;
}

void Text(const OutputChoice& c) {
  using namespace tq::output::text;
  if (!c.twoCopies && !c.oneCopy) return;
  const std::optional<OrderView> v = StoredOrderOnView();
  if (!v) return;
  TextOutput out;
  out.Open(c);
  // Two copies are separated by a line holding only kSI.
  if (c.twoCopies) {
    OrderCopyText(out, *v, CopyLabel("1o. via cliente"));
    out.Line(kSI);
    OrderCopyText(out, *v, CopyLabel("2o. via fornecedor"));
  } else {
    OrderCopyText(out, *v, CopyLabel("1o. via cliente / 2o. via fornecedor"));
  }
  FinishTextOutput(out, kCode, c);
}

}  // namespace

void RegisterOrderDocuments() {
  // The preview, text and HTML outputs are registered under the same code.
  tq::output::RegisterDocument(kCode, {.preview = &Preview, .text = &Text, .html = &Html});
}

}  // namespace tq::issuing

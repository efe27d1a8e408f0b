/*
 * Builds and fills the "TBoleto" slip page. MakeSlipLayout puts one page-high title band on the
 * page and calls AddPart for parts 1 to 3; part N starts (N-1) × kPartHeight down, and its
 * controls are named with the suffix N, except part 1, which has no suffix. PrepararBoleto first
 * does all the work that can throw. It then sets the same captions by name in every part, and adds
 * the typeable line and bar picture to part 3 only. Visualizar fills a fresh layout, lets the
 * caller veto, and then shows the preview.
 */
#include "slips/ui/slip_layout.h"

#include <QString>

#include "output/preview/preview_filler.h"

namespace tq::slips_ui {

using tq::report::Align;
using tq::report::Band;
using tq::report::Font;
using tq::report::Layout;
using tq::slips::TqbTitulo;

namespace {

Font Arial(double points, bool bold = false) {
  Font f;
  f.family = "Arial";
  f.pointSize = points;
  f.bold = bold;
  return f;
}

// Name of a control in part 1, 2 or 3: "txtNomeBanco", "txtNomeBanco2", ...
std::string In(const std::string& name, int part) { return part == 1 ? name : name + std::to_string(part); }

// A caption that is the same in all three parts; x and y are millimetres from the top-left of the
// part.
struct Caixa {
  const char* caption;  // caption control
  const char* text;
  double x, y;
};

// The boxes' captions (6 pt), the same in the three parts.
constexpr Caixa kLegendas[] = {
    {"lblLocalPagamento", "Local de Pagamento", 0.0, 9.5},
    {"lblDataVencimento", "Vencimento", 136.5, 9.5},
    {"lblNomeCedente", "Cedente", 0.0, 16.1},
    {"lblAgenciaCodigoCedente", "Agência/Código Cedente", 136.5, 16.1},
    {"lblDataDocumento", "Data do Documento", 0.0, 22.2},
    {"lblNumeroDocumento", "Número do Documento", 34.9, 22.2},
    {"lblEspecieDocumento", "Espécie Doc.", 61.9, 22.2},
    {"lblAceite", "Aceite", 83.1, 22.2},
    {"lblDataProcessamento", "Data do Processamento", 102.1, 22.2},
    {"lblNossoNumero", "Nosso Número", 136.5, 22.2},
    {"lblUsoBanco", "Uso do Banco", 0.0, 28.8},
    {"lblCarteira", "Carteira", 34.9, 28.8},
    {"lblEspecieMoeda", "Espécie", 48.7, 28.8},
    {"lblQuantidadeMoeda", "Quantidade", 61.9, 28.8},
    {"lblValorMoeda", "Valor", 102.1, 28.8},
    {"lblValorDocumento", "(=) Valor do Documento", 136.5, 28.8},
    {"lblInstrucoes",
     "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do cedente.)", 0.0,
     34.9},
    {"lblValorDescontoAbatimento", "(-) Desconto/Abatimento", 136.5, 35.2},
    {"lblValorCobrado", "(=) Valor Cobrado", 136.5, 60.6},
    {"lblSacado", "Sacado", 0.0, 66.9},
    {"lblSacadoCPFCGC", "CPF/CNPJ do Sacado", 136.5, 66.9},
    {"lblCodigoBaixa", "Código de Baixa", 136.5, 74.9},
};

// A value control, created with empty text; its geometry is in millimetres from the top of the
// part, with the font size in points.
struct Valor {
  const char* name;
  double x, y, width, height, points;
  bool bold;
  Align align;
};

// The value controls, filled by PrepararBoleto.
constexpr Valor kValores[] = {
    {"txtLocalPagamento", 2.1, 12.2, 132.8, 4.0, 8, false, Align::Left},
    {"txtDataVencimento", 135.5, 12.2, 46.8, 4.5, 9, true, Align::Right},
    {"txtNomeCedente", 2.1, 18.8, 132.8, 4.0, 8, false, Align::Left},
    {"txtAgenciaCodigoCedente", 134.9, 18.8, 47.4, 4.0, 8, false, Align::Right},
    {"txtDataDocumento", 2.1, 25.4, 31.0, 4.0, 8, false, Align::Center},
    {"txtNumeroDocumento", 33.9, 25.4, 27.3, 4.0, 8, false, Align::Center},
    {"txtEspecieDocumento", 60.9, 25.4, 20.9, 4.0, 8, false, Align::Center},
    {"txtAceite", 82.0, 25.4, 18.8, 4.0, 8, false, Align::Center},
    {"txtDataProcessamento", 100.8, 25.4, 33.9, 4.0, 8, false, Align::Center},
    {"txtNossoNumero", 134.9, 25.4, 47.4, 4.0, 8, false, Align::Right},
    {"txtUsoBanco", 2.1, 31.8, 31.0, 4.0, 8, false, Align::Center},
    {"txtCarteira", 33.9, 31.8, 14.0, 4.0, 8, false, Align::Center},
    {"txtEspecieMoeda", 47.4, 31.8, 13.8, 4.0, 8, false, Align::Center},
    {"txtQuantidadeMoeda", 60.9, 31.8, 40.5, 4.0, 8, false, Align::Center},
    {"txtValorMoeda", 100.8, 31.8, 33.9, 4.0, 8, false, Align::Center},
    {"txtValorDocumento", 135.5, 31.2, 46.8, 6.1, 9, true, Align::Right},
    {"txtValorDescontoAbatimento", 134.9, 38.1, 47.4, 4.0, 8, false, Align::Right},
    {"txtValorDescontoAbatimentoB", 134.9, 44.5, 47.4, 4.0, 8, false, Align::Right},
    {"txtValorMoraMulta", 134.9, 50.8, 47.4, 4.0, 8, false, Align::Right},
    {"txtValorMoraMultaB", 134.9, 57.1, 47.4, 4.0, 8, false, Align::Right},
    {"txtValorCobrado", 134.9, 63.5, 47.4, 4.0, 8, false, Align::Right},
    {"txtSacadoNome", 2.1, 69.8, 132.8, 4.0, 8, false, Align::Left},
    {"txtSacadoRuaNumeroComplemento", 2.1, 73.8, 132.8, 4.0, 8, false, Align::Left},
    {"txtSacadoCEPBairroCidadeEstado", 2.1, 77.8, 132.8, 4.0, 8, false, Align::Left},
    {"txtSacadoCPFCGC", 139.7, 69.8, 47.9, 6.6, 8, false, Align::Left},
    {"txtCodigoBaixa", 139.7, 77.8, 47.9, 4.0, 8, false, Align::Left},
};

// Adds one part, offset down by top. For example, part 3 has top = 2 × 95 = 190, so
// txtDataVencimento (y 12.2) lands at 202.2 mm. Part 1 adds the cheque notice, and part 3 adds the
// typeable line and the bar picture.
void AddPart(Band& band, int part, double width) {
  const double top = (part - 1) * kPartHeight;
  // Every caption label is 6 pt Arial, with its height forced to 2.9.
  auto label = [&](const std::string& name, double x, double y, const std::string& caption) {
    band.AddLabel(name, x, top + y, caption, Arial(6)).height = 2.9;
  };

  // Head: bank name, bank code framed left and right, title of the part.
  band.AddLabel(In("txtNomeBanco", part), 0.0, top + 4.2, {}, Arial(8, true), Align::Center, 36.0).height = 5.0;
  band.AddLabel(In("txtCodigoBanco", part), 36.0, top + 1.3, {}, Arial(18, true), Align::Center, 22.2).height =
      7.9;
  band.AddVerticalLine(36.0, top + 1.3, top + 9.3);
  band.AddVerticalLine(58.2, top + 1.3, top + 9.3);
  // Only parts 1 and 2 have a fixed title; part 3 has an empty centred label in that spot, filled
  // later with the typeable line.
  if (part == 1)
    band.AddLabel("lblReciboSacado", 59.3, top + 3.7, "Recibo do Sacado", Arial(12), Align::Right, 127.3).height = 5.0;
  else if (part == 2)
    band.AddLabel("lblFichaCaixa", 59.3, top + 3.7, "Ficha de Caixa", Arial(12), Align::Right, 127.3).height = 5.0;
  else
    band.AddLabel("txtLinhaDigitavel3", 59.3, top + 3.7, {}, Arial(12), Align::Center, 127.3).height = 5.0;

  for (const Caixa& c : kLegendas) label(In(c.caption, part), c.x, c.y, c.text);
  // This caption is kept out of kLegendas because its name does not follow In(). Part 1 uses
  // "lblValorMoraMulta", while parts 2 and 3 use "lblMoraMulta2" and "lblMoraMulta3".
  label(part == 1 ? "lblValorMoraMulta" : In("lblMoraMulta", part), 136.5, 47.9, "(+) Mora/Multa");
  label(In("lblAutenticacaoMecanica", part), 136.5, 82.3,
        part == 3 ? "Autenticação mecânica - Ficha de Compensação" : "Autenticação mecânica");

  // Value labels start empty; PrepararBoleto fills them by the same suffixed names.
  for (const Valor& v : kValores)
    band.AddLabel(In(v.name, part), v.x, top + v.y, {}, Arial(v.points, v.bold), v.align, v.width).height =
        v.height;
  // The instructions go in a rich text box large enough for several lines, since PrepararBoleto
  // joins them with newlines.
  band.AddRichText(In("txtInstrucoes", part), 2.1, top + 38.1, 132.8, 27.8, {}, Arial(7));

  if (part == 1) {
    const std::pair<const char*, const char*> cheque[] = {
        {"lblRecebidoComCheque", "Recebimento através do cheque núm.                             do banco"},
        {"lblRecebidoComChequeB", "Esta quitação só terá validade após o pagamento do cheque pelo"},
        {"lblRecebidoComChequeC", "banco sacado."}};
    const double ys[] = {82.0, 84.1, 86.3};
    for (int i = 0; i < 3; ++i)
      band.AddLabel(cheque[i].first, 0.0, top + ys[i], cheque[i].second, Arial(6), Align::Left, 61.6).height = 2.9;
  }
  // The bar picture exists only in the compensation part, so PrepararBoleto sets it once, on
  // "imgCodigoBarras3".
  if (part == 3) band.AddImage("imgCodigoBarras3", 0.0, top + 83.6, 103.0, 13.0, true);

  // Ruling lines.
  for (double y : {9.3, 15.6, 22.0, 28.6, 34.9, 66.7, 81.8}) band.AddLine(0.0, width, top + y);
  for (double y : {41.3, 47.6, 54.0, 60.3}) band.AddLine(135.5, width, top + y);
  band.AddVerticalLine(135.5, top + 9.5, top + 66.6);
  for (double x : {33.1, 60.6, 100.8}) band.AddVerticalLine(x, top + 22.2, top + 34.9);
  band.AddVerticalLine(81.8, top + 22.2, top + 28.5);
  band.AddVerticalLine(47.6, top + 28.8, top + 35.1);
}

// Goes through QString so accented letters in the UTF-8 text are upper-cased as well.
std::string Upper(const std::string& text) { return QString::fromStdString(text).toUpper().toStdString(); }

// The CEP as printed: 8 digits as 99999-999, anything else as kept.
std::string Cep(const std::string& cep) {
  // "12345678" becomes "12345-678"; a seven-character value, or one with a non-digit, is printed
  // unchanged.
  if (cep.size() != 8) return cep;
  for (char c : cep)
    if (c < '0' || c > '9') return cep;
  return cep.substr(0, 5) + "-" + cep.substr(5);
}

std::string Reais(const tq::slips::Currency& value) { return "R$ " + value.Format(); }

}  // namespace

std::unique_ptr<Layout> MakeSlipLayout() {
  auto layout = std::make_unique<Layout>("TBoleto");
  layout->paper = tq::report::Paper::A4();
  layout->margins = {0, 0, 10, 10};
  layout->printIfEmpty = true;
  // The design's band is 297.7 mm, 0.7 mm more than the page; its last
  // element ends at 286 mm, so the page height is all it needs.
  Band& band = layout->AddBand(tq::report::BandKind::Title, 297.0);
  const double width = layout->BandWidth();
  for (int part = 1; part <= 3; ++part) AddPart(band, part, width);
  // The dotted lines between the parts.
  for (const auto& [name, y] : {std::pair<const char*, double>{"QRShape1", 95.3}, {"QRShape2", 190.2}}) {
    tq::report::Element& line = band.AddLine(0.0, width, y);
    line.name = name;
    line.dotted = true;
  }
  return layout;
}

// A zero amount leaves out its line, and an empty date leaves out only its date clause. Abatement
// is the exception: with no date of its own, it uses the due date, so "Conceder abatimento de R$ …
// para pagamento até" always ends with a date.
std::vector<std::string> LinhasDeInstrucao(const TqbTitulo& t) {
  std::vector<std::string> lines;
  auto date = [](tq::slips::TDateTime d) { return d.Format("dd/mm/yyyy"); };
  if (!t.DataProtesto.IsEmpty()) lines.push_back("Protestar em " + date(t.DataProtesto));
  if (!t.ValorOutrasDespesas.IsZero()) lines.push_back("Despesas Bancárias " + Reais(t.ValorOutrasDespesas));
  if (!t.ValorAbatimento.IsZero())
    lines.push_back("Conceder abatimento de " + Reais(t.ValorAbatimento) + " para pagamento até " +
                    date(t.DataAbatimento.IsEmpty() ? t.DataVencimento : t.DataAbatimento));
  if (!t.ValorDesconto.IsZero()) {
    std::string line = "Conceder desconto de " + Reais(t.ValorDesconto) + " por dia de antecipação";
    if (!t.DataDesconto.IsEmpty()) line += " para pagamento até " + date(t.DataDesconto);
    lines.push_back(line);
  }
  if (!t.ValorMoraJuros.IsZero()) {
    std::string line = "Cobrar juros de " + Reais(t.ValorMoraJuros) + " por dia de atraso";
    if (!t.DataMoraJuros.IsEmpty()) line += " para pagamento a partir de " + date(t.DataMoraJuros);
    lines.push_back(line);
  }
  // The slip's own free lines always come last, after the computed ones.
  lines.insert(lines.end(), t.Instrucoes.begin(), t.Instrucoes.end());
  return lines;
}

// Colour index 0 is white and 1 is black, so each black element of the bar image becomes a set
// bit, one pixel per element.
QImage ImagemDasBarras(const tq::slips::TqbCobCodBar& codigo) {
  const tq::slips::BarImage bars = codigo.GetImagem();
  QImage image(bars.Width, bars.Height, QImage::Format_Mono);
  image.setColor(0, qRgb(255, 255, 255));
  image.setColor(1, qRgb(0, 0, 0));
  for (int y = 0; y < bars.Height; ++y)
    for (int x = 0; x < bars.Width; ++x) image.setPixel(x, y, bars.Black(x, y) ? 1 : 0);
  return image;
}

BoletoPreparado PrepararBoleto(const TqbTitulo& t, Layout& layout, const OpcoesImpressao& opcoes) {
  // Everything that may fail first, so that a failure fills nothing.
  const tq::slips::TqbTextosBoleto textos = t.GetTextosBoleto();
  const tq::slips::TqbBanco& banco = t.Cedente.ContaBancaria.Banco;
  const std::string nomeBanco = banco.Nome();
  const tq::slips::TqbCobCodBar codigo = t.GerarCodigoBarra();
  BoletoPreparado out;
  out.codigoBarra = codigo.CodigoBarra;
  out.linhaDigitavel = codigo.GetLinhaDigitavel();
  out.nossoNumero = textos.NossoNumero;
  const QImage barras = ImagemDasBarras(codigo);

  layout.title = "Cobrança - " + nomeBanco + " - Sacado: " + t.Sacado.Nome;
  std::string instrucoes;
  // Joins the lines with a newline only between them; for example, two lines "A" and "B" give
  // "A\nB", and no lines give an empty string.
  for (const std::string& line : LinhasDeInstrucao(t)) instrucoes += (instrucoes.empty() ? "" : "\n") + line;
  const tq::slips::TqbEndereco& e = t.Sacado.Endereco;
  // An aceite given in the options wins. Otherwise it is "S" when the slip's AceiteDocumento is
  // adSim, and "N" for any other value.
  const std::string aceite = !opcoes.aceite.empty() ? opcoes.aceite : t.AceiteDocumento == tq::slips::adSim ? "S" : "N";
  // An empty value still clears its control, so the bank-use, quantity, currency value and all
  // right-hand amount boxes print blank. The settlement code field repeats the nosso número.
  const std::pair<const char*, std::string> values[] = {
      {"txtNomeBanco", nomeBanco},
      {"txtCodigoBanco", banco.Codigo() + "-" + banco.Digito()},
      {"txtLocalPagamento", Upper(t.LocalPagamento)},
      {"txtDataVencimento", t.DataVencimento.Format("dd/mm/yyyy")},
      {"txtNomeCedente", Upper(t.Cedente.Nome)},
      {"txtAgenciaCodigoCedente", textos.AgenciaCodigoCedente},
      {"txtDataDocumento", t.DataDocumento.Format("dd/mm/yyyy")},
      {"txtNumeroDocumento", t.NumeroDocumento},
      {"txtEspecieDocumento", textos.Especie},
      {"txtAceite", aceite},
      {"txtDataProcessamento", t.DataProcessamento.Format("dd/mm/yyyy")},
      {"txtNossoNumero", textos.NossoNumero},
      {"txtUsoBanco", {}},
      {"txtCarteira", textos.Carteira},
      {"txtEspecieMoeda", opcoes.especie},
      {"txtQuantidadeMoeda", {}},
      {"txtValorMoeda", {}},
      {"txtValorDocumento", t.ValorDocumento.Format()},
      {"txtInstrucoes", instrucoes},
      {"txtValorDescontoAbatimento", {}},
      {"txtValorDescontoAbatimentoB", {}},
      {"txtValorMoraMulta", {}},
      {"txtValorMoraMultaB", {}},
      {"txtValorCobrado", {}},
      {"txtSacadoNome", Upper(t.Sacado.Nome)},
      {"txtSacadoCPFCGC", t.Sacado.NumeroCPFCGC},
      {"txtSacadoRuaNumeroComplemento", Upper(e.Rua + ", " + e.Numero + "   " + e.Complemento)},
      {"txtSacadoCEPBairroCidadeEstado",
       Upper(Cep(e.CEP()) + "    " + e.Bairro + "    " + e.Cidade + "    " + e.Estado())},
      {"txtCodigoBaixa", textos.NossoNumero},
  };
  // Each name gets its part suffix; for example, txtNossoNumero is set as "txtNossoNumero",
  // "txtNossoNumero2" and "txtNossoNumero3".
  for (int part = 1; part <= 3; ++part)
    for (const auto& [name, value] : values) layout.SetCaption(In(name, part), value);
  // Part 3 only, matching the controls that AddPart creates just for that part.
  layout.SetCaption("txtLinhaDigitavel3", out.linhaDigitavel);
  layout.SetPicture("imgCodigoBarras3", barras);
  return out;
}

// An exception from PrepararBoleto propagates before any preview is shown. An empty callback
// always leads to the preview. The layout is destroyed on return, whichever path is taken.
BoletoPreparado Visualizar(const TqbTitulo& titulo, const OpcoesImpressao& opcoes,
                           const std::function<bool(const BoletoPreparado&)>& beforePreview) {
  const std::unique_ptr<Layout> layout = MakeSlipLayout();
  const BoletoPreparado out = PrepararBoleto(titulo, *layout, opcoes);
  if (beforePreview && !beforePreview(out)) return out;
  tq::output::preview::ShowLayoutPreview(*layout);
  return out;
}

}  // namespace tq::slips_ui

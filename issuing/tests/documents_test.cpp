// The service order and the client receipt on every output, asked for from
// their windows through the output choice dialogs: the preview's page model
// (one and two copies, with and without the bar code), the page rendered to
// PDF and read back with pdftotext, the bar code of each copy decoded by
// zbarimg from a 300 dpi rendering, the HTML files parsed by xmllint, and the
// text files against golden files derived by hand from the line lists.
#include <QCheckBox>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "core/form_registry.h"
#include "core/parameters.h"
#include "forms/output_choice_dialog.h"
#include "forms/record_edit_form.h"
#include "issuing/document_layouts.h"
#include "issuing/tests/issuing_fixture.h"
#include "output/preview/preview_filler.h"
#include "output/tests/output_testing.h"
#include "output/text/text_output.h"
#include "platform/data/table.h"
#include "platform/report/render.h"
#include "platform/system/cp1252.h"
#include "platform/system/paths.h"
#include "platform/ui/edits.h"
#include "platform/ui/radio_group.h"
#include "testing/page_checks.h"

namespace tq::issuing {
namespace {

namespace fs = std::filesystem;
using tq::forms::OutputChoiceDialog;
using tq::output::testing::Generated;
using tq::output::testing::ReadBytes;
using tq::output::testing::RunCommand;
using tq::report::PageModel;

enum Item { kPreview = 0, kPort = 1, kHtml = 2, kFile = 3 };

constexpr char kObservation[] = "ENTREGAR NA PORTARIA\nFALAR COM ANA";
constexpr char kOrderText[] = "AUTORIZO A EXECUCAO DOS SERVICOS DESCRITOS NESTA ORDEM.";
constexpr char kNotice[] = "NAO TRANSPORTAMOS VALORES EM ESPECIE";

std::string Golden(const std::string& name) {
  return ReadBytes(fs::path(TQ_SOURCE_DIR) / "issuing/tests/golden" / name);
}

// Sets one field of the row of `key` in a table of the data folder.
void StoreField(const char* table, const char* order, const std::string& key, const char* field,
                const std::string& value) {
  tq::data::Table t("Tramelquin2007", table);
  t.SetIndexFieldNames(order);
  t.Open();
  ASSERT_TRUE(t.FindKey({key})) << table << " " << key;
  t.Edit();
  t.FieldByName(field).SetAsString(value);
  t.Post();
  t.Close();
}

void SetParameters(const std::string& transport, const std::string& text) {
  tq::data::Table t("Tramelquin2007", "tbsenha.db");
  tq::core::WriteFirstRow(t, "Ref", [&](tq::data::Table& row) {
    row.FieldByName("TRANSPORTE").SetAsString(transport);
    row.FieldByName("TEXTO").SetAsString(text);
  });
}

// The text of the first item of `element` on page `page`, and its place.
const tq::report::TextItem* Item0(const PageModel& m, const std::string& element, int page = 0) {
  const auto items = m.Texts(page, element);
  return items.empty() ? nullptr : items[0];
}

bool HasImage(const PageModel& m, const std::string& element) {
  for (const auto& item : m.pages.at(0).items)
    if (const auto* im = std::get_if<tq::report::ImageItem>(&item); im && im->element == element) return true;
  return false;
}

std::string RichText(const PageModel& m, const std::string& element) {
  for (const auto& item : m.pages.at(0).items)
    if (const auto* r = std::get_if<tq::report::RichTextItem>(&item); r && r->element == element) return r->text;
  return "<none>";
}

// Lines of a command's output, without empty ones and trailing blanks.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::string line;
  auto push = [&] {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    if (!line.empty()) out.push_back(line);
    line.clear();
  };
  for (const char c : text) {
    if (c == '\n')
      push();
    else
      line += c;
  }
  push();
  return out;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
  return n;
}

class DocumentsTest : public IssuingTest {
 public:
  void SetUp() override {
    IssuingTest::SetUp();
    tq::testing::SeedReceipts();
    SetParameters(kNotice, kOrderText);
    StoreField("tbmotociclista", "COD", "000001", "TELEFONE1", "99876-5432");
    StoreField("tbordem", "COMANDA", "0000000001", "OBSERVACAO", kObservation);
    dir = folder->folder().root() / "saida";
    fs::create_directories(dir);
    // The real output choice dialogs in place of the stand-ins.
    orderDialog = std::make_unique<OutputChoiceDialog>("21_0");
    receiptDialogReal = std::make_unique<OutputChoiceDialog>("23_0");
    tq::core::SetForm("TTramelquin0021_5", orderDialog.get());
    tq::core::SetForm("TTramelquin0023_4", receiptDialogReal.get());
    tq::output::preview::SetPreviewHook([this](const PageModel& m) { pages.push_back(m); });
    ShowOrderWindow();
    PickOrder("0000000001");
    order->Rbtel->setChecked(true);
    order->Edobs->setPlainText(QString::fromUtf8(kObservation));
  }
  void TearDown() override {
    tq::output::preview::SetPreviewHook({});
    tq::core::SetForm("TTramelquin0021_5", outputDialog);
    tq::core::SetForm("TTramelquin0023_4", receiptDialog);
    orderDialog.reset();
    receiptDialogReal.reset();
    IssuingTest::TearDown();
  }

  // Imprimir in a dialog: the output item, the copies, the bar code and the
  // path typed for the file items.
  void Print(OutputChoiceDialog& d, Item item, int copies, bool barcode = false, const std::string& name = {}) {
    d.ShowForm();
    d.Btn_Limpar->click();  // the default path of the number on view
    d.Edtip->SetItemIndex(item);
    if (!name.empty()) d.Edcam->setText(QString::fromStdString((dir / name).string()));
    d.Ed1->setChecked(copies == 1);
    d.Ed2->setChecked(copies == 2);
    if (d.Ed_Bar) d.Ed_Bar->setChecked(barcode);
    d.Btn_Imprimir->click();
  }
  void PrintOrder(Item item, int copies, bool barcode = false, const std::string& name = {}) {
    Print(*orderDialog, item, copies, barcode, name);
  }
  void PrintReceipt(Item item, int copies, const std::string& name = {}) {
    Print(*receiptDialogReal, item, copies, false, name);
  }
  // The receipt window showing a stored receipt.
  void ShowReceipt(const char* number) {
    receipt->ShowForm();
    receipt->Btn_Consultar->click();
    receiptLookup->SearchEdit()->setText(QString::fromLatin1(number));
    receiptLookup->Btn_Retornar->click();
  }

  // The page as PDF at `name`.pdf; its text (pdftotext -layout).
  std::string PdfText(const PageModel& m, const std::string& name) {
    const fs::path pdf = dir / (name + ".pdf");
    tq::report::RenderToPdf(m, pdf.string());
    return RunCommand("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
  }
  // The bar codes zbarimg reads in an area of the PDF page rendered at
  // 300 dpi (mm from the paper's top-left corner), one line a code.
  std::vector<std::string> Decode(const std::string& name, double x, double y, double w, double h) {
    const double k = 300 / 25.4;
    const fs::path png = dir / (name + "-area");
    RunCommand("pdftoppm -r 300 -gray -png -singlefile -x " + std::to_string(int(x * k)) + " -y " +
               std::to_string(int(y * k)) + " -W " + std::to_string(int(w * k)) + " -H " +
               std::to_string(int(h * k)) + " '" + (dir / (name + ".pdf")).string() + "' '" + png.string() + "'");
    return Lines(RunCommand("zbarimg --raw -q -Sdisable -Si25.enable '" + png.string() + ".png' 2>/dev/null"));
  }
  // The text nodes xmllint finds in an HTML file, one a line: it prints each
  // node as markup (UTF-8), so its escapes are read back ("&#13;" is the CR
  // of a line end).
  std::vector<std::string> Html(const std::string& file, const std::string& xpath) {
    std::string out = RunCommand("xmllint --html --encode UTF-8 --xpath '" + xpath + "' '" + file + "' 2>/dev/null");
    for (auto [escaped, plain] : {std::pair{"&#13;", ""}, std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"},
                                  std::pair{"&quot;", "\""}, std::pair{"&amp;", "&"}}) {
      const std::string from = escaped, to = plain;
      for (size_t p = out.find(from); p != std::string::npos; p = out.find(from, p + to.size()))
        out.replace(p, from.size(), to);
    }
    return Lines(out);
  }

  fs::path dir;
  std::unique_ptr<OutputChoiceDialog> orderDialog, receiptDialogReal;
  std::vector<PageModel> pages;
};

// ------------------------------------------------------------- order: preview

TEST_F(DocumentsTest, OrderWindowShowsWhatTheDocumentsRead) {
  // The values the golden files were derived from.
  EXPECT_EQ(order->Edcomanda->text(), "0000000001");
  EXPECT_EQ(order->Edend->text(), "AV PAULISTA, 1000");
  EXPECT_EQ(order->Edfone1->text(), "3222-1111");
  EXPECT_EQ(order->Edhora1->text(), "  :  ");
  EXPECT_EQ(order->Edhora2->text(), "08:00");
  EXPECT_EQ(order->Edano->text(), "    /    ");
  EXPECT_EQ(order->Edplac->text(), "   -    ");
  EXPECT_EQ(order->Edatend->text(), "MARIA");
  EXPECT_EQ(order->Cbpag->currentText(), QString::fromUtf8("À VISTA"));
}

// Where the labels of each copy stand on the paper (mm), and what they say.
struct Placed {
  const char* element;
  double x, y;
  const char* text;
};

void ExpectPlaced(const PageModel& m, const std::vector<Placed>& placed) {
  for (const Placed& p : placed) {
    const tq::report::TextItem* t = Item0(m, p.element);
    ASSERT_NE(t, nullptr) << p.element;
    EXPECT_EQ(t->text, p.text) << p.element;
    EXPECT_NEAR(t->x, p.x, 1e-9) << p.element;
    EXPECT_NEAR(t->y, p.y, 1e-9) << p.element;
  }
}

TEST_F(DocumentsTest, OrderPreviewInOneAndTwoCopies) {
  const char* phones = "Telefones : (11) 3222-1111 /         ";
  // Two copies on Legal paper, margins 8 mm at the top and the left; the
  // lower copy 149.3 mm below the upper one.
  const std::vector<Placed> two = {
      {"QRLComanda1", 8 + 191.5, 8 + 29.4, "Ordem de Serviço Nº. : 0000000001"},
      {"QRLCliente1", 8, 8 + 34.1, "Cliente : 000001 - ALFA COMERCIO LTDA"},
      {"QRLEnd1", 8, 8 + 38.4, "Endereço : AV PAULISTA, 1000"},
      {"QRLData1", 8 + 165.6, 8 + 38.4, "Data : 31/01/2026"},
      {"QRLBairro1", 8, 8 + 42.9, "Bairro : BELA VISTA"},
      {"QRLCid1", 8 + 74.6, 8 + 42.9, "Cidade : SAO PAULO"},
      {"QRLUf1", 8 + 151.1, 8 + 42.9, "UF : SP"},
      {"QRLCep1", 8 + 166.4, 8 + 42.9, "CEP : 01310-100"},
      {"QRLSolicit1", 8, 8 + 47.1, "Solicitante : JOSE"},
      {"QRLFoneC1", 8 + 131.8, 8 + 47.1, phones},
      {"QRLHora1_1", 8, 8 + 51.3, "Hora Saída :"},
      {"QRLHora1_2", 8 + 36.8, 8 + 51.3, "Hora Inicial : 08:00"},
      {"QRLHora1_3", 8 + 73.6, 8 + 51.3, "Hora Final :10:00"},
      {"QRLHora1_4", 8 + 109.0, 8 + 51.3, "Total de Horas : 02:00"},
      {"QRLForm1", 8 + 150.8, 8 + 51.3, "Forma Pagam. : À VISTA"},
      {"QRLMotoboy1", 8, 8 + 55.6, "Motoboy : 000001 - ANA MOTOBOY"},
      {"QRLPlac1", 8 + 155.8, 8 + 55.6, "Placa : "},
      {"QRLMar1", 8, 8 + 59.8, "Marca : "},
      {"QRLMod1", 8 + 55.3, 8 + 59.8, "Modelo : "},
      {"QRLAno1", 8 + 112.4, 8 + 59.8, "Ano : "},
      {"QRLFone1", 8 + 140.5, 8 + 59.8, "Telefone do Motoboy : 99876-5432"},
      {"QRL1", 8, 8 + 113.0, kNotice},
      {"QRLAtend1", 8 + 190.7, 8 + 129.6, "MARIA"},
      {"QRLVia1", 8 + 175.2, 8 + 132.6, "1ª via cliente"},
      {"QRLFan", 8 + 35, 8 + 0.5, "TRAMELQUIN"},
      {"QRLFone", 8 + 35, 8 + 13.2, "01310-100 - Telefone : (11) - 3333-4444 / "},
      {"QRLComanda2", 8 + 191.5, 8 + 29.4 + 149.3, "Ordem de Serviço Nº. : 0000000001"},
      {"QRLData2", 8 + 191.5, 8 + 38.4 + 149.3, "Data : 31/01/2026"},
      {"QRLHora2_3", 8 + 73.6, 8 + 51.3 + 149.3, "Hora Final :10:00"},
      {"QRLFone2", 8 + 140.5, 8 + 59.8 + 149.3, "Telefone do Motoboy : 99876-5432"},
      {"QRL2", 8, 8 + 113.0 + 149.3, kNotice},
      {"QRLAtend2", 8 + 190.7, 8 + 129.6 + 149.3, "MARIA"},
      {"QRLVia2", 8 + 169.3, 8 + 132.6 + 149.3, "2ª via fornecedor"},
      {"QRLFan1", 8 + 35, 8 + 0.5 + 149.3, "TRAMELQUIN"},
      {"QRLSite1", 8 + 35, 8 + 17.5 + 149.3, "Site : www.tramelquin.com.br - e-mail : contato@tramelquin.com.br"}};
  // One copy on Letter paper, 5 mm at the top.
  const std::vector<Placed> one = {{"QRLComanda1", 8, 5 + 23.8, "Ordem de Serviço Nº. : 0000000001"},
                                   {"QRLCliente1", 8, 5 + 29.1, "Cliente : 000001 - ALFA COMERCIO LTDA"},
                                   {"QRLBairro1", 8, 5 + 37.8, "Bairro : BELA VISTA"},
                                   {"QRLHora1_2", 8 + 36.8, 5 + 46.3, "Hora Inicial : 08:00"},
                                   {"QRLMotoboy1", 8, 5 + 50.5, "Motoboy : 000001 - ANA MOTOBOY"},
                                   {"QRLMar1", 8, 5 + 54.8, "Marca : "},
                                   {"QRL1", 8, 5 + 102.4, kNotice},
                                   {"QRLAtend1", 8 + 180.4, 5 + 118.5, "MARIA"},
                                   {"QRLVia1", 8 + 152.7, 5 + 60.1, "1º via cliente / 2º via fornecedor"}};
  struct Case {
    int copies;
    double paperHeight;
    const std::vector<Placed>* placed;
  };
  for (const Case& c : {Case{2, 355.6, &two}, Case{1, 279.4, &one}}) {
    pages.clear();
    PrintOrder(kPreview, c.copies);
    ASSERT_EQ(pages.size(), 1u);
    const PageModel& m = pages[0];
    EXPECT_EQ(m.pages.size(), 1u);
    EXPECT_DOUBLE_EQ(m.paperHeight, c.paperHeight);
    EXPECT_EQ(m.title, "Ordem de serviço");
    ExpectPlaced(m, *c.placed);
    // The observation stored with this order and the parameters' order text.
    EXPECT_EQ(RichText(m, "QRLObs1"), kObservation);
    EXPECT_EQ(RichText(m, "QRDBRichText1"), kOrderText);
    EXPECT_EQ(RichText(m, "QRLObs2"), c.copies == 2 ? kObservation : "<none>");
    EXPECT_FALSE(orderDialog->isVisible());
    EXPECT_TRUE(order->isVisible());
  }
}

TEST_F(DocumentsTest, OrderPreviewEmptiesWhatItCannotFindByItsExactKey) {
  // A driver code no driver has: no other driver's phone.
  StoreField("tbordem", "COMANDA", "0000000001", "CODMOT", "000009");
  StoreField("tbordem", "COMANDA", "0000000001", "OBSERVACAO", "");
  PickOrder("0000000001");
  SetParameters("nao transportamos valores", "");
  PrintOrder(kPreview, 2);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(Item0(pages[0], "QRLFone1")->text, "");
  EXPECT_EQ(Item0(pages[0], "QRLFone2")->text, "");
  EXPECT_EQ(Item0(pages[0], "QRLFoneC1")->text, "");
  EXPECT_EQ(Item0(pages[0], "QRL1")->text, "") << "the notice only in its own letters";
  EXPECT_EQ(RichText(pages[0], "QRLObs1"), "");
  EXPECT_EQ(RichText(pages[0], "QRDBRichText2"), "");
  // A driver without a phone of record: nine blanks.
  StoreField("tbmotociclista", "COD", "000002", "TELEFONE1", "    -");
  StoreField("tbordem", "COMANDA", "0000000001", "CODMOT", "000002");
  PickOrder("0000000001");
  PrintOrder(kPreview, 1);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(Item0(pages[1], "QRLFone1")->text, "Telefone do Motoboy :          ");
  // The order on view deleted at another station: nothing prints.
  {
    tq::data::Table t("Tramelquin2007", "tbordem");
    t.SetIndexFieldNames("COMANDA");
    t.Open();
    ASSERT_TRUE(t.FindKey({"0000000001"}));
    t.Delete();
    t.SaveAndFlush();
    t.Close();
  }
  TakeBoxes();
  PrintOrder(kPreview, 1);
  EXPECT_EQ(pages.size(), 2u);
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(tq::forms::kMsgRecordGoneNotPrinted)});
  EXPECT_TRUE(orderDialog->isVisible());
}

// The bar code of each copy read back from the PDF page at 300 dpi; printed
// without the bar code, the images hold none (not the previous order's).
TEST_F(DocumentsTest, OrderBarCodesOnThePrintedPage) {
  PrintOrder(kPreview, 2, true);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(HasImage(pages[0], "QRImage3"));
  EXPECT_TRUE(HasImage(pages[0], "QRImage4"));
  const std::string text = PdfText(pages[0], "os-duas-vias");
  EXPECT_EQ(Count(text, "Ordem de Serviço Nº. : 0000000001"), 2u) << text;
  EXPECT_EQ(Count(text, "SERVIÇO\n"), 2u) << "the title of each copy\n" << text;
  EXPECT_NE(text.find("2ª via fornecedor"), std::string::npos);
  EXPECT_NE(text.find("FALAR COM ANA"), std::string::npos);
  EXPECT_NE(text.find(kOrderText), std::string::npos);
  // Each copy's image with 10 mm of paper around it: upper, then lower.
  for (const double top : {8 + 21.7, 8 + 21.7 + 149.3})
    EXPECT_EQ(Decode("os-duas-vias", 8 + 166.4 - 10, top - 10, 26.5 + 20, 7.4 + 20),
              std::vector<std::string>{"0000000001"})
        << top;

  PrintOrder(kPreview, 1, true);
  EXPECT_TRUE(HasImage(pages[1], "QRImage2"));
  PdfText(pages[1], "os-uma-via");
  EXPECT_EQ(Decode("os-uma-via", 8 + 165.9 - 10, 5 + 21.7 - 10, 26.5 + 20, 7.1 + 20),
            std::vector<std::string>{"0000000001"});

  // Another order, no bar code asked for: nothing drawn, in either layout.
  PickOrder("0000000002");
  for (int copies : {2, 1}) {
    PrintOrder(kPreview, copies, false);
    const PageModel& m = pages.back();
    for (const char* image : {"QRImage2", "QRImage3", "QRImage4"})
      if (copies == 2 && std::string(image) == "QRImage2")
        continue;  // the lower copy's logo
      else
        EXPECT_FALSE(HasImage(m, image)) << copies << " " << image;
    const std::string name = "os-sem-codigo-" + std::to_string(copies);
    EXPECT_NE(PdfText(m, name).find("Ordem de Serviço Nº. : 0000000002"), std::string::npos);
    EXPECT_TRUE(Decode(name, 0, 0, 215.9, copies == 2 ? 355.6 : 279.4).empty()) << copies;
  }
  // And with it again: the new order's number.
  PrintOrder(kPreview, 2, true);
  PdfText(pages.back(), "os-dois");
  EXPECT_EQ(Decode("os-dois", 8 + 166.4 - 10, 8 + 21.7 - 10, 26.5 + 20, 7.4 + 20),
            std::vector<std::string>{"0000000002"});
}

// ---------------------------------------------------------------- order: HTML

TEST_F(DocumentsTest, OrderAsHtml) {
  PrintOrder(kHtml, 2, false, "os-duas");
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{Generated(dir / "os-duas.html")});
  EXPECT_FALSE(orderDialog->isVisible());
  const std::string file = (dir / "os-duas.html").string();
  EXPECT_EQ(Html(file, "string(//title)"), std::vector<std::string>{"Ordem de Serviço"});
  EXPECT_EQ(Html(file, "//h1/text()"), (std::vector<std::string>{"ORDEM DE SERVIÇO", "ORDEM DE SERVIÇO"}));
  EXPECT_EQ(Html(file, "//h3/text()"), (std::vector<std::string>{kNotice, kNotice}));
  EXPECT_EQ(Html(file, "//h4/text()"), (std::vector<std::string>{"OBSERVACOES", "OBSERVACOES"}));
  const std::vector<std::string> divs = {"Ordem de Serviço No.: 0000000001",
                                         "Data : 31/01/2026",
                                         "ASSINATURA E CARIMBO DO CLIENTE",
                                         "1o. via do cliente",
                                         "MARIA",
                                         "Ordem de Serviço No.: 0000000001",
                                         "Data : 31/01/2026",
                                         "ASSINATURA E CARIMBO DO CLIENTE",
                                         "2o. via do fornecedor",
                                         "MARIA"};
  EXPECT_EQ(Html(file, "//div/text()"), divs);
  // The observation keeps its two lines; the order text follows it.
  EXPECT_EQ(Html(file, "//blockquote/text()"),
            (std::vector<std::string>{"ENTREGAR NA PORTARIA", "FALAR COM ANA", kOrderText, "ENTREGAR NA PORTARIA",
                                      "FALAR COM ANA", kOrderText}));
  // The lines of each copy's body, fillers held open by "&nbsp" runs (the
  // stored runs have no semicolon: a strict parser keeps them as text).
  auto runs = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "&nbsp";
    return s;
  };
  const std::vector<std::string> copy = {
      "TRAMELQUIN",
      "RUA DAS FLORES, 100 - CENTRO - SAO PAULO - SP",
      "01310-100 Telefone : (11) 3333-4444 /  Site : www.tramelquin.com.br - e-mail : contato@tramelquin.com.br",
      "Cliente : 000001 - ALFA COMERCIO LTDA",
      "Endereço : AV PAULISTA, 1000 - Bairro : BELA VISTA - Cidade : SAO PAULO - UF : SP - CEP : 01310-100",
      "Solicitante : JOSE - Telefones : 3222-1111 /",
      "Hora Saida :   :  " + runs(10) + " - Hora Inicial : 08:00" + runs(10) + " - Hora Final : 10:00" + runs(10) +
          " - Total de Horas : 02:00" + runs(10) + " - Forma Pag.: À VISTA",
      "Motoboy : 000001 - ANA MOTOBOY - Telefone : 99876-5432",
      "Marca : " + runs(20) + " - Modelo : " + runs(20) + " - Ano :     /     - Placa :    -"};
  std::vector<std::string> body = copy;
  body.insert(body.end(), copy.begin(), copy.end());
  EXPECT_EQ(Html(file, "//body/text()"), body);
  // Bytes: Windows-1252, CR LF, "</body>" and "</html>" once at the end.
  const std::string raw = ReadBytes(file);
  EXPECT_EQ(raw.substr(0, 8), "<html>\r\n");
  EXPECT_NE(raw.find(tq::sys::Utf8ToCp1252("<h1 align=\"center\">ORDEM DE SERVIÇO</h1>\r\n")), std::string::npos);
  EXPECT_NE(raw.find("<blockquote>ENTREGAR NA PORTARIA\r\nFALAR COM ANA</blockquote>\r\n"), std::string::npos);
  EXPECT_EQ(Count(raw, "</body>\r\n</html>\r\n"), 1u);
  EXPECT_EQ(raw.substr(raw.size() - 36), "<hr size=3></hr>\r\n</body>\r\n</html>\r\n");

  // One copy: the combined copy label; empty fields held open; an empty
  // observation and order text as blank lines; no notice.
  SetParameters("", "");
  StoreField("tbordem", "COMANDA", "0000000001", "OBSERVACAO", "");
  StoreField("tbordem", "COMANDA", "0000000001", "SOLICITANTE", "");
  StoreField("tbordem", "COMANDA", "0000000001", "CLIENTE", "A & B <LTDA>");
  StoreField("tbclientes", "CODCLI", "000001", "ENDERECO1", "");
  StoreField("tbclientes", "CODCLI", "000001", "UF1", "");
  PickOrder("0000000001");
  order->Rbtel->setChecked(false);
  PrintOrder(kHtml, 1, false, "os-uma");
  const std::string one = (dir / "os-uma.html").string();
  EXPECT_EQ(Html(one, "//div/text()")[3], "1o. via do cliente / 2o. via fornecedor");
  EXPECT_TRUE(Html(one, "//h3/text()").empty());
  EXPECT_TRUE(Html(one, "//blockquote/text()").empty());
  const std::vector<std::string> lines = Html(one, "//body/text()");
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[3], "Cliente : 000001 - A & B <LTDA>") << "escaped in the file, the same text read back";
  EXPECT_EQ(lines[4], "Endereço : " + runs(40) + " - Bairro : BELA VISTA - Cidade : SAO PAULO - UF : " + runs(5) +
                          " - CEP : 01310-100");
  EXPECT_EQ(lines[5], "Solicitante :");
  const std::string oneRaw = ReadBytes(one);
  EXPECT_NE(oneRaw.find("<h4 align=\"left\">OBSERVACOES</h4>\r\n <br>\r\n <br>\r\n <br>\r\n <br>\r\n <br>\r\n <br>\r\n"
                        "<hr Width=40% Align=Right Noshade>\r\n"),
            std::string::npos);
  EXPECT_NE(oneRaw.find("ASSINATURA E CARIMBO DO CLIENTE</div><br>\r\n <br>\r\n <br>\r\n <br>\r\n <br>\r\n"
                        "<div align=\"right\">1o. via do cliente / 2o. via fornecedor</div><br>\r\n"),
            std::string::npos);
  EXPECT_NE(oneRaw.find("Cliente : 000001 - A &amp; B &lt;LTDA&gt; <br>"), std::string::npos);
}

// ---------------------------------------------------------------- order: text

TEST_F(DocumentsTest, OrderAsTextAgainstHandDerivedFiles) {
  PrintOrder(kFile, 2, true, "os");
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{Generated(dir / "os.txt")});
  EXPECT_EQ(ReadBytes(dir / "os.txt"), Golden("order_two_copies.txt"));
  // The same order to the printer port: the same bytes, no message.
  PrintOrder(kPort, 2);
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(ReadBytes(tq::sys::ResolvePort("LPT1")), Golden("order_two_copies.txt"));
  // One copy: district line without phones, nothing observed, no notice, no
  // order text, a driver code no driver has.
  SetParameters("Nao transportamos valores em especie", "");
  StoreField("tbordem", "COMANDA", "0000000001", "OBSERVACAO", "");
  StoreField("tbordem", "COMANDA", "0000000001", "CODMOT", "000009");
  StoreField("tbordem", "COMANDA", "0000000001", "MOTOBOY", "MOTORISTA AVULSO");
  PickOrder("0000000001");
  order->Rbtel->setChecked(false);
  PrintOrder(kFile, 1, false, "os1");
  EXPECT_EQ(ReadBytes(dir / "os1.txt"), Golden("order_one_copy.txt"));
  TakeBoxes();
  EXPECT_FALSE(orderDialog->isVisible());
  EXPECT_TRUE(order->isVisible());
  EXPECT_FALSE(data->TBMotociclista.Active());
  EXPECT_FALSE(data->TBSenha.Active());
  // Neither copy choice: nothing written.
  orderDialog->ShowForm();
  orderDialog->Edtip->SetItemIndex(kFile);
  orderDialog->Edcam->setText(QString::fromStdString((dir / "nada").string()));
  orderDialog->Ed1->setChecked(false);
  orderDialog->Ed2->setChecked(false);
  orderDialog->Btn_Imprimir->click();
  EXPECT_EQ(TakeBoxes(),
            std::vector<QString>{QString::fromUtf8("Informe qual o tipo de impressão que deseja imprimir.")});
  EXPECT_FALSE(fs::exists(dir / "nada.txt"));
}

// ------------------------------------------------------------------- receipt

TEST_F(DocumentsTest, ReceiptPreviewInOneAndTwoCopies) {
  ShowReceipt("0000000001");
  ASSERT_EQ(receipt->Edcliente->text(), "ALFA COMERCIO LTDA");
  const std::vector<Placed> upper = {
      {"QRLRecibo", 10 + 189.2, 10 + 37.8, "Recibo Nº. : 0000000001"},
      {"QRLCliente", 10, 10 + 44.2, "Recebemos de : ALFA COMERCIO LTDA"},
      {"QRLEndC1", 10, 10 + 49.7, "Endereço : AV PAULISTA, 1000"},
      {"QRLFoneC1", 10 + 150.3, 10 + 49.7, "Telefone : 3222-1111"},
      {"QRLBaiC1", 10, 10 + 55.0, "Bairro : BELA VISTA"},
      {"QRLCidC1", 10 + 85.2, 10 + 55.0, "Cidade : SAO PAULO"},
      {"QRLUfC1", 10 + 171.4, 10 + 55.0, "UF : SP"},
      {"QRLCnpj", 10, 10 + 60.6, "C.N.P.J./C.P.F. : 11.222.333/0001-81"},
      {"QRLInscest", 10 + 85.2, 10 + 60.6, "Inscrição Estadual/R.G. : 110.042.490.114"},
      {"QRLValor", 10, 10 + 66.4, "A quantia de R$ 150,00 - CENTO E CINQUENTA REAIS"},
      {"QRLRef", 10, 10 + 72.0, "Referente à ENTREGAS DE JANEIRO"},
      {"QRLLocal", 10, 10 + 77.5, "Local : SAO PAULO"},
      {"QRLData", 10 + 188.4, 10 + 77.5, "Data : 31/01/2026"},
      {"QRLFan", 10 + 40.5, 10 + 4.2, "TRAMELQUIN"}};
  const std::vector<Placed> lower = {
      {"QRLRecibo1", 10 + 189.2, 10 + 37.8 + 108.5, "Recibo Nº. : 0000000001"},
      {"QRLFoneC2", 10 + 152.4, 10 + 49.7 + 108.5, "Telefone : 3222-1111"},
      {"QRLValor1", 10, 10 + 66.4 + 108.5, "A quantia de R$ 150,00 - CENTO E CINQUENTA REAIS"},
      {"QRLData1", 10 + 188.4, 10 + 77.5 + 108.5, "Data : 31/01/2026"},
      {"QRLFan1", 10 + 40.5, 10 + 4.2 + 108.5, "TRAMELQUIN"}};
  PrintReceipt(kPreview, 2);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_DOUBLE_EQ(pages[0].paperHeight, 279.4);
  ExpectPlaced(pages[0], upper);
  ExpectPlaced(pages[0], lower);
  const std::string text = PdfText(pages[0], "recibo");
  EXPECT_EQ(Count(text, "A quantia de R$ 150,00 - CENTO E CINQUENTA REAIS"), 2u) << text;
  EXPECT_EQ(Count(text, "Recibo Nº. : 0000000001"), 2u);
  EXPECT_EQ(Count(text, "ASSINATURA DO RESPONSÁVEL"), 2u);
  EXPECT_FALSE(receiptDialogReal->isVisible());
  EXPECT_TRUE(receipt->isVisible());

  // One copy, on the 140 mm form, of a receipt stored for a code no client
  // has: no other client's address.
  tq::testing::AddRow("tbrecibo", {{"RECIBO", "0000000003"}, {"COD", "000050"}, {"VALOR", "2345,67"},
                                   {"DATA", "10/02/2026"}});
  ShowReceipt("0000000003");
  PrintReceipt(kPreview, 1);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_DOUBLE_EQ(pages[1].paperHeight, 140.0);
  EXPECT_EQ(Item0(pages[1], "QRLEndC1")->text, "Endereço : ");
  EXPECT_EQ(Item0(pages[1], "QRLBaiC1")->text, "Bairro : ");
  EXPECT_EQ(Item0(pages[1], "QRLCidC1")->text, "Cidade : ");
  EXPECT_EQ(Item0(pages[1], "QRLUfC1")->text, "UF : ");
  EXPECT_EQ(Item0(pages[1], "QRLFoneC1")->text, "Telefone : ");
  EXPECT_NEAR(Item0(pages[1], "QRLCliente")->x, 8, 1e-9);
  EXPECT_EQ(Item0(pages[1], "QRLValor")->text,
            "A quantia de R$ 2345,67 - DOIS MIL TREZENTOS E QUARENTA E CINCO REAIS E SESSENTA E SETE CENTAVOS");
  EXPECT_EQ(pages[1].Texts(0, "QRLRecibo1").size(), 0u);
  const std::string one = PdfText(pages[1], "recibo1");
  EXPECT_NE(one.find("SESSENTA E SETE CENTAVOS"), std::string::npos) << one;
}

// The amount and its words print whole on every output, up to the largest
// amount the value edit takes: on the preview in smaller type when they are
// longer than their label (four digits can already be: QUATROCENTOS ...), in
// the text within the form's line. The words are those of the amount stored,
// whatever words were stored with it.
TEST_F(DocumentsTest, ReceiptPrintsTheWholeAmountInWords) {
  const std::pair<const char*, const char*> amounts[] = {
      {"4444,44", "QUATRO MIL QUATROCENTOS E QUARENTA E QUATRO REAIS E QUARENTA E QUATRO CENTAVOS"},
      {"9999999,99",
       "NOVE MILHÕES NOVECENTOS E NOVENTA E NOVE MIL NOVECENTOS E NOVENTA E NOVE REAIS E NOVENTA E NOVE CENTAVOS"},
      // The largest amount the edit takes, and the longest words of its ten digits.
      {"9999999999,00",
       "NOVE BILHÕES NOVECENTOS E NOVENTA E NOVE MILHÕES NOVECENTOS E NOVENTA E NOVE MIL NOVECENTOS E NOVENTA E "
       "NOVE REAIS"},
      {"4474474474,00",
       "QUATRO BILHÕES QUATROCENTOS E SETENTA E QUATRO MILHÕES QUATROCENTOS E SETENTA E QUATRO MIL QUATROCENTOS E "
       "SETENTA E QUATRO REAIS"}};
  for (const auto& [amount, words] : amounts) {
    SCOPED_TRACE(amount);
    StoreField("tbrecibo", "RECIBO", "0000000001", "VALOR", amount);
    ShowReceipt("0000000001");
    ASSERT_EQ(receipt->Edextenso->text(), "CENTO E CINQUENTA REAIS");
    const std::string line = std::string("A quantia de R$ ") + amount + " - " + words;
    pages.clear();
    PrintReceipt(kPreview, 2);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(tq::testing::PrintFaults(pages[0]), std::vector<std::string>{});
    const std::string text = PdfText(pages[0], "recibo-extenso");
    EXPECT_EQ(Count(text, line), 2u) << text;
    PrintReceipt(kFile, 2, "recibo-extenso");
    TakeBoxes();
    // A line that goes on starts again after SI: its lines joined by a blank
    // read as one.
    const std::string written = tq::sys::Cp1252ToUtf8(ReadBytes(dir / "recibo-extenso.txt"));
    EXPECT_EQ(Count(std::regex_replace(written, std::regex("\r\n\x0f"), " "), line), 2u) << written;
    for (const std::string& l : Lines(written))
      EXPECT_LE(tq::output::text::PrintedColumns(tq::output::testing::PrinterCodesMarked(l)), 160) << l;
    PrintReceipt(kHtml, 2);
    TakeBoxes();
    const std::vector<std::string> body = Html(
        tq::sys::ResolvePath("C:\\Tramelquin2007\\Relatorios\\Recibo0000000001.html").string(), "//body/text()");
    EXPECT_EQ(std::count(body.begin(), body.end(), std::string("A quantia de ") + amount + " - " + words), 2);
  }
}

TEST_F(DocumentsTest, ReceiptAsHtml) {
  ShowReceipt("0000000001");
  PrintReceipt(kHtml, 2);
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{Generated(tq::sys::ResolvePath(
                             "C:\\Tramelquin2007\\Relatorios\\Recibo0000000001.html"))});
  // The receipt's HTML goes to the default path, which the item leaves shut.
  EXPECT_FALSE(receiptDialogReal->Edcam->isEnabled());
  const std::string file = tq::sys::ResolvePath("C:\\Tramelquin2007\\Relatorios\\Recibo0000000001.html").string();
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(Html(file, "string(//title)"), std::vector<std::string>{"Recibo"});
  EXPECT_EQ(Html(file, "//div/text()"),
            (std::vector<std::string>{"Recibo No.: 0000000001", "Data : 31/01/2026", "ASSINATURA E CARIMBO DO CLIENTE",
                                      "Recibo No.: 0000000001", "Data : 31/01/2026",
                                      "ASSINATURA E CARIMBO DO CLIENTE"}));
  const std::vector<std::string> copy = {
      "TRAMELQUIN",
      "RUA DAS FLORES, 100 - CENTRO - SAO PAULO - SP",
      "01310-100 Telefone : (11) 3333-4444 /  Site : www.tramelquin.com.br - e-mail : contato@tramelquin.com.br",
      "Recebemos de ALFA COMERCIO LTDA",
      "Endereço : AV PAULISTA, 1000 - Bairro : BELA VISTA - Cidade : SAO PAULO - UF : SP",
      "Telefone : 3222-1111 - C.N.P.J. / C.P.F. : 11.222.333/0001-81 - Inscrição Estadual / R.G. : 110.042.490.114",
      "A quantia de 150,00 - CENTO E CINQUENTA REAIS",
      "Referente à ENTREGAS DE JANEIRO",
      "Local SAO PAULO"};
  std::vector<std::string> body = copy;
  body.insert(body.end(), copy.begin(), copy.end());
  EXPECT_EQ(Html(file, "//body/text()"), body);

  // One copy for a code no client has: the address held open, no other client's.
  tq::testing::AddRow("tbrecibo", {{"RECIBO", "0000000003"}, {"COD", "000050"}, {"CLIENTE", "CLIENTE DE PASSAGEM"},
                                   {"VALOR", "10,00"}, {"DATA", "10/02/2026"}});
  ShowReceipt("0000000003");
  PrintReceipt(kHtml, 1);
  const std::string nb10 = [] {
    std::string s;
    for (int i = 0; i < 10; ++i) s += "&nbsp";
    return s;
  }();
  const std::vector<std::string> lines = Html(
      tq::sys::ResolvePath("C:\\Tramelquin2007\\Relatorios\\Recibo0000000003.html").string(), "//body/text()");
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[4], "Endereço : " + nb10 + nb10 + nb10 + nb10 + " - Bairro : " + nb10 + " - Cidade : " + nb10 +
                          " - UF :");
  EXPECT_EQ(lines[5], "Telefone : " + nb10 + " - C.N.P.J. / C.P.F. : " + nb10 + " - Inscrição Estadual / R.G. :");
}

// The receipt dialog keeps its choice between receipts, but its path always
// names the receipt on view: shown again for another receipt, or brought
// back while still open, it never writes over another receipt's file.
TEST_F(DocumentsTest, EachReceiptGoesToItsOwnFileWhateverTheDialogKept) {
  const auto file = [](const char* number) {
    return tq::sys::ResolvePath(std::string("C:\\Tramelquin2007\\Relatorios\\Recibo") + number + ".html").string();
  };
  ShowReceipt("0000000002");
  PrintReceipt(kHtml, 2);
  ASSERT_TRUE(fs::exists(file("0000000002")));
  const std::string second = ReadBytes(file("0000000002"));
  EXPECT_FALSE(receiptDialogReal->isVisible()) << "the writer closed the dialog";

  ShowReceipt("0000000001");
  receipt->Btn_Imprimir->click();  // the dialog as it was left: HTML chosen
  ASSERT_TRUE(receiptDialogReal->isVisible());
  EXPECT_EQ(receiptDialogReal->Edtip->ItemIndex(), kHtml);
  EXPECT_EQ(receiptDialogReal->Edcam->text(), QString::fromUtf8("C:\\Tramelquin2007\\Relatorios\\Recibo0000000001"));
  receiptDialogReal->Ed2->setChecked(true);
  receiptDialogReal->Btn_Imprimir->click();
  EXPECT_EQ(TakeBoxes(), (std::vector<QString>{Generated(file("0000000002")), Generated(file("0000000001"))}));
  ASSERT_TRUE(fs::exists(file("0000000001")));
  EXPECT_NE(ReadBytes(file("0000000001")).find("Recibo No.: 0000000001"), std::string::npos);
  EXPECT_EQ(ReadBytes(file("0000000002")), second) << "receipt 2's file is left as it was";

  // Left open while another receipt is brought into the window, the dialog
  // follows it when its window's Imprimir brings it back.
  receipt->Btn_Imprimir->click();
  ASSERT_TRUE(receiptDialogReal->isVisible());
  ShowReceipt("0000000002");
  receipt->Btn_Imprimir->click();
  EXPECT_EQ(receiptDialogReal->Edcam->text(), QString::fromUtf8("C:\\Tramelquin2007\\Relatorios\\Recibo0000000002"));
  receiptDialogReal->Close();
}

TEST_F(DocumentsTest, ReceiptAsTextAgainstHandDerivedFiles) {
  ShowReceipt("0000000001");
  PrintReceipt(kPort, 2);
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(ReadBytes(tq::sys::ResolvePort("LPT1")), Golden("receipt_two_copies.txt"));
  tq::testing::AddRow("tbrecibo", {{"RECIBO", "0000000003"}, {"COD", "000050"}, {"CLIENTE", "CLIENTE DE PASSAGEM"},
                                   {"CNPJ", "123.456.789-09"}, {"VALOR", "2345,67"}, {"REFERENTE", "FRETE AVULSO"},
                                   {"LOCAL", "CAMPINAS"}, {"DATA", "10/02/2026"}});
  ShowReceipt("0000000003");
  PrintReceipt(kFile, 1, "recibo");
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{Generated(dir / "recibo.txt")});
  EXPECT_EQ(ReadBytes(dir / "recibo.txt"), Golden("receipt_one_copy_unknown_client.txt"));
  EXPECT_FALSE(data->TBClientes.Active());
  // A receipt being typed prints nothing; printing leaves it as it was.
  receipt->Btn_Novo->click();
  receipt->Edcodcli->setText("000050");
  receipt->Edvalor->setText("2345,67");
  PrintReceipt(kFile, 1, "recibo-novo");
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(tq::forms::kMsgPrintWhileEditing)});
  EXPECT_FALSE(fs::exists(dir / "recibo-novo.txt"));
  EXPECT_TRUE(receipt->Btn_Gravar->isEnabled());
  EXPECT_EQ(receipt->Edvalor->text(), "2345,67");
}

}  // namespace
}  // namespace tq::issuing

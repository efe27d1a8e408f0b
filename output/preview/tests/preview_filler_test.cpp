/*
 * Checks the preview filler in four ways: company-header captions written into a listing layout
 * per document code, a logo bitmap loaded into image items, a filled layout handed to the preview
 * hook and the document finished, and a registered preview run through ImpDeskJet. Each test
 * builds a layout with RecordListingLayout and calls the filler. It then checks captions, pictures
 * or the page models that SetPreviewHook captures instead of opening a window. Tests that set the
 * hook, register documents or swap the global DataModule1 undo that before they end, so later
 * tests start clean.
 */
#include <gtest/gtest.h>

#include "testing/program_tables.h"
#include "output/preview/preview_filler.h"
#include "output/tests/output_testing.h"
#include "platform/data/table.h"
#include "platform/report/layout.h"
#include "core/data_module.h"

namespace {

using namespace tq::output;
using namespace tq::output::preview;
using namespace tq::output::testing;
using tq::report::Band;
using tq::report::BandKind;
using tq::report::Layout;

// A listing layout with the company header block and the logo.
std::unique_ptr<Layout> RecordListingLayout(bool twoSets = false) {
  // A title band 30.2 mm tall with one image and five labels stacked at x 40.4, plus a 5 mm detail
  // band so the layout can be run. With twoSets, a second image and five more labels sit 150 mm
  // lower in the same band.
  auto l = std::make_unique<Layout>("listagem");
  Band& title = l->AddBand(BandKind::Title, 30.2);
  title.AddImage("QRImage1", 0, 2.1, 38.4, 17.2);
  const double ys[] = {0, 4.2, 8.5, 12.7, 16.9};
  const char* names[] = {"QRLFan", "QRLEnd", "QRLBair", "QRLFone", "QRLSite"};
  // Every label starts as "design", so a case that expects "" shows the filler overwrote the
  // caption rather than leaving it.
  for (int k = 0; k < 5; ++k) title.AddLabel(names[k], 40.4, ys[k], "design");
  if (twoSets) {
    title.AddImage("QRImage2", 0, 150, 38.4, 17.2);
    const char* second[] = {"QRLFan1", "QRLEnd3", "QRLBair1", "QRLFone3", "QRLSite1"};
    for (int k = 0; k < 5; ++k) title.AddLabel(second[k], 40.4, 150 + ys[k], "design");
  }
  l->AddBand(BandKind::Detail, 5);
  return l;
}

// Each case gives a document code, a company row and the five captions expected. The codes
// "49_01", "4d_0" and "61_0" get "Telefones" where the others get "Telefone".
TEST(PreviewFiller, CompanyHeaderLabels) {
  struct Case {
    const char* code;
    CompanyRow company;
    std::vector<std::string> captions;
  };
  // An empty razaoSocial blanks all five labels even though the other fields are set; a default
  // CompanyRow does the same.
  CompanyRow noRazao = FullCompany();
  noRazao.razaoSocial = "";
  // Without a second phone the " / " separator is still written, with nothing after it.
  CompanyRow noPhone2 = FullCompany();
  noPhone2.telefone1_2 = "";
  const std::vector<std::string> full = {
      "MOTO EXPRESS", "RUA A, 10", "CENTRO - SÃO PAULO - SP",
      "01000-000 - Telefone : (11) - 1234-5678 / 8765-4321",
      "Site : www.x.com.br - e-mail : a@x.com.br"};
  std::vector<std::string> plural = full;
  plural[3] = "01000-000 - Telefones : (11) - 1234-5678 / 8765-4321";
  std::vector<std::string> noSecond = full;
  noSecond[3] = "01000-000 - Telefone : (11) - 1234-5678 / ";
  const std::vector<std::string> empty(5, "");
  const Case cases[] = {{"11_0", FullCompany(), full},  {"41_0", FullCompany(), full},
                        {"49_01", FullCompany(), plural}, {"4d_0", FullCompany(), plural},
                        {"61_0", FullCompany(), plural},  {"4c_0", FullCompany(), full},
                        {"11_0", noRazao, empty},         {"11_0", CompanyRow{}, empty},
                        {"13_0", noPhone2, noSecond}};
  for (const auto& c : cases) {
    auto l = RecordListingLayout();
    LayoutCompanyHeader(*l, c.company, c.code);
    const char* names[] = {"QRLFan", "QRLEnd", "QRLBair", "QRLFone", "QRLSite"};
    // The code and label name go into the failure message so a failing case can be told apart in
    // the loop.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(l->Caption(names[k]), c.captions[k]) << c.code << " " << names[k];
  }
  // Two-copy layouts fill both sets.
  auto l = RecordListingLayout(true);
  // A default HeaderLabels and a named set are passed together. The named labels get the same text
  // as in the single-set case.
  LayoutCompanyHeader(*l, FullCompany(), "21_0",
                      {HeaderLabels{}, HeaderLabels{"QRLFan1", "QRLEnd3", "QRLBair1", "QRLFone3", "QRLSite1"}});
  EXPECT_EQ(l->Caption("QRLFone3"), full[3]);
  EXPECT_EQ(l->Caption("QRLSite1"), full[4]);
  // Naming labels the layout lacks (QRLEnd1, QRLFone1) raises LayoutError instead of skipping
  // them.
  EXPECT_THROW(LayoutCompanyHeader(*l, FullCompany(), "23_0",
                                   {HeaderLabels{"QRLFan1", "QRLEnd1", "QRLBair1", "QRLFone1", "QRLSite1"}}),
               tq::report::LayoutError);
}

// LoadLogo reads logo.bmp from the data directory on each call. A missing file leaves a null
// picture or keeps one already loaded; a file that is not a bitmap throws.
TEST(PreviewFiller, LogoIsLoadedWhenPresentAndKeptWhenGone) {
  WriterFixture f;
  const auto logo = f.data().dataDir() / "logo.bmp";
  // The directory must exist before QImage::save can write the bitmap there.
  std::filesystem::create_directories(logo.parent_path());
  auto first = RecordListingLayout(true), never = RecordListingLayout();
  LoadLogo(*first, {"QRImage1", "QRImage2"});
  EXPECT_TRUE(first->Get("QRImage1").picture.isNull());  // no file: nothing
  QImage pic(40, 20, QImage::Format_RGB32);
  pic.fill(Qt::blue);
  ASSERT_TRUE(pic.save(QString::fromStdString(logo.string()), "BMP"));
  LoadLogo(*first, {"QRImage1", "QRImage2"});
  EXPECT_EQ(first->Get("QRImage2").picture.size(), QSize(40, 20));
  std::filesystem::remove(logo);
  LoadLogo(*first, {"QRImage1", "QRImage2"});
  // `never` has never held a picture, so a missing file leaves it null.
  LoadLogo(*never);
  EXPECT_EQ(first->Get("QRImage1").picture.size(), QSize(40, 20));  // the old logo stays
  EXPECT_TRUE(never->Get("QRImage1").picture.isNull());
  // A file that is not a bitmap stops the document.
  WriteBytes(logo, "not a bitmap");
  EXPECT_THROW(LoadLogo(*never), std::runtime_error);
}

// ShowLayoutPreview runs the layout once and gives its page model to the hook. FinishPreview's
// side effects are recorded in order in `calls`.
TEST(PreviewFiller, PreviewShowsTheFilledLayoutAndEndsTheDocument) {
  auto l = RecordListingLayout();
  LayoutCompanyHeader(*l, FullCompany(), "41_0");
  std::vector<tq::report::PageModel> shown;
  // The hook captures page models instead of showing a window; it is cleared right after so other
  // tests are not affected.
  SetPreviewHook([&](const tq::report::PageModel& m) { shown.push_back(m); });
  ShowLayoutPreview(*l);
  SetPreviewHook({});
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_EQ(shown[0].Texts(0, "QRLFan").size(), 1u);
  EXPECT_EQ(shown[0].Texts(0, "QRLFan")[0]->text, "MOTO EXPRESS");
  std::vector<std::string> calls;
  OutputChoice choice;
  choice.itemIndex = 0;
  choice.closeDialog = [&] { calls.push_back("Close"); };
  choice.showWindow = [&] { calls.push_back("Show"); };
  // For "41_0" the dataset callback runs first, then the dialog is closed and the window shown.
  // For "11_0" none of these calls happen, so `calls` holds exactly three entries.
  FinishPreview("41_0", choice, [&] { calls.push_back("Datasets"); });
  FinishPreview("11_0", choice);
  EXPECT_EQ(calls, (std::vector<std::string>{"Datasets", "Close", "Show"}));
}

// A listing through ImpDeskJet: company header from the data module, the
// logo, the preview; its dialog stays open. "41_0" closes and shows.
TEST(PreviewFiller, DocumentThroughTheEntryPoint) {
  WriterFixture f;
  tq::testing::DeclareProgramTables();
  tq::core::TDataModule1 dm;
  tq::core::TDataModule1* previous = tq::core::DataModule1;
  // The global data module is swapped for a local one and restored at the end, before any
  // assertion can leave the test early.
  tq::core::DataModule1 = &dm;
  {
    tq::data::Table t("Tramelquin2007", "tbempresa.db");
    t.Open();
    t.Insert();
    t.FieldByName("RAZAOSOCIAL").SetAsString("MOTO EXPRESS ENTREGAS LTDA");
    t.FieldByName("NOMEFAN").SetAsString("MOTO EXPRESS");
    t.Post();
  }
  QImage pic(40, 20, QImage::Format_RGB32);
  pic.fill(Qt::blue);
  std::filesystem::create_directories(f.data().dataDir());
  ASSERT_TRUE(pic.save(QString::fromStdString((f.data().dataDir() / "logo.bmp").string()), "BMP"));
  auto layout = RecordListingLayout();
  tq::report::RowsSource rows({"Cod"}, {{"000001"}, {"000002"}});
  // Two data rows, so the detail band prints "Cod" twice on the first page.
  layout->data = &rows;
  layout->FindBand(BandKind::Detail)->AddDataText("Cod", 0, 0, "Cod");
  for (const char* code : {"11_0", "41_0"})
    RegisterDocument(kPreview, code, [&, code = std::string(code)](const OutputChoice& c) {
      PreviewWithCompanyHeader(*layout, code, c);
    });
  std::vector<tq::report::PageModel> shown;
  SetPreviewHook([&](const tq::report::PageModel& m) { shown.push_back(m); });
  std::vector<std::string> calls;
  OutputChoice choice;
  choice.itemIndex = 0;
  choice.closeDialog = [&] { calls.push_back("Close"); };
  choice.showWindow = [&] { calls.push_back("Show"); };
  ImpDeskJet("11_0", choice);
  EXPECT_TRUE(calls.empty());  // the listing's dialog stays open
  ImpDeskJet("41_0", choice);
  EXPECT_EQ(calls, (std::vector<std::string>{"Close", "Show"}));
  // No page model is added for "4A_01" here, which the final count of two confirms.
  ImpDeskJet("4A_01", choice);
  SetPreviewHook({});
  UnregisterDocument(kPreview, "11_0");
  UnregisterDocument(kPreview, "41_0");
  tq::core::DataModule1 = previous;
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].Texts(0, "QRLFan")[0]->text, "MOTO EXPRESS");
  EXPECT_EQ(shown[0].Texts(0, "Cod").size(), 2u);
  int images = 0;
  // Counts image items on the first page; exactly one, the logo loaded into QRImage1.
  for (const auto& it : shown[0].pages[0].items) images += std::holds_alternative<tq::report::ImageItem>(it);
  EXPECT_EQ(images, 1);
}

TEST(PreviewFiller, CanvasOfAnEmptyImageHasTheImagesSize) {
  Layout l("ordem");
  Band& b = l.AddBand(BandKind::PageHeader, 100);
  b.AddImage("QRImage3", 166.4, 21.7, 26.5, 7.4);
  b.AddImage("QRImage2", 165.9, 21.7, 26.5, 7.1);
  // The expected sizes fit a width of 100 pixels with the height in proportion: 7.4 × 100 / 26.5 ≈
  // 27.9 rounds to 28, and 7.1 gives ≈ 26.8 and 27.
  EXPECT_EQ(ImageCanvas(l, "QRImage3").size(), QSize(100, 28));
  EXPECT_EQ(ImageCanvas(l, "QRImage2").size(), QSize(100, 27));
  // ImageCanvas returns a reference, so a pixel written through it is seen by the next call for
  // the same image.
  QImage& c = ImageCanvas(l, "QRImage3");
  c.setPixel(0, 0, qRgb(0, 0, 0));
  EXPECT_EQ(ImageCanvas(l, "QRImage3").pixel(0, 0), qRgb(0, 0, 0));  // the same picture is kept
}

}  // namespace

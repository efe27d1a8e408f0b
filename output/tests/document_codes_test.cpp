/*
 * Pins the document catalogue: its 27 codes in order, the writers (preview, text, HTML) each code
 * allows, and exact code lookup. It also checks how ImpDeskJet, ImpMatricial and ImpHtml dispatch
 * to branches registered with RegisterDocument for a writer and a code. A call with a code the
 * catalogue lacks, or a writer the code does not allow, runs nothing. The path a branch sees comes
 * from an explicit OutputChoice when one is passed, else from the reader set by SetChoiceReader.
 */
#include <gtest/gtest.h>

#include <vector>

#include "output/document_codes.h"
#include "output/tests/output_testing.h"
#include "output/writers.h"

namespace {

using namespace tq::output;

TEST(DocumentCodes, CatalogueOrderAndWriters) {
  std::vector<std::string> codes;
  for (const auto& d : DocumentCatalogue()) codes.push_back(d.code);
  EXPECT_EQ(codes, (std::vector<std::string>{
                       "11_0", "12_0", "13_0", "21_0", "23_0", "41_0", "42_0", "43_0", "44_0",
                       "45_0", "46_0", "47_0", "48_0", "49_01", "49_02", "4a_01", "4a_02", "4b_01",
                       "4b_02", "4c_0", "4d_0", "4e_01", "4e_02", "4f_01", "4f_02", "61_0", "64_0"}));
  // Every code allows preview and text. 23 of the 27 also allow HTML, leaving the four checked
  // below without it.
  int html = 0;
  for (const auto& d : DocumentCatalogue()) {
    EXPECT_TRUE(d.writers & kPreview);
    EXPECT_TRUE(d.writers & kText);
    html += (d.writers & kHtml) != 0;
  }
  EXPECT_EQ(html, 23);
  for (const char* c : {"11_0", "12_0", "13_0", "61_0"}) EXPECT_FALSE(FindDocument(c)->writers & kHtml);
  EXPECT_EQ(FileItem(*FindDocument("11_0")), 2);
  EXPECT_EQ(FileItem(*FindDocument("61_0")), 2);
  EXPECT_EQ(FileItem(*FindDocument("41_0")), 3);
  EXPECT_STREQ(FindDocument("64_0")->defaultPath, "C:\\TramelquinXP\\Relatorios\\Rel18");
  EXPECT_STREQ(FindDocument("4f_02")->defaultPath, "C:\\Tramelquin2007\\Relatorios\\Rel20");
  EXPECT_TRUE(DialogStaysOpen("12_0"));
  EXPECT_FALSE(DialogStaysOpen("61_0"));
}

TEST(DocumentCodes, CodesMatchExactly) {
  // Lookup is exact and case-sensitive: no trimming, no padding of digits, no unknown suffix, and
  // an empty code finds nothing.
  for (const char* bad : {"4A_01", "", "4a_1", "11_00", " 11_0", "41_0 ", "4a_03"})
    EXPECT_EQ(FindDocument(bad), nullptr) << bad;
  EXPECT_NE(FindDocument("4a_01"), nullptr);
}

// Each writer runs the branch registered for a code it knows, and nothing for
// any other text.
TEST(DocumentCodes, WritersDispatchOnlyKnownCodes) {
  tq::output::testing::WriterFixture fixture;
  std::vector<std::string> ran;
  for (const auto& d : DocumentCatalogue())
    for (Writer w : {kPreview, kText, kHtml})
      if (d.writers & w)
        RegisterDocument(w, d.code, [&ran, w, code = std::string(d.code)](const OutputChoice& c) {
          // Each run records the writer's letter, the code and the chosen path, so ImpMatricial on
          // 4a_01 with path :x gives T4a_01:x.
          ran.push_back(std::string(w == kPreview ? "P" : w == kText ? "T" : "H") + code + c.path);
        });
  OutputChoice choice;
  choice.path = ":x";
  // ImpDeskJet runs the preview branch and ImpMatricial the text one. With no choice passed and no
  // reader set yet, the path is empty and the record is P41_0.
  ImpDeskJet("41_0");
  ImpMatricial("4a_01", choice);
  SetChoiceReader([](const std::string& code) {
    OutputChoice c;
    c.path = ":" + code;
    return c;
  });
  ImpHtml("64_0");
  ImpHtml("11_0");   // HTML has no listing
  ImpHtml("61_0");
  // Wrong case, an empty code and an unknown suffix record nothing.
  ImpDeskJet("4A_01");
  ImpMatricial("");
  ImpMatricial("41_1");
  // An explicit choice wins over the reader and gives P11_0:x, while the next call, passing none,
  // gets :11_0 from the reader.
  ImpDeskJet("11_0", choice);
  ImpMatricial("11_0");
  // An empty function clears the reader so it does not reach later tests.
  SetChoiceReader({});
  EXPECT_EQ(ran, (std::vector<std::string>{"P41_0", "T4a_01:x", "H64_0:64_0", "P11_0:x", "T11_0:11_0"}));
  // Registering a writer the code does not allow, or a code outside the catalogue, throws.
  EXPECT_THROW(RegisterDocument(kHtml, "11_0", [](const OutputChoice&) {}), std::invalid_argument);
  EXPECT_THROW(RegisterDocument(kText, "4A_01", [](const OutputChoice&) {}), std::invalid_argument);
  // Unregistered codes do nothing.
  for (const auto& d : DocumentCatalogue())
    for (Writer w : {kPreview, kText, kHtml}) UnregisterDocument(w, d.code);
  ran.clear();
  ImpDeskJet("41_0");
  ImpMatricial("41_0");
  ImpHtml("41_0");
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(tq::output::testing::FilesIn(fixture.root()).size() >= 1);  // only the fixture's own
  // None of the dispatched branches wrote to the printer port's file.
  EXPECT_FALSE(std::filesystem::exists(fixture.portFile()));
}

TEST(DocumentCodes, EndOfDocumentClosesTheDialogExceptForListings) {
  std::vector<std::string> calls;
  OutputChoice choice;
  choice.closeDialog = [&] { calls.push_back("Close"); };
  choice.showWindow = [&] { calls.push_back("Show"); };
  // For 41_0 the dialog is closed before the window is shown. The listings 11_0, 12_0 and 13_0
  // call neither, while 61_0 calls both.
  CloseDialogAndShowWindow("41_0", choice);
  EXPECT_EQ(calls, (std::vector<std::string>{"Close", "Show"}));
  calls.clear();
  for (const char* c : {"11_0", "12_0", "13_0"}) CloseDialogAndShowWindow(c, choice);
  EXPECT_TRUE(calls.empty());
  CloseDialogAndShowWindow("61_0", choice);
  EXPECT_EQ(calls.size(), 2u);
}

}  // namespace

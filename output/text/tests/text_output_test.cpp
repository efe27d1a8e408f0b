/*
 * Exercises the text-output frame: a TextOutput opened for an OutputChoice, the company header,
 * title and separator lines, RowCounter paging on the printer port, and FinishTextOutput ending
 * the document. TestDocument drives one small document through these calls in the order a real
 * document makes them. The tests compare the bytes that reach the port file or a text file with
 * golden files. They also check the completion message box and the dialog's close and show calls
 * recorded by Ends, including what a failure leaves behind.
 */
#include <gtest/gtest.h>

#include "output/tests/output_testing.h"
#include "output/text/text_output.h"
#include "platform/system/value_formats.h"
#include "platform/ui/message_box.h"

namespace {

using namespace tq::output;
using tq::values::MoneyText;
using namespace tq::output::text;
using namespace tq::output::testing;

// A small document through the frame: company header, title, separator,
// `records` rows paginated with F = 3, N = 4 on the port, separator, end.
void TestDocument(const OutputChoice& choice, const CompanyRow& company, int records,
                  int failAfter = -1) {
  TextOutput out;
  out.Open(choice);
  RowCounter rows(3, 4);
  bool headerDone = false;
  // The header goes out just before the first record, so with zero records no header would be
  // written; every case here passes at least one.
  for (int i = 1; i <= records; ++i) {
    if (!headerDone) {
      TextCompanyHeader(out, company);
      out.Line(TitleLine("T E S T E"));
      out.Line(SeparatorLine());
      headerDone = true;
    }
    // Thrown before record `failAfter` is written, halfway through the output, so the tests can
    // check that the target file and the dialog are left as they were.
    if (i == failAfter) throw std::runtime_error("'x' não é um valor numérico válido.");
    out.Line(std::string(kSI) + LeftColumn("JOSÉ " + std::to_string(i), 6) +
             RightColumn(MoneyText(i * 1.5), 8));
    // Paging is counted only on the port; a file gets none of the form feeds CountRow writes.
    if (choice.IsPort()) rows.CountRow(out);
  }
  out.Line(SeparatorLine());
  // The code "41_0" chooses the dialog whose item layout decides file or port: item 3 is the file
  // in its four-item dialog.
  FinishTextOutput(out, "41_0", choice);
}

struct Ends {
  std::vector<std::string> calls;
  OutputChoice Choice(int item, const std::string& path = {}) {
    OutputChoice c;
    c.itemIndex = item;
    // Four items, as in the dialog of "41_0": item 1 is the port, item 3 the file.
    c.itemCount = 4;
    c.path = path;
    c.closeDialog = [this] { calls.push_back("Close"); };
    c.showWindow = [this] { calls.push_back("Show"); };
    return c;
  }
};

TEST(TextFrame, GoldenFilesOnThePortAndToAFile) {
  struct Case {
    const char* golden;
    bool port;
    bool full;
    int records;
  };
  // An empty CompanyRow checks the header with no company data. Nine records with F = 3, N = 4 put
  // the last form feed right after the last record, as ten do.
  const Case cases[] = {{"full_port.txt", true, true, 10},  {"full_file.txt", false, true, 10},
                        {"empty_port.txt", true, false, 1}, {"empty_file.txt", false, false, 1},
                        {"nine_port.txt", true, true, 9}};
  for (const auto& c : cases) {
    WriterFixture f;
    tq::ui::MessageBoxRecorder boxes;
    Ends ends;
    const std::string base = (f.root() / "Rel01").string();
    TestDocument(ends.Choice(c.port ? 1 : 3, base), c.full ? FullCompany() : CompanyRow{}, c.records);
    const auto written = c.port ? f.portFile() : f.root() / "Rel01.txt";
    EXPECT_EQ(ReadBytes(written), Golden(std::string("text/tests/golden/") + c.golden)) << c.golden;
    // Both the port and the file close the dialog and show the window.
    EXPECT_EQ(ends.calls, (std::vector<std::string>{"Close", "Show"}));
    if (c.port) {
      EXPECT_TRUE(boxes.empty());
      EXPECT_FALSE(std::filesystem::exists(f.root() / "Rel01.txt"));
    } else {
      ASSERT_EQ(boxes.count(), 1u);
      EXPECT_EQ(boxes.last().text(), "Arquivo gerado com sucesso.\n" + QString::fromStdString(written.string()));
      EXPECT_EQ(boxes.last().caption(), QString::fromUtf8("A T E N Ç Ã O"));
      EXPECT_EQ(boxes.last().icon(), tq::ui::Icon::Information);
      EXPECT_EQ(boxes.last().buttons(), tq::ui::Buttons::Ok);
      EXPECT_FALSE(std::filesystem::exists(f.portFile()));
    }
  }
}

TEST(TextFrame, WindowsPathGoesThroughTheDriveMap) {
  WriterFixture f;
  tq::ui::MessageBoxRecorder boxes;
  Ends ends;
  // The Windows path resolves under the fixture's drive C folder, which must exist beforehand.
  std::filesystem::create_directories(f.data().driveC() / "Tramelquin2007" / "Relatorios");
  TestDocument(ends.Choice(3, "C:\\Tramelquin2007\\Relatorios\\Rel01"), FullCompany(), 10);
  EXPECT_EQ(ReadBytes(f.data().driveC() / "Tramelquin2007" / "Relatorios" / "Rel01.txt"),
            Golden("text/tests/golden/full_file.txt"));
}

TEST(TextFrame, AFailureLeavesNoHalfFileAndTheDialogOpen) {
  WriterFixture f;
  tq::ui::MessageBoxRecorder boxes;
  Ends ends;
  const auto file = f.root() / "Rel01.txt";
  WriteBytes(file, "documento anterior");
  const std::string base = (f.root() / "Rel01").string();
  EXPECT_THROW(TestDocument(ends.Choice(3, base), FullCompany(), 10, 5), std::runtime_error);
  EXPECT_EQ(ReadBytes(file), "documento anterior");
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(ends.calls.empty());
  // Besides the old contents surviving, no temporary sibling whose name contains ".Rel01.txt." may
  // remain in the folder.
  for (const auto& n : FilesIn(f.root())) EXPECT_EQ(n.find(".Rel01.txt."), std::string::npos) << n;
  // The output was released: the same document can be written again.
  TestDocument(ends.Choice(3, base), FullCompany(), 10);
  EXPECT_EQ(ReadBytes(file), Golden("text/tests/golden/full_file.txt"));
  // A folder that does not exist: an input/output error, nothing shown.
  boxes.Clear();
  ends.calls.clear();
  // A missing folder fails with OutputError before any message or dialog call.
  EXPECT_THROW(TestDocument(ends.Choice(3, (f.root() / "nao" / "Rel01").string()), FullCompany(), 1),
               OutputError);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(ends.calls.empty());
  // On the port a failure sends nothing to a port mapped to a file.
  EXPECT_THROW(TestDocument(ends.Choice(1), FullCompany(), 10, 2), std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(f.portFile()));
}

// The file item is the one of the code's dialog: 2 in the three-item dialogs
// of the listings, 3 in the four-item ones, whatever item count the caller left.
TEST(TextFrame, TheFileItemFollowsTheDocumentsDialog) {
  WriterFixture f;
  tq::ui::MessageBoxRecorder boxes;
  struct Case {
    const char* code;
    int item;
    int callerCount;
    bool toFile;
  };
  const Case cases[] = {{"11_0", 2, 4, true},  {"61_0", 2, 4, true},  {"13_0", 2, 3, true},
                        {"41_0", 3, 3, true},  {"41_0", 3, 4, true},  {"11_0", 1, 4, false},
                        {"64_0", 1, 3, false}};
  for (const auto& c : cases) {
    // Each case registers a minimal document for its code so that ImpMatricial dispatches to it.
    // Whether the output goes to the file then depends only on the item and the code's dialog, not
    // on callerCount.
    RegisterDocument(kText, c.code, [code = std::string(c.code)](const OutputChoice& choice) {
      TextOutput out;
      out.Open(choice);
      TextCompanyHeader(out, FullCompany());
      FinishTextOutput(out, code, choice);
    });
    // Cleared before each case, so the existence checks below see only this case's output.
    std::filesystem::remove(f.root() / "doc.txt");
    std::filesystem::remove(f.portFile());
    boxes.Clear();
    OutputChoice choice;
    choice.itemIndex = c.item;
    choice.itemCount = c.callerCount;
    choice.path = (f.root() / "doc").string();
    ImpMatricial(c.code, choice);
    // Unregistered so the next case's registration for the same code starts afresh.
    UnregisterDocument(kText, c.code);
    EXPECT_EQ(std::filesystem::exists(f.root() / "doc.txt"), c.toFile) << c.code << " " << c.item;
    EXPECT_EQ(std::filesystem::exists(f.portFile()), !c.toFile) << c.code << " " << c.item;
    EXPECT_EQ(boxes.count(), c.toFile ? 1u : 0u) << c.code << " " << c.item;
  }
}

TEST(TextFrame, PadColumnCountsCharacters) {
  struct Case {
    std::string value;
    int width;
    std::string pad;
  };
  // Width counts characters, not bytes: "ÇÃO" is three characters, so it gets three blanks. A
  // value at or past the width gets no pad, and it is not cut either.
  const Case cases[] = {{"abc", 6, "   "}, {"", 6, "      "}, {"abcdef", 6, ""},
                        {"abcdefg", 6, ""},  {"ÇÃO", 6, "   "}, {"SÃO PAULO", 30, std::string(21, ' ')}};
  for (const auto& c : cases) EXPECT_EQ(PadColumn(c.value, c.width), c.pad) << c.value;
  EXPECT_EQ(LeftColumn("abcdefg", 6) + "|", "abcdefg|");
  EXPECT_EQ(RightColumn("1,50", 8), "    1,50");
}

TEST(TextFrame, RowCounterBreaksAfterFThenEveryNMinusOne) {
  WriterFixture f;
  struct Case {
    int f, n, records;
    std::vector<int> breaksAfter;
  };
  // After F rows, then every N - 1 rows: F = 50, N = 57 breaks after 50, 106 and 162. F = 22 with
  // 21 records never reaches a break.
  const Case cases[] = {{3, 4, 10, {3, 6, 9}}, {3, 4, 9, {3, 6, 9}}, {50, 57, 200, {50, 106, 162}},
                        {22, 25, 22, {22}}, {22, 25, 21, {}}};
  for (const auto& c : cases) {
    OutputChoice choice;
    choice.itemIndex = 1;
    TextOutput out;
    out.Open(choice);
    RowCounter rows(c.f, c.n);
    std::string expected;
    for (int i = 1; i <= c.records; ++i) {
      out.Line(std::to_string(i));
      expected += std::to_string(i) + "\r\n";
      rows.CountRow(out);
      // The form feed line follows the record's own line.
      if (std::find(c.breaksAfter.begin(), c.breaksAfter.end(), i) != c.breaksAfter.end())
        expected += "\x0c\r\n";
    }
    out.Close();
    EXPECT_EQ(ReadBytes(f.portFile()), expected) << c.f << "/" << c.n << " x" << c.records;
  }
}

TEST(TextFrame, ClosingCountAndColumnHeaderRestart) {
  WriterFixture f;
  OutputChoice choice;
  choice.itemIndex = 1;
  TextOutput out;
  out.Open(choice);
  RowCounter rows(2, 3);
  std::vector<bool> restarts;
  // With F = 2, N = 3, form feeds come after records 2, 4 and 6. CountRow returns true only at 4
  // and 6, where a run after a previous page break restarts.
  for (int i = 0; i < 6; ++i) restarts.push_back(rows.CountRow(out));
  // Form feeds after records 2, 4 and 6; NextPageRow starts a new run at 4 and 6.
  EXPECT_EQ(restarts, (std::vector<bool>{false, false, false, true, false, true}));
  EXPECT_EQ(rows.nextPageRow(), 2);
  // ClosingCount first moves nextPageRow from 2 to 3 without a break; the second call, at N,
  // writes the fourth form feed and resets the count to 1.
  EXPECT_FALSE(rows.ClosingCount(out));
  EXPECT_TRUE(rows.ClosingCount(out));  // NextPageRow = N: form feed
  EXPECT_EQ(rows.nextPageRow(), 1);
  out.Close();
  EXPECT_EQ(ReadBytes(f.portFile()), std::string("\x0c\r\n\x0c\r\n\x0c\r\n\x0c\r\n"));
}

}  // namespace

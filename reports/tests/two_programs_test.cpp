// "48_0" run by two programs at once over different periods, on one data
// folder: each fills and prints only its own rows (the work tables are
// private to each running program).
#include <gtest/gtest.h>

#include <QProcess>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "testing/fixture.h"

namespace {

// Reads the whole file as bytes; when the file cannot be opened nothing is inserted and the result
// is empty, so the checks below fail on their find calls.
std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(TwoProgramsTest, EachProgramPrintsItsOwnTotals) {
  tq::testing::FixtureFolder folder;
  tq::testing::SeedRegistrations();
  tq::testing::SeedReportRows();
  const auto root = folder.folder().root();
  const auto barrier = root / "barrier";
  std::filesystem::create_directories(barrier);
  // The runner counts the barrier folder's files other than "expected" after writing its own
  // marker; with 2 here, each program waits until both have filled their work tables, so both hold
  // their rows at the same time before either prints.
  std::ofstream(barrier / "expected") << 2 << "\n";
  QProcess march, april;
  // Both programs run on the same fixture folder over disjoint periods, and each writes its text
  // file to its base path plus ".txt".
  march.start(QStringLiteral(TQ_TOTALS_RUNNER),
              {"01/03/2026", "31/03/2026", QString::fromStdString((root / "march").string()),
               QString::fromStdString(barrier.string())});
  april.start(QStringLiteral(TQ_TOTALS_RUNNER),
              {"01/04/2026", "30/04/2026", QString::fromStdString((root / "april").string()),
               QString::fromStdString(barrier.string())});
  ASSERT_TRUE(march.waitForFinished(60000));
  ASSERT_TRUE(april.waitForFinished(60000));
  EXPECT_EQ(march.exitCode(), 0);
  EXPECT_EQ(april.exitCode(), 0);
  EXPECT_NE(QString::fromUtf8(march.readAllStandardOutput()).indexOf("done"), -1);
  const std::string m = Read(root / "march.txt"), a = Read(root / "april.txt");
  // March's orders must appear in March's text only, and 0000000006 only in April's; shared work
  // tables would mix them.
  for (const char* order : {"0000000002", "0000000003", "0000000004", "0000000005", "0000000007", "0000000008"}) {
    EXPECT_NE(m.find(order), std::string::npos) << order;
    EXPECT_EQ(a.find(order), std::string::npos) << order;
  }
  EXPECT_EQ(m.find("0000000006"), std::string::npos);
  EXPECT_NE(a.find("0000000006"), std::string::npos);
  // The grand totals check that each sum covers only its own period's rows.
  EXPECT_NE(m.find("TOTAL GERAL DOS SERVICOS :    361,50"), std::string::npos);
  EXPECT_NE(a.find("TOTAL GERAL DOS SERVICOS :     42,10"), std::string::npos);
}

}  // namespace

// The order window on a data folder shared with other stations: a folder
// emptied under the running station (its network share dropped) stores no
// order and the message names the folder; another station's long write on
// the order table is waited for, with the window painting, and the order is
// stored.
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "issuing/order_window.h"
#include "issuing/tests/issuing_fixture.h"
#include "platform/data/data_folder.h"
#include "platform/data/table.h"
#include "platform/data/text_order.h"
#include "platform/system/settings.h"
#include "testing/child_process.h"

namespace tq::issuing {
namespace {

namespace fs = std::filesystem;
using tq::testing::ChildProcess;
using tq::testing::FieldOf;

class SharedFolderTest : public IssuingTest {
 public:
  void SetUp() override {
    IssuingTest::SetUp();
    // The office's folder, set up long ago.
    tq::data::EndNewFolder(Folder());
    ShowOrderWindow();
  }
  static fs::path Folder() { return tq::data::ResolveDatabase("Tramelquin2007"); }
  void FillOrder(const char* client) {
    order->Edcodcli->setText(client);
    Leave(order->Edcodcli, order->Eddata);
    order->Edcodmot->setText("000001");
    Leave(order->Edcodmot, order->Edsegurom);
    order->Edhora2->setText("08:00");
    order->Edhora3->setText("10:00");
  }
};

TEST_F(SharedFolderTest, AFolderEmptiedUnderTheStationStoresNoOrderAndNamesTheFolder) {
  const fs::path folder = Folder();
  order->Btn_Novo->click();
  FillOrder("000001");
  TakeBoxes();
  // The share drops: the mount point is an empty folder.
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
  order->Btn_Novo->click();
  FillOrder("000001");
  order->Btn_Gravar->click();
  const std::vector<QString> shown = TakeBoxes();
  ASSERT_FALSE(shown.empty()) << "Gravar said nothing";
  bool named = false;
  for (const QString& text : shown)
    named = named || text.contains(QString::fromStdString("A pasta de dados \"" + folder.string() + "\" está vazia"));
  EXPECT_TRUE(named) << shown.front().toStdString();
  EXPECT_TRUE(fs::is_empty(folder)) << "nothing is written into the emptied folder";
}

// Every name under `folder`, with the bytes of each file.
std::map<std::string, std::string> Listing(const fs::path& folder) {
  std::map<std::string, std::string> names;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string bytes;
    if (it->is_regular_file(ec)) {
      std::ifstream in(it->path(), std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    names[it->path().string()] = bytes;
  }
  return names;
}

// A station whose data folder is a share mounted there (a bind mount in a
// mount namespace of its own): the share drops, lazily, as a share that
// drops goes (the files the station holds open stay on it; the folder's name
// shows the mount point, left empty, or holding the mark of a new folder a
// first start left there before the share was mounted over it). Its next
// Novo and Gravar make nothing there (no station file, no table) and name
// the empty folder; the share keeps the orders it had.
TEST_F(SharedFolderTest, AShareDroppedUnderAStationStoresNoOrderAndMakesNothingInItsMountPoint) {
  struct Case {
    const char* what;
    bool marked;
  };
  const Case cases[] = {{"the mount point left empty", false},
                        {"the mount point holding the mark of a new folder", true}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path run = folder->folder().root() / ("queda" + std::to_string(++n));
    const fs::path share = run / "servidor" / "Tramelquin2007";
    fs::create_directories(share);
    for (const auto& e : fs::directory_iterator(Folder()))
      if (e.is_regular_file() && e.path().extension() == ".db") fs::copy_file(e.path(), share / e.path().filename());
    const fs::path point = run / "estacao" / "Tramelquin2007";
    fs::create_directories(point);
    if (c.marked) tq::data::MarkNewFolder(point);
    tq::sys::Settings settings = tq::sys::Settings::Load(folder->folder().configPath());
    settings.Set("drives", "C", point.parent_path().string());
    settings.Save(run / "estacao.conf");
    const std::string kept = ::getenv("TRAMELQUIN_CONFIG");
    ::setenv("TRAMELQUIN_CONFIG", (run / "estacao.conf").c_str(), 1);
    ChildProcess station(TQ_ORDER_STATION, {"--montar", share.string()});
    ::setenv("TRAMELQUIN_CONFIG", kept.c_str(), 1);
    // The boxes Novo, then Gravar, showed.
    auto boxesUntilEnd = [&] {
      std::vector<std::string> said;
      for (std::string line; (line = station.ReadLine().value_or("end")) != "end";) said.push_back(line);
      return said;
    };
    // `there`: the share is there, and the order is stored.
    auto gravar = [&](const char* client, bool there) {
      station.WriteLine("novo");
      const std::string proposed = station.ReadLine().value_or("<nothing>");
      EXPECT_EQ(proposed.rfind("proposed ", 0), 0u) << proposed;
      station.WriteLine("caixas");
      std::vector<std::string> said = boxesUntilEnd();
      station.WriteLine(std::string("gravar ") + client);
      const std::string stored = station.ReadLine().value_or("<nothing>");
      EXPECT_EQ(stored.rfind("stored ", 0) == 0, there) << stored;
      for (const std::string& box : boxesUntilEnd()) said.push_back(box);
      return said;
    };
    station.WriteLine("perguntas");
    const std::string first = station.ReadLine().value_or("<nothing>");
    if (first.rfind("nomount ", 0) == 0) GTEST_SKIP() << "not run: this user may not mount (" << first << ")";
    for (std::string line = first; line != "end"; line = station.ReadLine().value_or("end")) {
    }
    EXPECT_TRUE(gravar("000001", true).empty()) << "the order was not stored while the share was there";
    const auto there = Listing(point.parent_path());
    station.WriteLine("desmontar");
    ASSERT_EQ(station.ReadLine().value_or("<nothing>"), "desmontado");
    const std::vector<std::string> said = gravar("000002", false);
    bool named = false;
    // Naming the empty folder, and saying what was not done: the table not
    // read (Novo's proposal), nothing stored (Gravar).
    for (const std::string& box : said)
      named = named || (box.find("A pasta de dados \"" + point.string() + "\" está vazia") != std::string::npos &&
                        (box.find("A tabela \"" + (point / "tbordem.db").string() + "\" não foi lida.") !=
                             std::string::npos ||
                         box.find("Nada foi gravado") != std::string::npos));
    EXPECT_TRUE(named) << (said.empty() ? "Gravar said nothing" : said.front());
    EXPECT_EQ(Listing(point.parent_path()), there) << "something was made where the share was mounted";
    station.WriteLine("quit");
    station.Wait();
    sqlite3* db = nullptr;
    sqlite3_open_v2((share / "tbordem.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    tq::data::RegisterTextOrder(db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM tbordem", -1, &st, nullptr);
    EXPECT_EQ(sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1, 6) << "the share's orders changed";
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
}

TEST_F(SharedFolderTest, AnotherStationsLongWriteIsWaitedForAndTheOrderIsStored) {
  ChildProcess other(TQ_ORDER_STATION, {});
  // The other station keeps the order table for longer than a moment (its
  // deletion by period of thousands of orders): readers and writers wait.
  other.WriteLine("lock exclusive 3500");
  ASSERT_EQ(other.ReadLine().value_or(""), "locked");
  bool painted = false;
  QTimer::singleShot(300, order, [&] { painted = true; });
  order->Btn_Novo->click();
  EXPECT_TRUE(painted) << "the window was not kept painting during the wait";
  EXPECT_EQ(order->Edcomanda->text(), "0000000006");
  FillOrder("000002");
  order->Btn_Gravar->click();
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(other.ReadLine().value_or(""), "unlocked");
  EXPECT_EQ(FieldOf("tbordem", "COMANDA", "0000000006", "CLIENTE"), "BETA SERVICOS ME");

  // Its write only (a post of a big batch): Gravar waits for it.
  order->Btn_Novo->click();
  FillOrder("000001");
  other.WriteLine("lock immediate 3500");
  ASSERT_EQ(other.ReadLine().value_or(""), "locked");
  order->Btn_Gravar->click();
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(other.ReadLine().value_or(""), "unlocked");
  EXPECT_EQ(FieldOf("tbordem", "COMANDA", "0000000007", "CLIENTE"), "ALFA COMERCIO LTDA");
  other.WriteLine("quit");
  other.Wait();
}

}  // namespace
}  // namespace tq::issuing

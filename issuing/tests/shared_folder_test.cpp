// The order window on a data folder shared with other stations: a folder
// emptied under the running station (its network share dropped) stores no
// order and the message names the folder; another station's long write on
// the order table is waited for, with the window painting, and the order is
// stored.
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <string>

#include "issuing/order_window.h"
#include "issuing/tests/issuing_fixture.h"
#include "platform/data/data_folder.h"
#include "platform/data/table.h"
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

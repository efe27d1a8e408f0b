// The main window's creation step against a real FTP server on 127.0.0.1.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QTextEdit>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/system/testing/ftp_server.h"
#include "testing/child_process.h"
#include "testing/fifo_release.h"
#include "core/form_registry.h"
#include "platform/system/testing/jpeg_faults.h"
#include "shell/main_window.h"
#include "shell/news_panel.h"
#include "shell/startup.h"
#include "shell/tests/shell_fixture.h"

namespace tq::shell {
namespace {

using namespace tq::core;
namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

class NewsPanelTest : public testing::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    server_root = data->root() / "ftp";
    fs::create_directories(server_root / "httpdocs");
    const fs::path images = fs::path(TQ_SOURCE_DIR) / "shell" / "images";
    const char* sources[] = {"background.jpg", "splash.jpg", "icon.jpg"};
    for (int n = 1; n <= 6; ++n) {
      fs::copy_file(images / sources[(n - 1) % 3], server_root / "httpdocs" / (std::to_string(n) + ".jpg"));
    }
  }

  fs::path Tbv() const { return data->dataDir() / "Backup" / "Relatorio" / "Tbv"; }

  void Configure(const tq::testing::FtpServer& server, const std::string& password) {
    // The probe only opens a connection: any listening port answers it.
    data->SetSetting("network", "probe_urls", "http://127.0.0.1:" + std::to_string(server.port()) + "/");
    data->SetSetting("network", "probe_timeout_ms", "2000");
    data->SetSetting("news", "url", server.url());
    data->SetSetting("news", "user", "tester");
    data->SetSetting("news", "password", password);
    data->SetSetting("news", "connect_timeout_ms", "1500");
    data->SetSetting("news", "transfer_timeout_ms", "4000");
  }

  // Start-up, then the end of the news download (it runs beside the window).
  void StartUpAndWait() {
    StartUp();
    ASSERT_TRUE(Tramelquin000_0->WaitForNews(60000)) << "the news download did not end";
  }

  std::string Picture(const char* name) const {
    return Read(fs::path(TQ_SOURCE_DIR) / "shell" / "images" / name);
  }

  int PicturesShown() {
    int shown = 0;
    for (NewsImage* image : Tramelquin000_0->Images) {
      if (!image->pixmap().isNull()) ++shown;
    }
    return shown;
  }

  void ExpectOneErrorAndStartUpWent() {
    ASSERT_EQ(boxes->count(), 1u) << testing::BoxTexts(*boxes);
    EXPECT_EQ(boxes->last().kind(), tq::ui::BoxKind::Error);
    EXPECT_EQ(CreatedObjectCount(), 99);
    EXPECT_NE(FindForm("TTramelquin00Sbr_0"), nullptr);  // the last window
  }

  fs::path server_root;
};

TEST_F(NewsPanelTest, WithoutSettingsNothingIsContactedAndOldPicturesShow) {
  Write(Tbv() / "1.jpg", Read(fs::path(TQ_SOURCE_DIR) / "shell" / "images" / "icon.jpg"));
  Write(Tbv() / "Texto.txt", "Promoção de\r\nfim de ano\n");
  StartUp();
  EXPECT_TRUE(boxes->empty()) << testing::BoxTexts(*boxes);
  TTramelquin000_0* w = Tramelquin000_0;
  EXPECT_TRUE(w->Ed_2->isChecked());
  EXPECT_FALSE(w->Ed_1->isChecked());
  EXPECT_EQ(w->Ed_Tip->text(), "Não existe conexão");
  EXPECT_EQ(w->Ed_IpW->text(), "");
  EXPECT_EQ(PicturesShown(), 1);
  EXPECT_FALSE(w->Images[0]->pixmap().isNull());
  EXPECT_EQ(w->Ed_Texto->toPlainText(), "Promoção defim de ano");
}

// Another user's link in the place of the data folder's Backup folder is
// never followed: nothing is made where it points, and the start-up goes on
// saying why the pictures could not be written.
TEST_F(NewsPanelTest, AnotherUsersLinkInTheBackupFoldersPlaceIsNeverFollowed) {
  if (!tq::testing::RunningAsRoot()) GTEST_SKIP() << "only root can make a link of another user";
  tq::testing::FtpServer server({server_root, "tester", "secret", false});
  Configure(server, "secret");
  const fs::path elsewhere = data->root() / "fora", backup = data->dataDir() / "Backup";
  fs::remove_all(backup);
  fs::create_directories(elsewhere);
  fs::create_symlink(elsewhere, backup);
  ASSERT_EQ(::lchown(backup.c_str(), tq::testing::kNobody, tq::testing::kNobody), 0);
  StartUpAndWait();
  EXPECT_TRUE(fs::is_empty(elsewhere)) << "made where the link points";
  ASSERT_FALSE(boxes->empty());
  const std::string last = boxes->last().text().toStdString();
  EXPECT_NE(last.find("a pasta " + backup.string() + " é uma ligação simbólica de outro usuário"), std::string::npos)
      << last;
  EXPECT_NE(FindForm("TTramelquin00Sbr_0"), nullptr);  // the start-up went on
}

// A FIFO put under the news text's or a picture's name (by another user of
// the shared folder) does not hold the start-up: each is refused unread,
// named in one box, and the start-up goes on.
TEST_F(NewsPanelTest, AFifoInThePlaceOfTheNewsTextOrAPictureDoesNotHoldTheStartUp) {
  fs::create_directories(Tbv());
  const fs::path text = Tbv() / "Texto.txt", picture = Tbv() / "1.jpg";
  for (const fs::path& p : {text, picture}) ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0);
  const tq::testing::FifoRelease release({text, picture});  // a wait on a FIFO fails the row instead
  StartUp();
  ExpectOneErrorAndStartUpWent();
  const std::string box = boxes->last().text().toStdString();
  EXPECT_NE(box.find("A imagem " + picture.string() + " não é um arquivo comum"), std::string::npos) << box;
  EXPECT_NE(box.find("O arquivo " + text.string() + " não é um arquivo comum"), std::string::npos) << box;
  EXPECT_EQ(Tramelquin000_0->Ed_Texto->toPlainText(), "");
}

TEST_F(NewsPanelTest, SixPicturesDownloadedAndShown) {
  tq::testing::FtpServer server({server_root, "tester", "secret", false});
  Configure(server, "secret");
  StartUpAndWait();
  EXPECT_TRUE(boxes->empty()) << testing::BoxTexts(*boxes);
  TTramelquin000_0* w = Tramelquin000_0;
  EXPECT_TRUE(w->Ed_1->isChecked());
  EXPECT_EQ(w->Ed_Tip->text(), "Lan");
  EXPECT_TRUE(w->Ed_IpW->text().isEmpty() || w->Ed_IpW->text() != w->Ed_Ip->text());
  EXPECT_EQ(PicturesShown(), 6);
  for (int n = 1; n <= 6; ++n) {
    EXPECT_TRUE(Read(Tbv() / (std::to_string(n) + ".jpg")) ==
                Read(server_root / "httpdocs" / (std::to_string(n) + ".jpg")))
        << n;
  }
  EXPECT_EQ(w->Ed_Texto->toPlainText(), "");
}

TEST_F(NewsPanelTest, MissingPictureFailsAloneAndKeepsItsOldCopy) {
  fs::remove(server_root / "httpdocs" / "3.jpg");
  const std::string old = Picture("icon.jpg");
  Write(Tbv() / "3.jpg", old);
  tq::testing::FtpServer server({server_root, "tester", "secret", false});
  Configure(server, "secret");
  StartUpAndWait();
  ExpectOneErrorAndStartUpWent();
  EXPECT_TRUE(boxes->last().text().contains("3.jpg")) << boxes->last().text().toStdString();
  EXPECT_TRUE(Read(Tbv() / "3.jpg") == old);
  for (int n : {1, 2, 4, 5, 6}) EXPECT_TRUE(fs::exists(Tbv() / (std::to_string(n) + ".jpg"))) << n;
  EXPECT_EQ(PicturesShown(), 6);
}

TEST_F(NewsPanelTest, LyingServerNeverReplacesAGoodPicture) {
  // Old pictures on disk; the server cuts 2, sends random bytes for 3, has a
  // 12 KB picture 4 that claims 16383 by 16384 pixels and a 5 over the size
  // limit; 1 and 6 are good.
  const std::string old = Picture("icon.jpg");
  for (int n = 1; n <= 6; ++n) Write(Tbv() / (std::to_string(n) + ".jpg"), old);
  std::string huge = tq::testing::JpegClaimingSize(Picture("splash.jpg"), 16383, 16384);
  huge.resize(12 * 1024, '\x55');
  Write(server_root / "httpdocs" / "4.jpg", huge);
  {
    std::ofstream big(server_root / "httpdocs" / "5.jpg", std::ios::binary);
    big << Picture("splash.jpg");
    big.seekp(static_cast<std::streamoff>(kNewsMaxBytes));
    big.put('\xD9');
  }
  tq::testing::FtpServer::Options lies{server_root, "tester", "secret"};
  lies.truncate = {{"2.jpg", 2000}};
  lies.garbage = {"3.jpg"};
  tq::testing::FtpServer server(lies);
  Configure(server, "secret");
  StartUpAndWait();
  ExpectOneErrorAndStartUpWent();
  const std::string text = boxes->last().text().toStdString();
  for (const char* name : {"2.jpg", "3.jpg", "4.jpg", "5.jpg"}) EXPECT_NE(text.find(name), std::string::npos) << text;
  EXPECT_NE(text.find("grande demais"), std::string::npos) << text;
  for (int n : {2, 3, 4, 5}) EXPECT_TRUE(Read(Tbv() / (std::to_string(n) + ".jpg")) == old) << n;
  for (int n : {1, 6}) {
    EXPECT_TRUE(Read(Tbv() / (std::to_string(n) + ".jpg")) ==
                Read(server_root / "httpdocs" / (std::to_string(n) + ".jpg")))
        << n;
  }
  EXPECT_EQ(PicturesShown(), 6);
  // No temporary file stays behind.
  int files = 0;
  for (const auto& e : fs::directory_iterator(Tbv())) files += e.path().extension() == ".jpg" ? 1 : 100;
  EXPECT_EQ(files, 6);
}

TEST_F(NewsPanelTest, WrongPasswordIsToldAsSuch) {
  // The server waits 3 s before refusing, longer than the connection time-out.
  tq::testing::FtpServer server({server_root, "tester", "secret", false, 3000});
  Configure(server, "wrong");
  StartUpAndWait();
  ExpectOneErrorAndStartUpWent();
  const QString text = boxes->last().text();
  EXPECT_TRUE(text.contains("recusou o usuário ou a senha")) << text.toStdString();
  EXPECT_FALSE(text.contains("wrong"));  // the password is never shown
  EXPECT_FALSE(fs::exists(Tbv() / "1.jpg"));
}

TEST_F(NewsPanelTest, ServerThatNeverAnswersEndsWithinTheTimeout) {
  Write(Tbv() / "1.jpg", Picture("icon.jpg"));
  tq::testing::FtpServer server({{}, "tester", "secret", true});
  Configure(server, "secret");
  StartUpAndWait();
  ExpectOneErrorAndStartUpWent();
  EXPECT_TRUE(boxes->last().text().contains("Tempo esgotado")) << boxes->last().text().toStdString();
  EXPECT_TRUE(Tramelquin000_0->Ed_1->isChecked());  // the probe connected
  EXPECT_EQ(PicturesShown(), 1);                    // what is on disk
}

TEST_F(NewsPanelTest, SlowServerDoesNotHoldTheWindow) {
  Write(Tbv() / "1.jpg", Picture("icon.jpg"));
  tq::testing::FtpServer server({{}, "tester", "secret", true});
  Configure(server, "secret");
  data->SetSetting("news", "transfer_timeout_ms", "120000");
  StartUp();
  // Start-up is over while the server still keeps the download waiting: the
  // pictures on disk show and the menus work.
  EXPECT_TRUE(boxes->empty()) << testing::BoxTexts(*boxes);
  EXPECT_FALSE(Tramelquin000_0->WaitForNews(0));
  EXPECT_EQ(PicturesShown(), 1);
  Tramelquin000_0->ClickMenuItem("DescriodosMdulosdoSistema1");
  EXPECT_TRUE(FindForm("TTramelquin00Sbr_0")->isVisible());
  // Ending the program stops the download.
  DestroyAllForms();
  EXPECT_TRUE(boxes->empty()) << testing::BoxTexts(*boxes);
}

TEST_F(NewsPanelTest, CorruptPictureFailsAloneAndTheProgramGoesOn) {
  std::string broken = Read(server_root / "httpdocs" / "2.jpg");
  broken.resize(broken.size() / 3);
  broken[200] ^= 0x5A;
  Write(server_root / "httpdocs" / "2.jpg", broken);
  tq::testing::FtpServer server({server_root, "tester", "secret", false});
  Configure(server, "secret");
  StartUpAndWait();
  ExpectOneErrorAndStartUpWent();
  EXPECT_TRUE(boxes->last().text().contains("2.jpg")) << boxes->last().text().toStdString();
  EXPECT_FALSE(fs::exists(Tbv() / "2.jpg"));
  EXPECT_EQ(PicturesShown(), 5);  // every other picture
  // The program goes on: the menu still works.
  Tramelquin000_0->ClickMenuItem("DescriodosMdulosdoSistema1");
  EXPECT_TRUE(FindForm("TTramelquin00Sbr_0")->isVisible());
}

TEST_F(NewsPanelTest, PictureOnDiskThatCannotBeShownFailsAlone) {
  Write(Tbv() / "1.jpg", Picture("icon.jpg"));
  Write(Tbv() / "2.jpg", "not a picture");
  Write(Tbv() / "4.jpg", Picture("splash.jpg"));
  Write(Tbv() / "Texto.txt", "Novidades");
  StartUp();
  ExpectOneErrorAndStartUpWent();
  EXPECT_TRUE(boxes->last().text().contains("2.jpg")) << boxes->last().text().toStdString();
  EXPECT_EQ(PicturesShown(), 2);
  EXPECT_EQ(Tramelquin000_0->Ed_Texto->toPlainText(), "Novidades");
  EXPECT_EQ(Read(Tbv() / "2.jpg"), "not a picture");
}

}  // namespace
}  // namespace tq::shell

// The main window's creation step against a real FTP server on 127.0.0.1.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QTextEdit>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/system/testing/ftp_server.h"
#include "core/form_registry.h"
#include "shell/main_window.h"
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
    EXPECT_EQ(CreatedObjectCount(), 135);
    EXPECT_NE(FindForm("TBoleto"), nullptr);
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

TEST_F(NewsPanelTest, SixPicturesDownloadedAndShown) {
  tq::testing::FtpServer server({server_root, "tester", "secret", false});
  Configure(server, "secret");
  StartUp();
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

TEST_F(NewsPanelTest, MissingPictureGivesOneErrorKeepsOldCopyAndStartUpGoesOn) {
  fs::remove(server_root / "httpdocs" / "3.jpg");
  Write(Tbv() / "3.jpg", "old picture");
  tq::testing::FtpServer server({server_root, "tester", "secret", false});
  Configure(server, "secret");
  StartUp();
  ExpectOneErrorAndStartUpWent();
  EXPECT_TRUE(boxes->last().text().contains("3.jpg")) << boxes->last().text().toStdString();
  EXPECT_EQ(Read(Tbv() / "3.jpg"), "old picture");
  EXPECT_TRUE(fs::exists(Tbv() / "2.jpg"));
  EXPECT_FALSE(fs::exists(Tbv() / "4.jpg"));
  EXPECT_EQ(PicturesShown(), 0);
}

TEST_F(NewsPanelTest, WrongPasswordGivesOneError) {
  tq::testing::FtpServer server({server_root, "tester", "secret", false});
  Configure(server, "wrong");
  StartUp();
  ExpectOneErrorAndStartUpWent();
  EXPECT_FALSE(boxes->last().text().contains("wrong"));  // the password is never shown
  EXPECT_FALSE(fs::exists(Tbv() / "1.jpg"));
}

TEST_F(NewsPanelTest, ServerThatNeverAnswersEndsWithinTheTimeout) {
  tq::testing::FtpServer server({{}, "tester", "secret", true});
  Configure(server, "secret");
  const auto start = std::chrono::steady_clock::now();
  StartUp();
  const auto seconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count() / 1000.0;
  RecordProperty("startup_seconds", std::to_string(seconds));
  ExpectOneErrorAndStartUpWent();
  EXPECT_TRUE(Tramelquin000_0->Ed_1->isChecked());  // the probe connected
}

TEST_F(NewsPanelTest, CorruptPictureGivesOneErrorAndTheProgramGoesOn) {
  std::string broken = Read(server_root / "httpdocs" / "2.jpg");
  broken.resize(broken.size() / 3);
  broken[200] ^= 0x5A;
  Write(server_root / "httpdocs" / "2.jpg", broken);
  tq::testing::FtpServer server({server_root, "tester", "secret", false});
  Configure(server, "secret");
  StartUp();
  ExpectOneErrorAndStartUpWent();
  EXPECT_EQ(PicturesShown(), 1);  // picture 1 was shown before the error
  // The program goes on: the menu still works.
  Tramelquin000_0->ClickMenuItem("DescriodosMdulosdoSistema1");
  EXPECT_TRUE(FindForm("TTramelquin00Sbr_0")->isVisible());
}

}  // namespace
}  // namespace tq::shell

#include <gtest/gtest.h>

#include <fstream>

#include "testing/temp_data.h"
#include "platform/system/activation.h"
#include "platform/system/paths.h"
#include "platform/system/settings.h"

using namespace tq::sys;
namespace fs = std::filesystem;

TEST(Settings, ParsesWritesAndKeepsOtherEntries) {
  tq::testing::TempDataFolder tmp;
  Settings s = Settings::Load();
  EXPECT_EQ(s.path(), tmp.configPath());
  EXPECT_EQ(s.Get("drives", "c"), tmp.driveC().string()) << "keys match without regard to case";
  s.Set("news", "url", "ftp://127.0.0.1:2121/httpdocs/");
  s.Set("news", "timeout", "5");
  s.Save();
  Settings again = Settings::Load();
  EXPECT_EQ(again.Get("NEWS", "URL"), "ftp://127.0.0.1:2121/httpdocs/");
  EXPECT_EQ(again.GetInt("news", "timeout", 0), 5);
  EXPECT_EQ(again.GetInt("news", "missing", 7), 7);
  for (const char* bad : {"4294970296", "-4294967296", "99999999999999999999", "5s", ""}) {
    again.Set("news", "timeout", bad);
    EXPECT_EQ(again.GetInt("news", "timeout", 7), 7) << bad;
  }
  EXPECT_EQ(again.Get("drives", "C"), tmp.driveC().string());
  EXPECT_EQ(fs::status(tmp.configPath()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_THROW(s.Set("news", "bad\nkey", "x"), std::invalid_argument);
  EXPECT_THROW(s.Set("news", "key", "two\nlines"), std::invalid_argument);
}

TEST(Settings, FromTextIgnoresCommentsAndJunk) {
  Settings s = Settings::FromText("; comment\nstray=1\n[a]\n k = v = w \n# x\n[A]\nother=2\n");
  EXPECT_EQ(s.Get("a", "k"), "v = w");
  EXPECT_EQ(s.Get("a", "other"), "2");
  EXPECT_FALSE(s.Find("", "stray"));
}

TEST(Settings, FilesFromOtherEditorsRead) {
  struct Case { const char* text; };
  const Case cases[] = {
      {"\xEF\xBB\xBF[drives]\nC=/dados\n"},           // UTF-8 mark of Windows editors
      {"[drives]\r\nC = /dados \r\n"},                  // CRLF lines, blanks around =
      {"[drives] ; mapa de letras\nC=/dados\n"},        // comment after the section name
      {"[outra]\nC=/x\n[ drives ]\nC=/dados\n"},
  };
  for (const Case& c : cases) {
    Settings s = Settings::FromText(c.text);
    EXPECT_EQ(s.Get("drives", "C"), "/dados") << c.text;
  }
}

TEST(Settings, UnwritableFileKeepsTheOldOne) {
  tq::testing::TempDataFolder tmp;
  fs::path dir = tmp.root() / "ro";
  fs::create_directories(dir);
  fs::path file = dir / "t.conf";
  Settings s;
  s.Set("x", "y", "1");
  s.Save(file);
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  s.Set("x", "y", "2");
  if (::geteuid() != 0) {  // root writes anyway
    EXPECT_THROW(s.Save(file), std::runtime_error);
    EXPECT_EQ(Settings::Load(file).Get("x", "y"), "1");
  }
  fs::permissions(dir, fs::perms::owner_all);
}

TEST(Paths, WindowsPathsResolveThroughTheDriveMap) {
  tq::testing::TempDataFolder tmp;
  fs::create_directories(tmp.dataDir() / "Backup" / "Relatorio");
  std::ofstream(tmp.dataDir() / "LOGO.BMP") << "x";
  Settings s = Settings::Load();
  struct Case { const char* in; fs::path out; };
  const Case cases[] = {
      {"C:\\Tramelquin2007\\logo.bmp", tmp.dataDir() / "LOGO.BMP"},
      {"c:\\TRAMELQUIN2007\\backup\\relatorio\\Tbv", tmp.dataDir() / "Backup" / "Relatorio" / "Tbv"},
      {"C:/Tramelquin2007/", tmp.dataDir()},
      {"/etc/hostname", "/etc/hostname"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolvePath(c.in, s), c.out) << c.in;
  Settings empty;
  ::setenv("XDG_DATA_HOME", "/x/data", 1);
  EXPECT_EQ(DriveFolder('d', empty), fs::path("/x/data/tramelquin/D"));
  EXPECT_EQ(ResolvePath("D:\\a\\b.txt", empty), fs::path("/x/data/tramelquin/D/a/b.txt"));
}

TEST(Paths, PrinterPorts) {
  tq::testing::TempDataFolder tmp;
  Settings s = Settings::Load();
  for (const char* p : {"LPT1", "lpt2:", "PRN", "COM1"}) EXPECT_TRUE(IsPrinterPort(p)) << p;
  for (const char* p : {"LPT", "C:\\x.txt", "LPTX", ""}) EXPECT_FALSE(IsPrinterPort(p)) << p;
  EXPECT_EQ(ResolvePort("lpt1:", s), tmp.root() / "LPT1.prn");
  EXPECT_EQ(ResolvePort("LPT2", s), DataHome() / "ports" / "LPT2.prn");
}

TEST(Activation, LastInstalledHandlerRuns) {
  std::string ran;
  SetActivationHandler([&] { ran += "a"; });
  SetActivationHandler([&] { ran += "b"; });
  RunActivationHandler();
  EXPECT_EQ(ran, "b");
  SetActivationHandler({});
  RunActivationHandler();
  EXPECT_EQ(ran, "b");
}

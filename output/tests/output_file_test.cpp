#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

#include "output/output_file.h"
#include "output/writers.h"
#include "output/tests/output_testing.h"

namespace {

using namespace tq::output;
using namespace tq::output::testing;

TEST(OutputFile, CommitReplacesTheFileOnlyWhenComplete) {
  WriterFixture f;
  const auto target = f.root() / "rel.txt";
  WriteBytes(target, "old contents");
  {
    OutputFile out;
    out.OpenFile(target);
    out.Write("new ");
    EXPECT_EQ(ReadBytes(target), "old contents");  // nothing replaced yet
    out.Write("contents");
    out.Commit();
  }
  EXPECT_EQ(ReadBytes(target), "new contents");
  {
    OutputFile out;
    out.OpenFile(target);
    out.Write("half");
    // destroyed without Commit: an error ended the document
  }
  EXPECT_EQ(ReadBytes(target), "new contents");
  for (const auto& n : FilesIn(f.root())) EXPECT_NE(n.rfind(".tq-", 0), 0u) << "temporary file left: " << n;
}

// Replacing a file keeps what the user had: its permissions, a symbolic link
// to it, and any name the folder accepts.
TEST(OutputFile, ReplacingKeepsPermissionsLinksAndLongNames) {
  WriterFixture f;
  auto write = [](const std::filesystem::path& p, const char* text) {
    OutputFile out;
    out.OpenFile(p);
    out.Write(text);
    out.Commit();
  };
  const auto kept = f.root() / "privado.txt";
  WriteBytes(kept, "old");
  ASSERT_EQ(chmod(kept.c_str(), 0640), 0);
  write(kept, "new");
  struct stat st{};
  ASSERT_EQ(stat(kept.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(ReadBytes(kept), "new");

  std::filesystem::create_directory(f.root() / "real");
  const auto real = f.root() / "real" / "rel.txt";
  WriteBytes(real, "old");
  const auto link = f.root() / "atalho.txt";
  std::filesystem::create_symlink(std::filesystem::path("real") / "rel.txt", link);
  write(link, "through");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadBytes(real), "through");

  const std::string longName(250, 'a');  // valid: at most 255 bytes
  write(f.root() / (longName + ".txt"), "long");
  EXPECT_EQ(ReadBytes(f.root() / (longName + ".txt")), "long");
}

TEST(OutputFile, FailuresCarryTheSystemCode) {
  WriterFixture f;
  OutputFile out;
  try {
    out.OpenFile(f.root() / "no-such-folder" / "rel.txt");
    FAIL() << "opened a file in a missing folder";
  } catch (const OutputError& e) {
    EXPECT_EQ(e.code(), ENOENT);
    EXPECT_NE(std::string(e.what()).find("rel.txt"), std::string::npos);
  }
  // A target that is a folder fails at the rename and leaves nothing behind.
  std::filesystem::create_directory(f.root() / "pasta.txt");
  out.OpenFile(f.root() / "pasta.txt");
  out.Write("x");
  EXPECT_THROW(out.Commit(), OutputError);
  EXPECT_TRUE(std::filesystem::is_directory(f.root() / "pasta.txt"));
  for (const auto& n : FilesIn(f.root())) EXPECT_NE(n.rfind(".tq-", 0), 0u) << "temporary file left: " << n;
  EXPECT_THROW(out.Write("y"), OutputError);
}

// A path in the dialog's default folder gets its folder made when missing;
// any other missing folder is an input/output error.
TEST(OutputFile, MissingFolderIsMadeOnlyWhenAsked) {
  WriterFixture f;
  const auto target = f.root() / "Relatorios" / "sub" / "cadcli.txt";
  {
    OutputFile out;
    EXPECT_THROW(out.OpenFile(target), OutputError);
  }
  EXPECT_FALSE(std::filesystem::exists(target.parent_path()));
  OutputFile out;
  out.OpenFile(target, true);
  out.Write("x");
  out.Commit();
  EXPECT_EQ(ReadBytes(target), "x");
  // A folder that cannot be made (a file stands in its way) fails cleanly.
  WriteBytes(f.root() / "arquivo", "");
  EXPECT_THROW(out.OpenFile(f.root() / "arquivo" / "rel.txt", true), OutputError);
}

TEST(OutputFile, PortGoesToItsDeviceOrFile) {
  WriterFixture f;
  {
    OutputFile out;
    out.OpenPort("LPT1");
    out.Write("\x1bM\r\n");
    out.Commit();
  }
  EXPECT_EQ(ReadBytes(f.portFile()), "\x1bM\r\n");
  // A port mapped to a device (a FIFO here) is written directly.
  const auto fifo = f.root() / "lp0";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  f.data().SetSetting("ports", "LPT2", fifo.string());
  std::string got;
  std::thread reader([&] { got = ReadBytes(fifo); });
  {
    OutputFile out;
    out.OpenPort("LPT2");
    out.Write("ABC");
    out.Commit();
  }
  reader.join();
  EXPECT_EQ(got, "ABC");
}

}  // namespace

namespace {

TEST(OutputFile, AnEmptyPathIsRefused) {
  tq::output::OutputChoice choice;
  choice.itemIndex = 3;
  for (const char* p : {"", "   "}) {
    choice.path = p;
    try {
      tq::output::RequirePath(choice);
      FAIL() << "accepted '" << p << "'";
    } catch (const tq::output::OutputError& e) {
      EXPECT_STREQ(e.what(), "Informe o caminho aonde deve ser gravado e o nome do arquivo.");
    }
  }
  choice.path = "C:\\Tramelquin2007\\Relatorios\\Rel01";
  EXPECT_NO_THROW(tq::output::RequirePath(choice));
}

}  // namespace

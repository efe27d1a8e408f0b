#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPrinter>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include "platform/report/preview_dialog.h"
#include "platform/report/render.h"
#include "platform/system/output_file.h"
#include "platform/system/paths.h"
#include "test_tools.h"
#include "testing/child_process.h"
#include "testing/shown_text.h"
#include "testing/temp_data.h"

namespace {

namespace fs = std::filesystem;
using namespace tq::report;
using tq::report::testing::RunCommand;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// What a folder holds, entry by entry under their names in it (links not
// followed; a file by its first bytes and its size); none when it is gone.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator e(folder, ec), end; !ec && e != end; e.increment(ec)) {
    std::string& seen = files[e->path().lexically_relative(folder).string()];
    if (e->is_symlink()) seen = "(ligação)";
    else if (!e->is_regular_file()) seen = "(pasta)";
    else {
      const std::string bytes = ReadBytes(e->path());
      seen = bytes.substr(0, 24) + " (" + std::to_string(bytes.size()) + " bytes)";
    }
  }
  return files;
}

// The temporary files under a folder: the writers' (".tq-") and the
// private ones the print makes first ("impressao-").
std::vector<std::string> TemporariesUnder(const fs::path& folder) {
  std::vector<std::string> left;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(".tq-", 0) == 0 || name.rfind("impressao-", 0) == 0) left.push_back(e.path().string());
  }
  return left;
}

std::string PdfText(const fs::path& pdf) {
  int status = 0;
  const std::string text = RunCommand("pdftotext '" + pdf.string() + "' - 2>/dev/null", &status);
  return status == 0 ? text : "(not a PDF)";
}

PageModel OnePage() {
  PageModel model;
  model.title = "Consolidação";
  Page page;
  page.number = 1;
  TextItem t;
  t.text = "CONSOLIDACAO DO MES";
  t.x = 20;
  t.y = 20;
  page.items.push_back(t);
  model.pages.push_back(page);
  return model;
}

// The preview prints to a file (the print dialog's "Print to File", its
// printer set to PDF and a file name) as the writers write theirs. Another
// user swaps Relatorios, the folder below it or the file's own name for a
// link to the writing user's private folder: before the print, or inside
// the open after the path was checked, the print is refused naming the link; after the open,
// the PDF lands in the folder that was opened, and a link at the name is
// refused as the file takes it. Only a regular file is replaced. The chosen
// path is opened and checked before anything is printed: at its open the
// program's private folder holds nothing of the print yet, so a refused path
// is told at once and prints nothing. A refusal
// is the preview's box naming the file, leaves the older file as it was,
// writes nothing in the private folder and leaves no temporary there, in
// the shared folder or in the program's own folder. A file written is the
// whole PDF, and only then does the program say where it went.
TEST(PrintToFile, ThePreviewWritesThePdfAsTheWritersWriteTheirFiles) {
  tq::testing::TempDataFolder data;
  const fs::path dados = data.dataDir();
  const fs::path shared = dados / "Relatorios";
  const fs::path privado = data.root() / "privado";  // the writing user's own folder
  const std::string folderLink =
      " é uma ligação simbólica de outro usuário, que não é seguida. Remova a ligação ou escolha outra pasta.";
  const std::string nameLink =
      "ele é uma ligação simbólica de outro usuário, que não é seguida. Remova a ligação ou escolha outro nome.";
  // Before the print, inside the open (after the path was checked), or after
  // the open, before the file takes its name.
  enum When { kBefore, kInOpen, kAfterOpen };
  struct Case {
    const char* what;
    fs::path file;               // the name given in the print dialog
    std::function<void()> make;  // what stands there before, beside Relatorios/Mensal/rel.pdf
    const char* swapped;         // under the data folder: moved aside (".antiga") for another user's link
    fs::path to;                 // where that link leads
    When when;                   // when it is swapped
    std::string refusal;         // the box; "": written
    const char* landsIn;         // under the data folder, where the PDF is when written (else the file)
    const char* olderIn;         // under the data folder, the older file left as it was
  };
  const fs::path fifo = shared / "fila.pdf";
  int fifoReader = -1;
  const fs::path mensal = shared / "Mensal" / "rel.pdf";
  auto refused = [](const char* step, const fs::path& file, const std::string& why) {
    return "Não foi possível " + std::string(step) + " o arquivo " + file.string() + ": " + why;
  };
  const std::vector<Case> cases = {
      {"Relatorios, before the print", mensal, {}, "Relatorios", privado, kBefore,
       refused("gravar", mensal, "a pasta " + shared.string() + folderLink), nullptr,
       "Relatorios.antiga/Mensal/rel.pdf"},
      {"the folder below Relatorios, before the print", mensal, {}, "Relatorios/Mensal", privado / "Mensal", kBefore,
       refused("gravar", mensal, "a pasta " + (shared / "Mensal").string() + folderLink), nullptr,
       "Relatorios/Mensal.antiga/rel.pdf"},
      {"the file's own name, before the print", mensal, {}, "Relatorios/Mensal/rel.pdf",
       privado / "Mensal" / "rel.pdf", kBefore, refused("gravar", mensal, nameLink), nullptr,
       "Relatorios/Mensal/rel.pdf.antiga"},
      {"Relatorios, inside the open", mensal, {}, "Relatorios", privado, kInOpen,
       refused("gravar", mensal, "a pasta " + shared.string() + folderLink), nullptr,
       "Relatorios.antiga/Mensal/rel.pdf"},
      {"the folder below Relatorios, inside the open", mensal, {}, "Relatorios/Mensal", privado / "Mensal", kInOpen,
       refused("gravar", mensal, "a pasta " + (shared / "Mensal").string() + folderLink),
       nullptr, "Relatorios/Mensal.antiga/rel.pdf"},
      {"the file's own name, inside the open", mensal, {}, "Relatorios/Mensal/rel.pdf",
       privado / "Mensal" / "rel.pdf", kInOpen, refused("gravar", mensal, nameLink), nullptr,
       "Relatorios/Mensal/rel.pdf.antiga"},
      {"Relatorios, after the open", mensal, {}, "Relatorios", privado, kAfterOpen, "",
       "Relatorios.antiga/Mensal/rel.pdf", nullptr},
      {"the folder below Relatorios, after the open", mensal, {}, "Relatorios/Mensal", privado / "Mensal", kAfterOpen,
       "", "Relatorios/Mensal.antiga/rel.pdf", nullptr},
      {"the file's own name, after the open", mensal, {}, "Relatorios/Mensal/rel.pdf",
       privado / "Mensal" / "rel.pdf", kAfterOpen, refused("gravar", mensal, nameLink), nullptr,
       "Relatorios/Mensal/rel.pdf.antiga"},
      {"a FIFO at the name", fifo,
       [&] {
         ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
         // A reader, so that a write would not wait for one; room for a whole PDF.
         fifoReader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
         ASSERT_GE(fifoReader, 0);
         fcntl(fifoReader, F_SETPIPE_SZ, 1 << 20);
       },
       nullptr, {}, kBefore,
       refused("gravar", fifo,
               "o caminho não é um arquivo comum (é um FIFO) e não é substituído. Escolha outro nome."),
       nullptr, "Relatorios/Mensal/rel.pdf"},
      {"a missing folder", shared / "Faltando" / "rel.pdf", {}, nullptr, {}, kBefore,
       refused("criar", shared / "Faltando" / "rel.pdf",
               "a pasta " + (shared / "Faltando").string() + " não existe. Escolha uma pasta que exista ou crie-a."),
       nullptr, "Relatorios/Mensal/rel.pdf"},
      {"a new file in a new folder", shared / "Novos" / "rel.pdf", [&] { fs::create_directory(shared / "Novos"); },
       nullptr, {}, kBefore, "", nullptr, nullptr},
      {"the user's own older file", mensal, {}, nullptr, {}, kBefore, "", nullptr, nullptr},
  };

  const PageModel model = OnePage();
  QPrinter printer(QPrinter::HighResolution);
  SetUpPreviewPrinter(model, printer);
  printer.setOutputFormat(QPrinter::PdfFormat);
  PreviewDialog preview(model, printer);
  std::vector<std::string> boxes, told;
  SetPrintedToFileHandler([&](const std::string& file) { told.push_back(file); });
  QTimer answer;  // the preview's error box, read and closed
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxes.push_back(box->text().toStdString());
      box->done(QMessageBox::Ok);
    }
  });
  answer.start(10);
  tq::sys::CommitSteps& commit = tq::sys::OutputCommitSteps();
  const tq::sys::CommitSteps real = commit;
  struct Restore {
    tq::sys::CommitSteps& commit;
    tq::sys::CommitSteps real;
    ~Restore() {
      commit = real;
      tq::sys::OutputOpenSeam() = nullptr;
      SetPrintedToFileHandler({});
    }
  } restore{commit, real};

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.swapped && !tq::testing::RunningAsRoot()) continue;  // only root can make another user's link
    for (const fs::path& p : {shared, fs::path(shared.string() + ".antiga"), privado}) fs::remove_all(p);
    fs::create_directories(shared / "Mensal");
    WriteBytes(mensal, "pdf de ontem");
    fs::create_directories(privado / "Mensal");
    WriteBytes(privado / "segredo.pdf", "dados privados");
    WriteBytes(privado / "Mensal" / "rel.pdf", "dados privados do mês");
    const auto before = Contents(privado);
    boxes.clear();
    told.clear();
    if (c.make) c.make();
    auto swap = [&] {
      const fs::path at = dados / c.swapped;
      fs::rename(at, at.string() + ".antiga");
      fs::create_symlink(c.to, at);
      ASSERT_EQ(lchown(at.c_str(), tq::testing::kNobody, tq::testing::kNobody), 0) << at;
    };
    if (c.swapped && c.when == kBefore) swap();
    std::vector<std::vector<std::string>> printedAtOpen;  // the print's files, at each open
    tq::sys::OutputOpenSeam() = [&](const fs::path&) {
      printedAtOpen.push_back(TemporariesUnder(tq::sys::ProgramPrivateFolder()));
      if (c.swapped && c.when == kInOpen) swap();
    };
    commit.sync = [&, synced = false](int fd) mutable {
      // The first sync is the temporary's, before it takes the file's name.
      if (!synced && c.swapped && c.when == kAfterOpen) swap();
      synced = true;
      return real.sync(fd);
    };
    printer.setOutputFileName(QString::fromStdString(c.file.string()));
    preview.printPages();
    tq::sys::OutputOpenSeam() = nullptr;
    commit = real;

    EXPECT_EQ(printer.outputFileName().toStdString(), c.file.string()) << "the dialog keeps the name chosen";
    EXPECT_EQ(printedAtOpen, std::vector<std::vector<std::string>>{{}}) << "the path is opened before the print";
    if (c.refusal.empty()) {
      EXPECT_EQ(boxes, std::vector<std::string>{});
      EXPECT_EQ(told, std::vector<std::string>{c.file.string()}) << "said after the file was written";
      const fs::path written = c.landsIn ? dados / c.landsIn : c.file;
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(written)));
      EXPECT_NE(PdfText(written).find("CONSOLIDACAO DO MES"), std::string::npos) << "the whole PDF";
    } else {
      EXPECT_EQ(boxes, std::vector<std::string>{c.refusal}) << "the refusal's box, naming the file";
      EXPECT_EQ(told, std::vector<std::string>{}) << "no file was written";
    }
    if (c.olderIn) EXPECT_EQ(ReadBytes(dados / c.olderIn), "pdf de ontem") << "the older file as it was";
    if (fifoReader >= 0) {
      char byte;
      EXPECT_LE(read(fifoReader, &byte, 1), 0) << "nothing written into the FIFO";
      close(fifoReader);
      fifoReader = -1;
    }
    EXPECT_EQ(Contents(privado), before) << "nothing written or made in the user's own folder";
    EXPECT_EQ(TemporariesUnder(dados), std::vector<std::string>{});
    EXPECT_EQ(TemporariesUnder(tq::sys::ProgramPrivateFolder()), std::vector<std::string>{});
  }
}

// The preview shows a document's title as written (a slip's title holds the
// payer's name: markup and Qt's "[*]" mark alike), and its refusal to print
// names the file as written, opening no link.
TEST(PrintToFile, ThePreviewShowsItsTitleAndItsRefusalAsWritten) {
  tq::testing::TempDataFolder data;
  PageModel model = OnePage();
  model.title = "Cobrança - Banco - Sacado: <b>ACME</b> [*] <a href=\"http://x\">y</a>";
  const QString title = QString::fromStdString(model.title);
  QPrinter printer(QPrinter::HighResolution);
  SetUpPreviewPrinter(model, printer);
  printer.setOutputFormat(QPrinter::PdfFormat);
  PreviewDialog preview(model, printer);
  EXPECT_EQ(tq::testing::ShownTitle(&preview), title);

  // A folder that does not exist, its name as typed.
  const fs::path file = data.root() / "<b>Faltando</b> &lt;" / "rel.pdf";
  printer.setOutputFileName(QString::fromStdString(file.string()));
  int seen = 0;
  QTimer answer;  // the refusal's box, read and closed
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    ++seen;
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    EXPECT_NE(label, nullptr);
    if (label) {
      EXPECT_EQ(tq::testing::ShownText(label), box->text());
      EXPECT_EQ(tq::testing::LinksClicked(label), QStringList{});
    }
    EXPECT_NE(box->text().indexOf(QString::fromStdString(file.string())), -1) << box->text().toStdString();
    EXPECT_EQ(tq::testing::ShownTitle(box), title);
    box->done(QMessageBox::Ok);
  });
  answer.start(10);
  preview.printPages();
  EXPECT_EQ(seen, 1);
  EXPECT_FALSE(fs::exists(file.parent_path()));
}

}  // namespace

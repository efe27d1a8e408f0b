/*
 * Tests the folder browser built by MakeFolderBrowser. The first test checks which folder it opens
 * in, its title and that it picks folders. The second loads Qt's Portuguese translations, shows
 * the dialog, and gathers its visible texts through ShownTexts. It then checks that the expected
 * Portuguese words are present and that none of the English ones remain.
 */
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QTemporaryDir>

#include "platform/ui/folder_browser.h"
#include "platform/ui/tests/ui_test_support.h"

namespace {

using namespace tq::ui;
using tq::ui::test::UiTest;

class FolderBrowserTest : public UiTest {};

// Every text the browser shows: labels, buttons and their hints, column headings.
QStringList ShownTexts(QFileDialog& dialog) {
  QStringList texts;
  for (QLabel* l : dialog.findChildren<QLabel*>())
    if (l->isVisible()) texts << l->text();
  for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
    if (!b->isVisible()) continue;
    texts << b->text() << b->toolTip();
  }
  // Header texts are read from the model whatever the header's visibility, in the header's own
  // orientation.
  for (QHeaderView* h : dialog.findChildren<QHeaderView*>()) {
    if (!h->model()) continue;
    for (int c = 0; c < h->model()->columnCount(); ++c)
      texts << h->model()->headerData(c, h->orientation()).toString();
  }
  // Buttons with no text or no tooltip add empty strings, dropped here so the join in failure
  // messages stays readable.
  texts.removeAll(QString());
  return texts;
}

TEST_F(FolderBrowserTest, OpensInTheStartFolderOrTheHomeFolder) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const QString existing = QDir(temp.path()).absoluteFilePath("relatorios");
  ASSERT_TRUE(QDir().mkpath(existing));
  struct Case {
    QString start;
    QString opens;
  };
  // An existing folder opens as given, while a missing folder and an empty start both fall back to
  // the home folder.
  const Case cases[] = {
      {existing, existing},
      {QDir(temp.path()).absoluteFilePath("nao-existe"), QDir::homePath()},
      {QString(), QDir::homePath()},
  };
  for (const Case& c : cases) {
    auto dialog = MakeFolderBrowser(QStringLiteral("Selecione a Pasta - [Banco de Dados]"), c.start);
    // Both sides go through absolutePath so that differing spellings of the same folder compare
    // equal.
    EXPECT_EQ(QDir(dialog->directory()).absolutePath(), QDir(c.opens).absolutePath()) << c.start.toStdString();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Selecione a Pasta - [Banco de Dados]"));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
  }
}

TEST_F(FolderBrowserTest, SpeaksPortuguese) {
  ASSERT_TRUE(LoadQtTranslations()) << "Qt's pt_BR translations (qt6-translations-l10n) are not installed";
  auto dialog = MakeFolderBrowser(QStringLiteral("Selecione a Pasta - [Banco de Dados]"), QDir::tempPath());
  // Showing is needed because ShownTexts skips any widget whose isVisible is false, which is every
  // child of a hidden dialog.
  dialog->show();
  const QStringList texts = ShownTexts(*dialog);
  for (const char* portuguese : {"Examinar:", "Pasta:", "Selecionar", "Cancelar"})
    EXPECT_TRUE(texts.contains(QString::fromUtf8(portuguese))) << portuguese << " in " << texts.join("|").toStdString();
  for (const char* english : {"Look in:", "Directory:", "Choose", "Open", "Cancel", "Back", "Forward", "Parent Directory",
                              "Create New Folder", "List View", "Detail View", "Name", "Size", "Type", "Kind",
                              "Date Modified", "Files of type:", "File name:"})
    EXPECT_FALSE(texts.contains(QString::fromUtf8(english))) << english << " in " << texts.join("|").toStdString();
  dialog->hide();
}

}  // namespace

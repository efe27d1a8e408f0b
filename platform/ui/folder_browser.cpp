/*
 * Builds a Qt folder dialog with Portuguese labels and runs it modally for BrowseForFolder, unless
 * a hook set through SetFolderBrowserHook answers first. The hook lives in one function-local
 * static that both functions share; under the offscreen platform with no hook, browsing returns
 * nothing rather than blocking.
 */
#include "platform/ui/folder_browser.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

namespace tq::ui {
namespace {

// Function-local static, built on first use, so setting the hook never depends on static
// initialisation order.
FolderBrowserHook& Hook() {
  static FolderBrowserHook hook;
  return hook;
}

}  // namespace

std::unique_ptr<QFileDialog> MakeFolderBrowser(const QString& caption, const QString& startFolder, QWidget* parent) {
  // A start folder that is empty or names no existing directory falls back to the home folder.
  const QString start = !startFolder.isEmpty() && QFileInfo(startFolder).isDir() ? startFolder : QDir::homePath();
  auto dialog = std::make_unique<QFileDialog>(parent, caption, start);
  // Qt's own dialog, not the desktop's: it speaks the program's language.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setLabelText(QFileDialog::LookIn, QString::fromUtf8("Examinar:"));
  dialog->setLabelText(QFileDialog::FileName, QString::fromUtf8("Pasta:"));
  dialog->setLabelText(QFileDialog::FileType, QString::fromUtf8("Tipo:"));
  dialog->setLabelText(QFileDialog::Accept, QString::fromUtf8("Selecionar"));
  dialog->setLabelText(QFileDialog::Reject, QString::fromUtf8("Cancelar"));
  return dialog;
}

std::optional<QString> BrowseForFolder(const QString& caption, const QString& startFolder) {
  // A set hook answers every call, offscreen or not.
  if (Hook()) return Hook()(caption, startFolder);
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
    std::fprintf(stderr, "tq::ui: unanswered folder browser %s\n", caption.toUtf8().constData());
    return std::nullopt;
  }
  const auto dialog = MakeFolderBrowser(caption, startFolder, QApplication::activeWindow());
  // Cancelling, or accepting with no selection, gives nothing.
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
  // Only the first selected path is returned, with the platform's separators (backslashes on
  // Windows).
  return QDir::toNativeSeparators(dialog->selectedFiles().first());
}

void SetFolderBrowserHook(FolderBrowserHook hook) { Hook() = std::move(hook); }

}  // namespace tq::ui

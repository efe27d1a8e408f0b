#include "platform/ui/folder_browser.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>

#include <cstdio>

namespace tq::ui {
namespace {

FolderBrowserHook& Hook() {
  static FolderBrowserHook hook;
  return hook;
}

}  // namespace

std::optional<QString> BrowseForFolder(const QString& caption, const QString& startFolder) {
  if (Hook()) return Hook()(caption, startFolder);
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
    std::fprintf(stderr, "tq::ui: unanswered folder browser %s\n", caption.toUtf8().constData());
    return std::nullopt;
  }
  const QString folder = QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption,
                                                           startFolder, QFileDialog::ShowDirsOnly);
  if (folder.isEmpty()) return std::nullopt;
  return folder;
}

void SetFolderBrowserHook(FolderBrowserHook hook) { Hook() = std::move(hook); }

}  // namespace tq::ui

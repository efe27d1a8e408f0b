// The platform's folder browser, with a hook that tests use to answer it.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QFileDialog;
class QWidget;

namespace tq::ui {

// Shows the folder browser with `caption`, starting in `startFolder` (the
// user's home folder when empty or missing). Returns the chosen folder's
// path, or nothing when cancelled.
std::optional<QString> BrowseForFolder(const QString& caption, const QString& startFolder);

// The browser BrowseForFolder shows: folders only, its own texts in
// Portuguese whatever the desktop's language.
std::unique_ptr<QFileDialog> MakeFolderBrowser(const QString& caption, const QString& startFolder,
                                               QWidget* parent = nullptr);

// Answers the browser instead of showing it (an empty hook restores it).
// Without a hook under the offscreen platform the browser is cancelled.
using FolderBrowserHook =
    std::function<std::optional<QString>(const QString& caption, const QString& startFolder)>;
void SetFolderBrowserHook(FolderBrowserHook hook);

}  // namespace tq::ui

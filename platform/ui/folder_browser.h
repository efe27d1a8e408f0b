// The platform's folder browser, with a hook that tests use to answer it.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace tq::ui {

// Shows the folder browser with `caption`, starting in `startFolder` (none
// when empty). Returns the chosen folder's path, or nothing when cancelled.
std::optional<QString> BrowseForFolder(const QString& caption, const QString& startFolder);

// Answers the browser instead of showing it (an empty hook restores it).
// Without a hook under the offscreen platform the browser is cancelled.
using FolderBrowserHook =
    std::function<std::optional<QString>(const QString& caption, const QString& startFolder)>;
void SetFolderBrowserHook(FolderBrowserHook hook);

}  // namespace tq::ui

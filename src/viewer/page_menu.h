#pragma once

#include <QString>

#include <functional>

class QMenu;
class QWebEngineContextMenuRequest;
class QWebEnginePage;
class QWidget;

namespace quillfox {

// The entry of the page menu that saves the page through the window's own save.
inline const QString SavePageEntry = QStringLiteral("Save this page...");

// The context menu of the description window's page. It offers only entries that work in
// this window: Back and Forward; Copy of a selection; Cut, Copy and Paste in an editable
// field; the link's and the image's address (and the image) to the clipboard; Select all; and
// Save, which runs `savePage`. Entries that need another window, a download or developer tools
// (view source, save through the engine, open in a new window, inspect) are not offered.
// The menu deletes itself when it closes.
QMenu* NewPageMenu(QWebEnginePage* page, const QWebEngineContextMenuRequest& request,
                   const std::function<void()>& savePage, QWidget* parent);

} // namespace quillfox

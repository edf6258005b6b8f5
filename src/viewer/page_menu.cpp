/*
 * Chooses the entries from what the request reports under the mouse: an editable field gets a
 * short menu of its own and returns early, other places get the entries that fit them plus
 * navigation and saving. Apart from the save entry, the menu shows the page's own actions, so the
 * engine carries them out and keeps their enabled state.
 */
#include "viewer/page_menu.h"

#include <QMenu>
#include <QWebEngineContextMenuRequest>
#include <QWebEnginePage>

namespace quillfox {

QMenu* NewPageMenu(QWebEnginePage* page, const QWebEngineContextMenuRequest& request,
                   const std::function<void()>& savePage, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The page owns these actions; adding one to the menu passes no ownership, so they outlive the
    // menu when it deletes itself.
    const auto add = [menu, page](QWebEnginePage::WebAction action) {
        menu->addAction(page->action(action));
    };

    if (request.isContentEditable()) {
        add(QWebEnginePage::Cut);
        add(QWebEnginePage::Copy);
        add(QWebEnginePage::Paste);
        menu->addSeparator();
        add(QWebEnginePage::SelectAll);
        return menu;
    }
    if (!request.selectedText().isEmpty())
        add(QWebEnginePage::Copy);
    if (!request.linkUrl().isEmpty())
        add(QWebEnginePage::CopyLinkToClipboard);
    if (request.mediaType() == QWebEngineContextMenuRequest::MediaTypeImage) {
        add(QWebEnginePage::CopyImageToClipboard);
        add(QWebEnginePage::CopyImageUrlToClipboard);
    }
    if (!menu->isEmpty())
        menu->addSeparator();
    add(QWebEnginePage::Back);
    add(QWebEnginePage::Forward);
    menu->addSeparator();
    add(QWebEnginePage::SelectAll);
    QAction* save = menu->addAction(SavePageEntry);
    // The callback is captured as a copy, because the referenced one may be gone by the time the
    // entry is chosen.
    QObject::connect(save, &QAction::triggered, menu, [savePage] {
        if (savePage)
            savePage();
    });
    return menu;
}

} // namespace quillfox

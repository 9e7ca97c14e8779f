/*
 * Fills and empties a QMenu from code. AddItem and AddSeparator create actions parented to a menu
 * and insert them by position. ClearItems removes every action but deletes only what this menu
 * owns, so actions or submenus owned elsewhere survive it.
 */
#include "app/controls/LwPopupMenu.h"

#include <QAction>

TlwPopupMenu::TlwPopupMenu(QWidget* parent) : QMenu(parent) {}

QAction* TlwPopupMenu::AddItem(const QString& caption, bool atTop, std::function<void()> handler)
{
    auto* item = new QAction(caption, this);
    // The lambda's context object is the item itself, so the connection ends when the item is
    // deleted.
    if (handler)
        connect(item, &QAction::triggered, item, [handler = std::move(handler)] { handler(); });
    const QList<QAction*> items = actions();
    // A null "before" action appends, so atTop on an empty menu also just appends.
    insertAction(atTop && !items.isEmpty() ? items.first() : nullptr, item);
    return item;
}

QAction* TlwPopupMenu::AddSeparator(int position, QMenu* parent)
{
    QMenu* menu = parent ? parent : this;
    auto* separator = new QAction(menu);
    separator->setSeparator(true);
    const QList<QAction*> items = menu->actions();
    // A position of -1 or past the end gives a null "before", which appends. Position 0 inserts
    // ahead of the current first item.
    menu->insertAction(position >= 0 && position < items.size() ? items.at(position) : nullptr, separator);
    return separator;
}

void TlwPopupMenu::ClearItems()
{
    const QList<QAction*> items = actions();
    // The loop walks a copy taken before any removal, so removeAction does not shift the entries
    // still to be visited.
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        QAction* item = items.at(i);
        removeAction(item);
        // An entry with a submenu this menu owns goes by deleting that submenu. Any other entry is
        // deleted only when this menu is its parent.
        if (QMenu* submenu = item->menu<QMenu*>(); submenu && submenu->parent() == this)
            delete submenu;
        else if (item->parent() == this)
            delete item;
    }
}

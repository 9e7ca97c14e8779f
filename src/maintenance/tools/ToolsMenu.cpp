/*
 * Fills the tools menu from the link table. Rebuild removes every action after the fixed entries
 * and adds one action per stored link. Triggering an action passes only the link's Id to
 * startLink, which reads the link again before starting it.
 */
#include "maintenance/tools/ToolsMenu.h"

#include "app/MessageHelpers.h"
#include "data/DbError.h"
#include "maintenance/tools/Link.h"
#include "maintenance/tools/LinkLauncher.h"

#include <QAction>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

// A link that no longer loads is skipped without a message. Database errors are shown to the
// operator instead of being passed back to the menu.
void startLink(int id)
{
    try {
        TLink link;
        if (link.Load(id))
            LinkLauncher::Start(link);
    } catch (const EDatabaseError& error) {
        InfoBox(error.Message());
    }
}

} // namespace

namespace ToolsMenu {

void Rebuild(QMenu* menu)
{
    if (!menu)
        return;
    const QList<QAction*> actions = menu->actions();
    // The loop walks a copy of the action list taken before any removal, so its indexes stay valid
    // while entries are removed.
    for (qsizetype i = FixedEntries; i < actions.size(); ++i) {
        menu->removeAction(actions.at(i));
        // the fixed entries belong to the main window; the link entries are the menu's own
        if (actions.at(i)->parent() == menu)
            actions.at(i)->deleteLater();
    }
    try {
        TLinkSet links;
        links.OpenAll();
        TLwDataSet* rows = links.DataSet();
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const int id = rows->AsInteger(u"Id"_s);
            auto* action = new QAction(rows->AsString(u"Title"_s), menu);
            action->setObjectName(u"Link%1"_s.arg(id));
            action->setData(id);
            action->setStatusTip(rows->AsString(u"Note"_s));
            action->setToolTip(rows->AsString(u"Note"_s));
            // The Id is captured by value because the row cursor moves on. Using menu as the
            // context ends the connection when the menu is destroyed.
            QObject::connect(action, &QAction::triggered, menu, [id] { startLink(id); });
            menu->addAction(action);
        }
    } catch (const EDatabaseError& error) {
        InfoBox(error.Message());
    } catch (const EAbort&) {
        // the failed select has been shown
    }
}

} // namespace ToolsMenu

/*
 * Shared helpers for the pending lists of the circulation windows. CreatePendingGrid puts a grid
 * over a list, adds a remove item to its popup menu and, when a footer field is given, a footer
 * total. FitGridColumns sizes the columns of a grid that has no stored layout. RunGuarded and
 * RunSave wrap a window's steps and saves: a database error is shown, an abort ends quietly.
 * TWaitCursor keeps the wait cursor up for its own lifetime.
 */
#include "circulation/desk/PendingGrid.h"

#include "data/DbError.h"
#include "data/sets/LwDataSet.h"
#include "data/Notifier.h"
#include "grids/LwGridcx.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>

#include <algorithm>

using namespace Qt::StringLiterals;

TlwGridcx* CreatePendingGrid(QWidget* panel, TLwDataSet* rows, int layoutId, const QString& footerField,
                             std::function<void()> removed)
{
    TlwGridcx* grid = TlwGridcx::CreateOnPanel(panel, rows, layoutId);
    // no layout stored for this list yet
    if (!grid->LoadLayout(layoutId))
        FitGridColumns(*grid);
    QMenu* popup = grid->PopupMenuLw();
    auto* remove = new QAction(u"去除"_s, popup);
    remove->setObjectName(u"ActionRemove1"_s);
    // The grid is the connection's context, so the handler goes away with the grid; `rows` must
    // outlive it.
    QObject::connect(remove, &QAction::triggered, grid, [rows, removed = std::move(removed)] {
        if (!rows->Active() || rows->IsEmpty())
            return;
        rows->Delete();
        if (removed)
            removed();
    });
    // The remove item goes before the popup's own first item, with a separator between them; a
    // popup with no items just gets the remove item appended.
    const QList<QAction*> own = popup->actions();
    QAction* first = own.isEmpty() ? nullptr : own.first();
    popup->insertAction(first, remove);
    if (first)
        popup->insertSeparator(first);
    if (!footerField.isEmpty())
        grid->AddFooterSum(footerField);
    return grid;
}

void FitGridColumns(TLwGrid& grid)
{
    // Each column as wide as what it holds, and never narrower than its caption: a date, a count or
    // an amount needs a few digits, a title or a publisher more, so a return list shows its overdue
    // days and fine without scrolling.
    const TLwDataSet* rows = grid.DataSet();
    const int digit = grid.fontMetrics().horizontalAdvance(u'0');
    const QFontMetrics captions = grid.horizontalHeader()->fontMetrics();
    const TGridColumns& columns = grid.Columns();
    for (int column = 0; column < columns.size(); ++column) {
        const QString& name = columns.at(column).FieldName;
        // A column whose field the list lacks, or a grid with no list, is sized as a wide string.
        const int index = rows ? rows->FieldIndex(name) : -1;
        const TFieldType type = index >= 0 ? rows->Field(index).Type : TFieldType::WideString;
        // Widths are counted in digit widths. Example: a "BookName" string column takes 16 digits;
        // at 7 px per digit that is 16*7+4 = 116 px, and a caption 60 px wide needs only 76, so
        // 116 wins.
        int chars = 8;
        if (type == TFieldType::WideString || type == TFieldType::String) {
            if (name.endsWith(u"Name"_s, Qt::CaseInsensitive) || name.endsWith(u"Publisher"_s, Qt::CaseInsensitive))
                chars = 16;
            else if (name.contains(u"ISBN"_s, Qt::CaseInsensitive) || name.contains(u"ISSN"_s, Qt::CaseInsensitive))
                chars = 18;
            else
                chars = 10;
        } else if (type == TFieldType::DateTime) {
            chars = 11;
        }
        const int caption = captions.horizontalAdvance(columns.at(column).Title) + 16;
        grid.SetColumnWidth(column, std::max(chars * digit + 4, caption));
    }
}

double ColumnTotal(const TLwDataSet& rows, const QString& field)
{
    const int column = rows.FieldIndex(field);
    double total = 0;
    // A null cell converts to 0, so values 1.50, empty and 2.00 sum to 3.5.
    for (int row = 0; row < rows.RecordCount(); ++row)
        total += rows.CellValue(row, column).toDouble();
    return total;
}

void EmptyList(TLwDataSet& rows)
{
    rows.DisableControls();
    // Each pass moves to the first row and deletes it until none remain; an empty list skips the
    // loop.
    while (!rows.IsEmpty()) {
        rows.First();
        rows.Delete();
    }
    rows.EnableControls();
}

bool RunGuarded(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const EAbort&) {
    } catch (const EDatabaseError& error) {
        Notifier().Error(error.Message());
    }
    return false;
}

bool RunSave(const std::function<bool(QString& message)>& save)
{
    QString message;
    bool done = false;
    // A thrown database error leaves `done` false and has already been shown inside RunGuarded.
    RunGuarded([&] {
        const TWaitCursor wait;
        done = save(message);
    });
    // A false save with no message shows nothing more here.
    if (!done && !message.isEmpty())
        Notifier().Error(message);
    return done;
}

TWaitCursor::TWaitCursor()
{
    // Qt stacks override cursors, so nested waits restore one level each.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

TWaitCursor::~TWaitCursor()
{
    QApplication::restoreOverrideCursor();
}

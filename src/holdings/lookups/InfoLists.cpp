/*
 * Implements the list adapters for publishers and reader kinds; each wraps its own record set,
 * opened on all rows in its constructor. Add and Edit open the matching edit dialog with a save
 * callback. The callback writes to the database first and, only when that succeeds, copies the
 * saved record into the open client rows through MirrorRow, so the grid shows the change without a
 * requery. Delete asks for confirmation and removes the client row only when the database delete
 * succeeds. Reader kinds still used by readers are refused before anything is asked.
 */
#include "holdings/lookups/InfoLists.h"

#include "app/shell/Commands.h"
#include "app/MessageHelpers.h"
#include "data/sets/LwDataSet.h"
#include "data/Notifier.h"
#include "holdings/lookups/PublisherEditFrm.h"
#include "holdings/readers/ReaderskindEditFrm.h"
#include "reports/chooser/ProjRep.h"

using namespace Qt::StringLiterals;

namespace {

// Asked before a row goes, and only when there is one.
bool confirmRowDelete(TLwDataSet* rows)
{
    // Returns false without asking when the set is missing, closed or empty, so callers need no
    // checks of their own.
    if (!rows || !rows->Active() || rows->IsEmpty())
        return false;
    return Notifier().Confirm(u"\r\n确定要删除记录吗?\t"_s);
}

} // namespace

// Locate also moves the current row, so write fills the located row or the appended one. For
// example, after a new publisher is saved with Id 12, no row has Id 12 yet, so one is appended.
void MirrorRow(TLwDataSet& rows, int id, const std::function<void()>& write)
{
    if (rows.Locate(u"Id"_s, id))
        rows.Edit();
    else
        rows.Append();
    write();
    rows.Post();
}

TPublisherList::TPublisherList()
{
    m_set.OpenAll();
}

void TPublisherList::edit(RPublisher record, QWidget* parent)
{
    EditPublisher(
        record,
        [this](RPublisher& saved) {
            // Save writes the new Id back into saved, and the mirroring step then locates the row
            // by that Id.
            if (!TPublisherSet::Save(saved))
                return false;
            // This overload of AsData writes the record into the row that MirrorRow has just made
            // current.
            MirrorRow(*m_set.DataSet(), saved.Id, [&] { m_set.AsData(saved); });
            return true;
        },
        parent);
}

void TPublisherList::Add(QWidget* parent)
{
    edit(RPublisher(), parent);
}

void TPublisherList::Edit(QWidget* parent)
{
    // With no current row, Edit does nothing.
    if (RequireActive(m_set.DataSet()) && !m_set.DataSet()->IsEmpty())
        edit(m_set.AsData(), parent);
}

void TPublisherList::Delete(QWidget*)
{
    if (!confirmRowDelete(m_set.DataSet()))
        return;
    // The Id comes from the current row. The client row goes only when exactly one database row
    // was deleted.
    if (TPublisherSet::Delete(m_set.AsData().Id))
        m_set.DataSet()->Delete();
}

bool TPublisherList::Pick()
{
    const TLwDataSet* rows = m_set.DataSet();
    return m_pick && rows->Active() && !rows->IsEmpty() && m_pick(m_set.AsData());
}

TReaderskindList::TReaderskindList()
{
    m_set.OpenAll();
}

void TReaderskindList::edit(RReaderskind record, QWidget* parent)
{
    EditReaderskind(
        record,
        [this](RReaderskind& saved) {
            if (!TReaderskindSet::Save(saved))
                return false;
            MirrorRow(*m_set.DataSet(), saved.Id, [&] { m_set.SetAsData(saved); });
            return true;
        },
        parent);
}

void TReaderskindList::Add(QWidget* parent)
{
    edit(RReaderskind(), parent);
}

void TReaderskindList::Edit(QWidget* parent)
{
    if (RequireActive(m_set.DataSet()) && !m_set.DataSet()->IsEmpty())
        edit(m_set.AsData(), parent);
}

void TReaderskindList::Delete(QWidget*)
{
    TLwDataSet* rows = m_set.DataSet();
    if (!rows || !rows->Active() || rows->IsEmpty())
        return;
    // a reader without a kind lends with no limits at all, so a kind in use stays
    const RReaderskind kind = m_set.AsData();
    // This check comes before the confirmation, so the operator is never asked about a kind that
    // cannot go. A kind with 3 readers gets a warning that names the kind and the number 3, and
    // nothing is deleted.
    if (const int readers = TReaderskindSet::ReaderCount(kind.Id); readers > 0) {
        const QString text = u"\r\n读者类别 %1 有 %2 位读者在用, 不能删除!\r\n请先把这些读者改为其他类别.\t"_s;
        Notifier().Warning(text.arg(kind.Name).arg(readers));
        return;
    }
    if (!confirmRowDelete(rows))
        return;
    // As for publishers, the grid row is removed only after the database delete succeeds.
    if (TReaderskindSet::Delete(kind.Id))
        m_set.DataSet()->Delete();
}

bool TReaderskindList::Pick()
{
    const TLwDataSet* rows = m_set.DataSet();
    // Without a pick callback this returns false, so a picker over this list cannot close with a
    // pick.
    return m_pick && rows->Active() && !rows->IsEmpty() && m_pick(m_set.AsData());
}

void TReaderskindList::Refresh()
{
    // Requery rereads the rows from the database and drops any client-only changes.
    m_set.Requery();
}

void TReaderskindList::Print(QWidget* parent)
{
    // The report is printed over the open rows as they stand.
    TProjRep::PrintReport({m_set.DataSet()}, 1014, parent);
}

bool TReaderskindList::Import(QWidget*)
{
    // Import always refuses and returns false, so the list window does not refresh.
    InfoBox(u"不支持数据导入功能, 请添加录入"_s);
    return false;
}

/*
 * Runs the reader list's commands over a TReaderSet. Adding and editing open the reader dialog
 * with SaveReader as its save step, which stores the reader and writes it into the open rows.
 * Deleting asks first, and Pick hands the current row to a callback, which PickReader uses to copy
 * the choice out.
 */
#include "holdings/readers/ReaderList.h"

#include "grids/import/DataImportFrm.h"
#include "holdings/imports/ReaderImporter.h"

#include "app/shell/Commands.h"
#include "app/MessageHelpers.h"
#include "data/sets/LwDataSet.h"
#include "data/Notifier.h"
#include "holdings/lookups/InfoLists.h"
#include "holdings/lookups/PickerFrm.h"
#include "holdings/readers/ReaderEditFrm.h"
#include "reports/chooser/ProjRep.h"

using namespace Qt::StringLiterals;

TReaderList::TReaderList() = default;

bool TReaderList::SaveReader(RReader& reader)
{
    if (!TReaderSet::Save(reader))
        return false;
    // The open rows are updated only when the set is active. MirrorRow is given the stored Id and
    // a step that writes the reader into the current row.
    if (m_set.DataSet()->Active())
        MirrorRow(*m_set.DataSet(), reader.Id, [&] { m_set.SetAsData(reader); });
    return true;
}

void TReaderList::edit(const RReader& reader, QWidget* parent)
{
    // The dialog works on a copy, so the shown row changes only through SaveReader.
    RReader record = reader;
    EditReader(
        record, [this](RReader& saved) { return SaveReader(saved); }, parent);
}

void TReaderList::Add(QWidget* parent)
{
    edit(RReader::New(), parent);
}

void TReaderList::Edit(QWidget* parent)
{
    if (RequireActive(m_set.DataSet()) && !m_set.DataSet()->IsEmpty())
        edit(m_set.AsData(), parent);
}

void TReaderList::Delete(QWidget*)
{
    TLwDataSet* rows = m_set.DataSet();
    if (!rows || !rows->Active() || rows->IsEmpty())
        return;
    const int id = m_set.AsData().Id;
    // A reader who still has books out or fines to pay is named with both, so the operator does not
    // lose track of them by accident; one who owes nothing gets the plain question.
    QString question = TReaderSet::DeleteQuestion(id);
    // An empty question means the reader owes nothing, so the plain confirmation is asked instead.
    if (question.isEmpty())
        question = u"\r\n确定要删除记录吗?\t"_s;
    if (!Notifier().Confirm(question))
        return;
    // The row leaves the grid only when the database delete reports success.
    if (TReaderSet::Delete(id))
        rows->Delete();
}

void TReaderList::Refresh()
{
    m_set.Requery();
}

void TReaderList::Print(QWidget* parent)
{
    TProjRep::PrintReport({m_set.DataSet(), Where().DataSet()}, 1013, parent, m_selection);
}

bool TReaderList::Import(QWidget* parent)
{
    TReaderImporter importer;
    return TDataImportFrm::RunImport(importer, parent);
}

bool TReaderList::Pick()
{
    if (!m_pick || !m_set.DataSet()->Active() || m_set.DataSet()->IsEmpty())
        return false;
    return m_pick(m_set.AsData());
}

bool PickReader(RReader& reader, QWidget* parent)
{
    TReaderList list;
    // The callback always accepts, copying the picked reader out. Search opens every reader before
    // the pick window shows.
    list.SetOnPick([&reader](const RReader& picked) {
        reader = picked;
        return true;
    });
    list.Search();
    return PickFromList(
        list.DataSet(), 1010, [&list](TLwDataSet&) { return list.Pick(); }, parent);
}

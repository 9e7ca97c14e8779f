#include "circulation/fines/FineList.h"

#include "circulation/fines/FineEditFrm.h"
#include "data/Notifier.h"
#include "data/sets/LwDataSet.h"

using namespace Qt::StringLiterals;

TFineList::TFineList() = default;

bool TFineList::Pay(QWidget* parent)
{
    const TLwDataSet* rows = DataSet();
    if (!rows->Active() || rows->IsEmpty()) {
        Notifier().Warning(EmptyText);
        return false;
    }
    RFine fine;
    GetRow(fine);
    if (!fine.Finedate.isNull())
        Notifier().Warning(PaidText);
    return TFineEditFrm::Execute(
        fine, [this](RFine& paid, QString& message) { return PayRow(paid, message); }, parent);
}

bool TFineList::PayRow(RFine& fine, QString& message)
{
    if (!PayFine(fine, message))
        return false;
    TLwDataSet* rows = DataSet();
    if (!rows->Active() || !rows->Locate(u"Id"_s, fine.Id))
        return true;
    RefreshRow(fine);
    if (fine.PaytypeId != PayFromDeposit)
        return true;
    // The reader's other fines show the same balance; the next one paid from it must not offer the old.
    const TLwDataSet::TBookmark paid = rows->Bookmark();
    const int readerColumn = rows->FieldIndex(u"ReaderId"_s);
    QList<TLwDataSet::TBookmark> same;
    for (int row = 0; row < rows->RecordCount(); ++row)
        if (rows->CellValue(row, readerColumn).toInt() == fine.ReaderId)
            same << rows->BookmarkAt(row);
    // by bookmark, as a list sorted on the balance moves its rows while they are written
    rows->DisableControls();
    for (const TLwDataSet::TBookmark bookmark : same) {
        rows->GotoBookmark(bookmark);
        rows->Edit();
        rows->SetValue(u"ReaderDeposit"_s, fine.ReaderDeposit);
        rows->Post();
    }
    rows->GotoBookmark(paid);
    rows->EnableControls();
    return true;
}

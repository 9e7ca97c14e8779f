#include "maintenance/clearing/DataClearing.h"

#include "data/Database.h"
#include "data/Transaction.h"

using namespace Qt::StringLiterals;

QStringList TDataClearing::Tables(TClearRange range)
{
    QStringList tables{u"fines"_s, u"writeoffs"_s, u"loans"_s, u"charges"_s};
    if (range == TClearRange::Everything)
        tables += {u"readersphoto"_s, u"readers"_s, u"books"_s, u"journals"_s, u"publishers"_s};
    return tables;
}

void TDataClearing::Clear(TClearRange range)
{
    TDatabase& db = Database();
    TTransaction transaction(db);
    // Circulation saves of other workstations queue behind this one instead of writing a loan that
    // is deleted a moment later.
    db.LockTable(u"loans"_s);
    const QStringList tables = Tables(range);
    for (const QString& table : tables)
        db.Execute(u"delete from "_s + table);
    if (range == TClearRange::Circulation) {
        // Without loans and write-offs every copy is on the shelf again and no reader owes or holds
        // anything: the counters and deposits must say the same as the (now empty) records.
        for (const QString& table : {u"books"_s, u"journals"_s})
            db.Execute(u"update "_s + table +
                       u" set QtyLib=coalesce(QtyLib,0)+coalesce(QtyLoan,0)+coalesce(QtyOff,0), QtyLoan=0, QtyOff=0, "
                       "TimesLoan=0"_s);
        db.Execute(u"update readers set Loaning=0, Loanall=0, Loanover=0, Deposit=0"_s);
    }
    transaction.Commit();
}

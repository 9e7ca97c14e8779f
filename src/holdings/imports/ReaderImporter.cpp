/*
 * Sets up the generic importer for the readers table: the file columns it maps, a sample sheet,
 * the reader-kind lookup, the values every new reader gets, and a deposit booked after each
 * insert. The file's deposit is not written with the row. fixedColumns stores 0, and afterInsert
 * books the amount as a charge and adds it to the reader's deposit.
 */
#include "holdings/imports/ReaderImporter.h"

#include "circulation/deposits/ChargeSet.h"
#include "data/Clock.h"
#include "data/Database.h"
#include "grids/import/ImportValue.h"
#include "holdings/readers/ReaderSet.h"
#include "project/Operator.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

// Defaults such as the registration date are computed once, when the importer is built, not for
// each row.
TReaderImporter::TReaderImporter()
    : TDataImporter(u"readers"_s,
                    {
                        {u"Code"_s, u"读者编号"_s, TTargetKind::Text, true},
                        {u"Name"_s, u"姓名"_s, TTargetKind::Text, true},
                        {u"Ping"_s, u"姓名首拼"_s},
                        {u"Sex"_s, u"性别"_s},
                        {u"KindName"_s, u"读者类别"_s, TTargetKind::Lookup},
                        {u"Tel"_s, u"联系电话"_s},
                        {u"Dept"_s, u"部门"_s},
                        // as the reader dialog: registered today unless the file says when
                        {u"Adddate"_s, u"登记日期"_s, TTargetKind::Date, false,
                         Clock::Today().toString(u"yyyy-MM-dd"_s)},
                        {u"Address"_s, u"联系地址"_s},
                        {u"IDCode"_s, u"身份证号"_s},
                        {u"Notes"_s, u"备注"_s, TTargetKind::Memo},
                        {u"Deposit"_s, u"剩余押金"_s, TTargetKind::Money, false, QString(), false},
                    },
                    0, u"KindName"_s, u"KindId"_s, true)
{
}

QList<QStringList> TReaderImporter::SampleRows() const
{
    // The first row is the header, using the same captions as the targets; the other rows are
    // example readers.
    return {
        {u"读者编号"_s, u"姓名"_s, u"性别"_s, u"读者类别"_s, u"部门"_s, u"联系电话"_s, u"登记日期"_s, u"剩余押金"_s},
        {u"R000001"_s, u"张明"_s, u"男"_s, u"学生"_s, u"初一(1)班"_s, u"13800000001"_s, u"2024-09-01"_s, u"20.00"_s},
        {u"R000002"_s, u"李华"_s, u"女"_s, u"教师"_s, u"语文组"_s, u"13800000002"_s, u"2024-09-01"_s, u"0"_s},
    };
}

QHash<QString, std::pair<QVariant, QString>> TReaderImporter::loadLookup() const
{
    // Keys are trimmed, case-folded names, and blank names are skipped. Because rows come in
    // ascending Id order, the lowest Id wins among duplicate names.
    QHash<QString, std::pair<QVariant, QString>> kinds;
    QSqlQuery query = Database().Select(u"select Id, Name from readerskind order by Id"_s);
    while (query.next()) {
        const QString name = query.value(1).toString().trimmed();
        if (!name.isEmpty() && !kinds.contains(name.toCaseFolded()))
            kinds.insert(name.toCaseFolded(), {query.value(0), name});
    }
    return kinds;
}

QList<std::pair<QString, QVariant>> TReaderImporter::fixedColumns() const
{
    // a new reader is in the normal state, with nothing lent and an empty deposit until its top-up
    return {{u"StateId"_s, 1}, {u"Loaning"_s, 0}, {u"Loanall"_s, 0}, {u"Loanover"_s, 0}, {u"Deposit"_s, 0.0}};
}

bool TReaderImporter::afterInsert(int id, int row, QString& message)
{
    double amount = 0;
    bool given = false;
    QString reason;
    // Only a nonzero amount that the file actually gives is booked; otherwise the reader stays
    // imported with the 0 deposit.
    if (!ImportValue::Money(textOf(row, u"Deposit"_s), amount, given, reason) || !given || amount == 0)
        return true;
    double balance = 0;
    // A StoreCharge result of 0 counts as failure. AddDeposit runs only after the charge has been
    // stored.
    if (TChargeSet::StoreCharge(id, amount, Clock::Today(), CurrentOperator().LoginId) == 0 ||
        !TReaderSet::AddDeposit(id, amount, balance)) {
        message = u"读者押金写入失败"_s;
        return false;
    }
    return true;
}

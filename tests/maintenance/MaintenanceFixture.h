#pragma once

#include "circulation/CirculationFixture.h"
#include "circulation/writeoffs/WriteoffSteps.h"

#include <QCryptographicHash>
#include <QSqlRecord>

// A small library with every kind of record the maintenance steps touch: loans open and returned,
// fines, write-offs of a lent and of a shelf copy, top-ups, a publisher and a reader photo large
// enough that a copy of the database takes several steps.
namespace MaintenanceFixture {

inline const QStringList AllTables{
    u"schemaversion"_s, u"publishers"_s,  u"catalogs"_s,     u"books"_s,   u"journals"_s,  u"readerskind"_s,
    u"readers"_s,       u"readerstate"_s, u"readersphoto"_s, u"loans"_s,   u"writeoffs"_s, u"fines"_s,
    u"finetypes"_s,     u"charges"_s,     u"operator"_s,     u"options"_s, u"keyvalue"_s,  u"Company"_s,
    u"report"_s,        u"link"_s,        u"syscols"_s,      u"backup"_s};

// Tables no clearing range names.
inline const QStringList ShellTables{
    u"operator"_s, u"options"_s,  u"keyvalue"_s,    u"Company"_s,     u"report"_s,    u"link"_s,         u"syscols"_s,
    u"backup"_s,   u"catalogs"_s, u"readerskind"_s, u"readerstate"_s, u"finetypes"_s, u"schemaversion"_s};

inline void AddPhoto(int readerId, int bytes)
{
    QByteArray photo(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        photo[i] = char((i * 7919 + readerId) & 0xff);
    Database().Execute(u"insert into readersphoto(ReaderId, Ext, Photo) values(:ReaderId, 'jpg', :Photo)"_s,
                       {MakeParam(u"ReaderId"_s, readerId), MakeParam(u"Photo"_s, photo)});
}

inline bool Open(const QString& engine)
{
    if (!CirculationFixture::Open(engine))
        return false;
    using namespace CirculationFixture;
    using namespace WriteoffSteps;
    Database().Execute(u"insert into publishers(Id, Name) values(1, '人民出版社')"_s);
    AddPhoto(2, 1 << 20);
    if (!LendBooks({1, 2}, 1, 0) || !LendBooks({3}, 2, 0) || !LendJournals({1}, 3, 0))
        return false;
    Clock::SetFixed(At(20));
    // reader 1 returns late and pays from the deposit; loan 3 (reader 2, book 3) is written off
    if (!ReturnBooks(1, 2))
        return false;
    if (WriteOffLoan(3, 3) == 0 || WriteOffShelf(5) == 0)
        return false;
    TopUp(2, 25.0);
    return true;
}

// Every row of `tables`, in key order, folded into one digest per table.
inline QHash<QString, QByteArray> Fingerprint(const QStringList& tables = AllTables)
{
    QHash<QString, QByteArray> result;
    for (const QString& table : tables) {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        QSqlQuery rows = Database().Select(u"select * from %1 order by 1"_s.arg(table));
        int count = 0;
        while (rows.next()) {
            ++count;
            const QSqlRecord record = rows.record();
            for (int i = 0; i < record.count(); ++i) {
                const QVariant value = rows.value(i);
                hash.addData(value.isNull() ? QByteArray("<null>") : value.toString().toUtf8());
                hash.addData("|");
            }
            hash.addData("\n");
        }
        result.insert(table, QByteArray::number(count) + ' ' + hash.result().toHex());
    }
    return result;
}

inline int Count(const QString& table)
{
    QSqlQuery query = Database().Select(u"select count(*) from %1"_s.arg(table));
    return query.next() ? query.value(0).toInt() : -1;
}

} // namespace MaintenanceFixture

#include "data/Database.h"
#include "data/DbError.h"
#include "data/sets/LwClientDataSet.h"
#include "data/sets/QuerySet.h"
#include "data/sets/RecordSet.h"
#include "data/RowCursor.h"
#include "data/RowWriter.h"
#include "support/RecordingNotifier.h"
#include "support/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A small table class of the kind every later table follows.
class TPeopleSet : public TRecordSet
{
public:
    TPeopleSet()
    {
        AddField(TFieldType::Integer, u"Id"_s, -1, false, QString());
        AddField(TFieldType::WideString, u"Name"_s, 50, true, u"姓名"_s);
        AddField(TFieldType::Float, u"Deposit"_s, -1, true, u"押金"_s);
        AddField(TFieldType::DateTime, u"Adddate"_s, -1, true, u"登记日期"_s);
    }
};

void makePeople(const QStringList& names)
{
    TDatabase& db = Database();
    db.Execute(u"create table people (Id integer primary key, Name varchar(50), Deposit float, Adddate %1)"_s.arg(
        db.Engine() == TEngine::PostgreSQL ? u"timestamp(0)"_s : u"datetime"_s));
    int id = 0;
    for (const QString& name : names)
        db.ExecSQL(u"insert into people(Id, Name, Deposit, Adddate) values(:Id, :Name, :Deposit, :Adddate)"_s,
                   {MakeParam(u"Id"_s, ++id), MakeParam(u"Name"_s, name), MakeParam(u"Deposit"_s, id * 1.5),
                    MakeParam(u"Adddate"_s, QDate(2024, 1, 1).addDays(id - 1))});
}

QStringList column(TLwDataSet* set, const QString& field)
{
    QStringList values;
    for (int row = 0; row < set->RecordCount(); ++row)
        values.append(set->CellText(row, set->FieldIndex(field)));
    return values;
}

} // namespace

class TestDataSets : public QObject
{
    Q_OBJECT

private slots:
    void openBindsDeclaredFields_data() { QTest::addColumn<QString>("engine"); TTestDatabase::AddEngineRows(); }
    void openBindsDeclaredFields()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenEmpty(engine));
        makePeople({u"张三"_s, u"李四"_s, u"王五"_s});
        TPeopleSet people;
        QCOMPARE(people.Open(u"select Name, Id, Deposit, Adddate, 1 as Extra from people order by Id"_s), 3);
        TLwDataSet* set = people.DataSet();
        QAbstractItemModelTester tester(set, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(set->FieldCount(), 4); // the extra column is ignored
        QCOMPARE(set->headerData(1, Qt::Horizontal).toString(), u"姓名"_s);
        QCOMPARE(set->AsInteger(u"ID"_s), 1); // names match without regard to case
        QCOMPARE(set->AsString(u"Name"_s), u"张三"_s);
        QCOMPARE(set->AsDateTime(u"Adddate"_s), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
        QCOMPARE(set->CellText(0, 3), u"2024-01-01"_s);
        QCOMPARE(set->data(set->index(2, 2)).toString(), u"4.5"_s);
        QCOMPARE(people.SqlText(), u"select Name, Id, Deposit, Adddate, 1 as Extra from people order by Id"_s);

        // three rows joined give three lines without a trailing break; the current row moves to the end
        QCOMPARE(people.JoinField(u"Name"_s, u"\r\n"_s), u"张三\r\n李四\r\n王五"_s);
        QVERIFY(set->Eof());
        QCOMPARE(set->RecNo(), 3);

        // a closed or empty set joins to nothing
        people.Open(u"select Name, Id, Deposit, Adddate from people where Id=-1"_s);
        QCOMPARE(people.JoinField(u"Name"_s, u","_s), QString());
        people.Close();
        QCOMPARE(people.JoinField(u"Name"_s, u","_s), QString());
    }

    // A long result repeats some texts and dates and not others; each repeated value is converted once
    // and shared, and a column whose values hardly repeat stops being remembered part-way. Every cell
    // must read back as stored wherever those switches fall.
    void longResultsReadBackExactly_data() { QTest::addColumn<QString>("engine"); TTestDatabase::AddEngineRows(); }
    void longResultsReadBackExactly()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenEmpty(engine));
        makePeople({});
        const auto nameOf = [](int id) {
            // unique names first, so the name column gives up remembering, then three names over and over
            return id <= 400 ? u"读者%1"_s.arg(id) : QStringList{u"张三"_s, u"李四"_s, u"王五"_s}.at(id % 3);
        };
        const auto dayOf = [](int id) {
            // a few days repeated, each twentieth row at a time of day
            return QDateTime(QDate(2024, 1, 1).addDays(id % 7), id % 20 == 0 ? QTime(9, 30, 15) : QTime(0, 0));
        };
        constexpr int rows = 1200;
        TDatabase& db = Database();
        db.BeginTrans();
        for (int id = 1; id <= rows; ++id)
            db.ExecSQL(u"insert into people(Id, Name, Deposit, Adddate) values(:Id, :Name, :Deposit, :Adddate)"_s,
                       {MakeParam(u"Id"_s, id), MakeParam(u"Name"_s, nameOf(id)), MakeParam(u"Deposit"_s, id * 0.5),
                        MakeParam(u"Adddate"_s, dayOf(id))});
        db.CommitTrans();

        TPeopleSet people;
        QCOMPARE(people.Open(u"select Id, Name, Deposit, Adddate from people order by Id"_s), rows);
        TLwDataSet* set = people.DataSet();
        for (int row = 0; row < rows; ++row) {
            const int id = row + 1;
            QCOMPARE(set->CellValue(row, set->FieldIndex(u"Name"_s)).toString(), nameOf(id));
            QCOMPARE(set->CellValue(row, set->FieldIndex(u"Adddate"_s)).toDateTime(), dayOf(id));
            QCOMPARE(set->CellValue(row, set->FieldIndex(u"Deposit"_s)).toDouble(), id * 0.5);
        }
    }

    void failingSelectShowsTheBox_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("sql");
        for (const QString& engine : TTestDatabase::Engines()) {
            QTest::newRow(qPrintable(engine + u" missing declared column"_s))
                << engine << u"select Id, Name, Deposit from people"_s;
            QTest::newRow(qPrintable(engine + u" bad statement"_s)) << engine << u"select * from nowhere"_s;
        }
    }
    void failingSelectShowsTheBox()
    {
        QFETCH(QString, engine);
        QFETCH(QString, sql);
        QVERIFY(TTestDatabase::OpenEmpty(engine));
        makePeople({u"a"_s});
        TRecordingNotifier notifier;
        TPeopleSet people;
        QVERIFY_THROWS_EXCEPTION(EAbort, people.Open(sql));
        QVERIFY(!people.Active());
        QCOMPARE(notifier.Messages().size(), 1);
        const QString prefix = u"SQL语句错误,原文如下:\r\n"_s + sql + u"\r\n\r\n错误提示:\r\n"_s;
        QVERIFY2(notifier.LastText().startsWith(prefix), qPrintable(notifier.LastText()));
        QVERIFY(notifier.LastText().size() > prefix.size());
        QCOMPARE(notifier.Messages().first().Kind, u"info"_s);
    }

    void requery_data() { QTest::addColumn<QString>("engine"); TTestDatabase::AddEngineRows(); }
    void requery()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenEmpty(engine));
        makePeople({u"a"_s, u"b"_s, u"c"_s});

        TQuerySet query;
        query.AddField(TFieldType::Integer, u"Id"_s, -1, false, QString());
        query.AddField(TFieldType::WideString, u"Name"_s, 50, true, u"名称"_s);
        QCOMPARE(query.DataSet()->Field(1).DisplayWidth, 75);
        query.Open(u"select Id, Name from people where Id>=:From order by Name desc"_s, {MakeParam(u"From"_s, 1)});
        QVERIFY(query.DataSet()->Locate(u"Id"_s, 2));
        Database().ExecSQL(u"update people set Name='zz' where Id=1"_s);
        query.Requery(u"Id"_s);
        QCOMPARE(query.DataSet()->AsInteger(u"Id"_s), 2); // still on the same row
        QCOMPARE(query.DataSet()->RecNo(), 3);           // which now sorts last
        query.Requery();
        QCOMPARE(query.DataSet()->RecNo(), 1);

        TPeopleSet people;
        people.Open(u"select * from people order by Id"_s);
        people.DataSet()->Last();
        Database().ExecSQL(u"delete from people where Id=3"_s);
        QSignalSpy resets(people.DataSet(), &QAbstractItemModel::modelReset);
        people.Requery();
        QCOMPARE(resets.size(), 1); // the views hear of it once
        QCOMPARE(people.DataSet()->RecordCount(), 2);
        QCOMPARE(people.DataSet()->RecNo(), 1);
    }

    void deletesTouchOnlyTheClientCopy_data() { QTest::addColumn<QString>("engine"); TTestDatabase::AddEngineRows(); }
    void deletesTouchOnlyTheClientCopy()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenEmpty(engine));
        makePeople({u"a"_s, u"b"_s, u"c"_s});
        TPeopleSet people;
        people.Open(u"select * from people order by Id"_s);
        QAbstractItemModelTester tester(people.DataSet(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        people.DataSet()->SetRecNo(2);
        people.DeleteCurrent();
        QCOMPARE(column(people.DataSet(), u"Name"_s), (QStringList{u"a"_s, u"c"_s}));
        QCOMPARE(people.DataSet()->AsString(u"Name"_s), u"c"_s); // the next row becomes current
        people.DeleteAll();
        QVERIFY(people.DataSet()->IsEmpty());
        people.DeleteCurrent(); // nothing left: no error
        QSqlQuery q = Database().Select(u"select count(*) from people"_s);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 3);
    }

    void clientEditingSortFilter()
    {
        TLwClientDataSet client;
        client.AddFieldDef(TFieldType::WideString, u"Short"_s, 10, true, u"短"_s);
        client.AddFieldDef(TFieldType::WideString, u"Name"_s, 50, true, u"名称"_s);
        client.AddFieldDef(TFieldType::WideString, u"Long"_s, 400, true, u"长"_s);
        client.AddField(TFieldType::Float, u"Price"_s, true, u"价格"_s).DisplayFormat = u"0.00"_s;
        client.AddField(TFieldType::Integer, u"Qty"_s, true, u"数量"_s);
        TField& total = client.AddField(TFieldType::Float, u"Total"_s, true, u"金额"_s);
        total.Calculated = true;
        total.DisplayFormat = u"0.##"_s;
        TLwDataSet* set = client.DataSet();
        QCOMPARE(set->Field(0).Size, -1);
        QCOMPARE(set->Field(1).Size, 50);
        QCOMPARE(set->Field(2).Size, 140);
        set->SetOnCalcFields([](TLwDataSet& s) { s.SetValue(u"Total"_s, s.AsFloat(u"Price"_s) * s.AsInteger(u"Qty"_s)); });
        client.CreateDataSet();
        QAbstractItemModelTester tester(set, QAbstractItemModelTester::FailureReportingMode::QtTest);

        const struct { const char16_t* name; double price; int qty; } rows[] = {
            {u"beta", 2.5, 2}, {u"Alpha", 10, 1}, {u"gamma", 2.5, 3}, {u"delta", 0.125, 8}};
        for (const auto& r : rows) {
            set->Append();
            set->SetValue(u"Name"_s, QString::fromUtf16(r.name));
            set->SetValue(u"Price"_s, r.price);
            set->SetValue(u"Qty"_s, r.qty);
            set->Post();
        }
        QCOMPARE(set->RecordCount(), 4);
        QCOMPARE(column(set, u"Total"_s), (QStringList{u"5"_s, u"10"_s, u"7.5"_s, u"1"_s}));
        QCOMPARE(column(set, u"Price"_s), (QStringList{u"2.50"_s, u"10.00"_s, u"2.50"_s, u"0.13"_s}));

        // sort by several fields, text without regard to case; the current row stays current
        set->Locate(u"Name"_s, u"ALPHA"_s);
        set->SetSort(u"Price DESC, Name"_s);
        QCOMPARE(column(set, u"Name"_s), (QStringList{u"Alpha"_s, u"beta"_s, u"gamma"_s, u"delta"_s}));
        QCOMPARE(set->RecNo(), 1);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, set->SetSort(u"Nope"_s));

        // an edit re-sorts and recalculates
        QVERIFY(set->Locate(u"Name"_s, u"del"_s, TLwDataSet::PartialKey | TLwDataSet::CaseInsensitive));
        set->Edit();
        set->SetValue(u"Price"_s, 100);
        set->Post();
        QCOMPARE(column(set, u"Name"_s).first(), u"delta"_s);
        QCOMPARE(set->AsFloat(u"Total"_s), 800.0);

        // a filter hides rows and navigation walks only what is shown
        set->SetFilter([](const TLwDataSet& s, const QVariantList& v) { return v.at(s.FieldIndex(u"Qty"_s)).toInt() > 1; });
        QCOMPARE(column(set, u"Name"_s), (QStringList{u"delta"_s, u"beta"_s, u"gamma"_s}));
        int walked = 0;
        for (set->First(); !set->Eof(); set->Next())
            ++walked;
        QCOMPARE(walked, 3);
        const auto mark = [&] { set->First(); set->Next(); return set->Bookmark(); }();
        set->ClearFilter();
        QVERIFY(set->GotoBookmark(mark));
        QCOMPARE(set->AsString(u"Name"_s), u"beta"_s);

        // cancel throws the buffer away; editing outside an edit is refused
        set->Edit();
        set->SetValue(u"Name"_s, u"changed"_s);
        set->Cancel();
        QCOMPARE(set->AsString(u"Name"_s), u"beta"_s);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, set->SetValue(u"Name"_s, u"x"_s));

        // disabled controls: the views hear one reset at the end
        QSignalSpy resets(set, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(set, &QAbstractItemModel::rowsInserted);
        set->DisableControls();
        set->SetSort(QString());
        set->Append();
        set->SetValue(u"Name"_s, u"epsilon"_s);
        set->Post();
        set->EnableControls();
        QCOMPARE(resets.size(), 1);
        QCOMPARE(inserts.size(), 0);
        QCOMPARE(set->RecordCount(), 5);
        QCOMPARE(set->AsString(u"Name"_s), u"epsilon"_s);
        QVERIFY(set->IsNull(u"Price"_s));
        QCOMPARE(set->AsFloat(u"Price"_s), 0.0); // a null reads as 0
        QCOMPARE(set->AsString(u"Price"_s), QString());
    }

    // A loaded result keeps its texts side by side in the column's chunks. Changing a repeated text in
    // one row, deleting rows and adding a field must leave every other row's values as they were,
    // nulls and empty texts included, and a calculation that fails must not leave half a row behind.
    void sharedValuesStayPerRow_data() { QTest::addColumn<QString>("engine"); TTestDatabase::AddEngineRows(); }
    void sharedValuesStayPerRow()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenEmpty(engine));
        QStringList names;
        for (int i = 1; i <= 600; ++i)
            names.append(i % 3 == 0 ? u"同名"_s : i % 3 == 1 ? u"读者%1"_s.arg(i) : u""_s);
        makePeople(names);
        Database().Execute(u"update people set Name=null where Id=2"_s);
        Database().Execute(u"update people set Deposit=null, Adddate=null where Id=4"_s);
        TPeopleSet people;
        people.Open(u"select * from people order by Id"_s);
        TLwDataSet* set = people.DataSet();
        QCOMPARE(set->RecordCount(), 600);
        const int name = set->FieldIndex(u"Name"_s);
        QVERIFY(set->CellValue(1, name).isNull());
        QVERIFY(!set->CellValue(4, name).isNull());
        QCOMPARE(set->CellValue(4, name).toString(), QString(u""_s));
        QVERIFY(set->CellValue(3, set->FieldIndex(u"Deposit"_s)).isNull());
        QVERIFY(set->CellValue(3, set->FieldIndex(u"Adddate"_s)).isNull());
        QCOMPARE(set->CellValue(5, set->FieldIndex(u"Adddate"_s)).toDateTime(), QDate(2024, 1, 6).startOfDay());

        QVERIFY(set->Locate(u"Id"_s, 6));
        set->Edit();
        set->SetValue(u"Name"_s, u"改名"_s);
        set->Post();
        QCOMPARE(set->CellText(5, name), u"改名"_s);
        QCOMPARE(set->CellText(2, name), u"同名"_s);
        QCOMPARE(set->CellText(8, name), u"同名"_s);

        // deleting rows shifts the later ones without mixing their fields
        for (const int id : {1, 300, 600}) {
            QVERIFY(set->Locate(u"Id"_s, id));
            set->Delete();
        }
        QCOMPARE(set->RecordCount(), 597);
        for (int row = 0; row < set->RecordCount(); ++row) {
            set->SetRecNo(row + 1);
            const int id = set->AsInteger(u"Id"_s);
            QCOMPARE(set->AsFloat(u"Deposit"_s), id == 4 ? 0.0 : id * 1.5);
            const QString expected = id == 6 ? u"改名"_s : id == 2 ? QString() : names.at(id - 1);
            QCOMPARE(set->AsString(u"Name"_s), expected);
        }

        // a field added to the open set is null in every row and takes values
        set->AddField(TFieldType::Integer, u"Extra"_s);
        QVERIFY(set->CellValue(0, set->FieldIndex(u"Extra"_s)).isNull());
        set->Last();
        set->Edit();
        set->SetValue(u"Extra"_s, 7);
        set->Post();
        QCOMPARE(set->AsInteger(u"Extra"_s), 7);

        // a calculation that throws on the new row leaves the rows as they were and the row unposted
        set->SetOnCalcFields([](TLwDataSet& s) {
            if (s.AsString(u"Name"_s) == u"坏"_s)
                throw EDatabaseError(u"计算失败"_s);
        });
        set->Append();
        set->SetValue(u"Name"_s, u"坏"_s);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, set->Post());
        QCOMPARE(set->State(), TLwDataSet::TState::Insert);
        QCOMPARE(set->RecordCount(), 597);
        set->SetValue(u"Name"_s, u"好"_s);
        set->Post();
        QCOMPARE(set->RecordCount(), 598);
        QCOMPARE(set->AsString(u"Name"_s), u"好"_s);
    }

    // Dates are kept as their local date and time and texts in shared chunks: what goes in must come
    // back, as a value and as the grid's text, across chunk ends and for texts longer than a chunk.
    void datesAndTextsReadBack()
    {
        TLwClientDataSet client;
        client.AddField(TFieldType::DateTime, u"When"_s, true, u"时间"_s);
        client.AddField(TFieldType::WideString, u"Text"_s, true, u"文字"_s);
        TLwDataSet* set = client.DataSet();
        client.CreateDataSet();
        const QDateTime utc(QDate(2026, 3, 1), QTime(2, 30), Qt::UTC);
        const QList<QVariant> whens = {QDateTime(QDate(2026, 12, 13), QTime(0, 0)),
                                       QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7, 250)),
                                       u"2024-02-29 23:59:59"_s,
                                       QDate(1999, 1, 2),
                                       utc,
                                       QVariant(),
                                       u"不是日期"_s};
        const QStringList texts = {QString(40000, u'长'), u"短"_s, QString(), u"末"_s};
        for (int i = 0; i < 700; ++i) {
            set->Append();
            set->SetValue(u"When"_s, whens.at(i % whens.size()));
            set->SetValue(u"Text"_s, i < int(texts.size()) ? texts.at(i) : u"第%1行的文字"_s.arg(i).repeated(i % 40));
            set->Post();
        }
        const int when = set->FieldIndex(u"When"_s);
        const QStringList shown = {u"2026-12-13"_s, u"2026-12-13 09:05:07"_s, u"2024-02-29 23:59:59"_s,
                                   u"1999-01-02"_s, utc.toLocalTime().toString(u"yyyy-MM-dd hh:mm:ss"_s),
                                   QString(), QString()};
        for (int row = 0; row < 700; ++row) {
            const int k = row % int(whens.size());
            QCOMPARE(set->CellText(row, when), shown.at(k));
            QCOMPARE(set->data(set->index(row, when)).toString(), shown.at(k));
            QCOMPARE(set->CellValue(row, when).isNull(), k >= 5);
            const QString text = set->CellValue(row, set->FieldIndex(u"Text"_s)).toString();
            QCOMPARE(text, row < int(texts.size()) ? texts.at(row) : u"第%1行的文字"_s.arg(row).repeated(row % 40));
        }
        QCOMPARE(set->CellValue(1, when).toDateTime(), QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7, 250)));
        QCOMPARE(set->CellValue(4, when).toDateTime(), utc);
        QCOMPARE(set->CellValue(4, when).toDateTime().timeSpec(), Qt::LocalTime);

        // sorted by date: nulls first, then in time order
        set->SetSort(u"When"_s);
        QVERIFY(set->CellValue(0, when).isNull());
        QDateTime last;
        for (int row = 0; row < set->RecordCount(); ++row) {
            const QDateTime at = set->CellValue(row, when).toDateTime();
            if (!at.isValid())
                continue;
            QVERIFY(!last.isValid() || last <= at);
            last = at;
        }
        QCOMPARE(last, QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7, 250)));
    }

    // A select a data set loads is read past the driver on SQLite (SelectRows). Every cell must come
    // out as it does through the driver: each storage class into each column type, nulls, a whole
    // amount kept as an integer, texts across and beyond a chunk, a leading byte-order mark, a stored
    // text where a number or a date is declared, and the bound values of every type.
    void selectRowsReadAsTheDriver_data() { QTest::addColumn<QString>("engine"); TTestDatabase::AddEngineRows(); }
    void selectRowsReadAsTheDriver()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenEmpty(engine));
        TDatabase& db = Database();
        const bool lite = db.Engine() == TEngine::SQLite;
        db.Execute(u"create table cells (Id integer primary key, Whole %1, Amount numeric(12,2), Name varchar(50), "
                   u"Note text, Flag smallint, Stamp %2, Data %3)"_s.arg(lite ? u"integer"_s : u"text"_s,
                                                                      lite ? u"text"_s : u"timestamp(0)"_s,
                                                                      lite ? u"blob"_s : u"bytea"_s));
        const QString longText = u"长文字"_s.repeated(12000); // 36,000 characters: more than a chunk
        struct TRow
        {
            QVariant Whole, Amount, Name, Note, Flag, Stamp;
        };
        const QList<TRow> rows = {
            {7, 12, u"张三"_s, u"第一行"_s, 1, QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7))},
            {-3, 12.5, u"李四"_s, QString(u""_s), 0, QDate(2024, 2, 29)},
            {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
            {2147483647, 0.01, u"Ascii only"_s, longText, 1, QDateTime(QDate(1999, 1, 2), QTime(23, 59, 59))},
        };
        int id = 0;
        for (const TRow& row : rows) {
            ++id;
            db.ExecSQL(u"insert into cells(Id, Whole, Amount, Name, Note, Flag, Stamp) "
                       u"values(:Id, :Whole, :Amount, :Name, :Note, :Flag, :Stamp)"_s,
                       {MakeParam(u"Id"_s, id), MakeParam(u"Whole"_s, lite ? row.Whole : QVariant(row.Whole.toString())),
                        MakeParam(u"Amount"_s, row.Amount), MakeParam(u"Name"_s, row.Name),
                        MakeParam(u"Note"_s, row.Note), MakeParam(u"Flag"_s, row.Flag),
                        MakeParam(u"Stamp"_s, row.Stamp)});
        }
        if (lite) {
            // what an older file or another program may have left: text where a number or a date belongs
            db.Execute(u"insert into cells(Id, Whole, Amount, Name, Stamp) values(5, 'abc', '3 元', 'x', '不是日期')"_s);
        }
        // Enough further rows that a server keeps the result it received rather than copying a small
        // one out: only then are its rows read past the driver.
        db.Execute(u"with recursive g(n) as (select 100 union all select n+1 from g where n<399) "
                   u"insert into cells(Id, Whole, Amount, Name, Note, Flag, Stamp) "
                   u"select n, %1, n/8.0, 'R'||%2, '第'||%2||'行', n % 2, %3 from g"_s.arg(
                       lite ? u"n*7"_s : u"cast(n*7 as text)"_s, lite ? u"n"_s : u"cast(n as text)"_s,
                       lite ? u"datetime('2024-01-01', '+'||n||' hours')"_s
                            : u"timestamp '2024-01-01' + n * interval '1 hour'"_s));
        // a byte-order mark at the start of a stored text
        db.Execute(u"update cells set Name=%1(65279)||Name where Id=2"_s.arg(lite ? u"char"_s : u"chr"_s));
        db.Execute(lite ? u"update cells set Data=x'00ff10' where Id=1"_s : u"update cells set Data='\\x00ff10' where Id=1"_s);

        const auto declared = [] {
            auto set = std::make_unique<TLwDataSet>();
            set->AddField(TFieldType::Integer, u"Id"_s, -1, true, QString());
            set->AddField(TFieldType::Integer, u"Whole"_s, -1, true, QString());
            set->AddField(TFieldType::Float, u"Amount"_s, -1, true, QString());
            set->AddField(TFieldType::WideString, u"Name"_s, 50, true, QString());
            set->AddField(TFieldType::Memo, u"Note"_s, -1, true, QString());
            set->AddField(TFieldType::Boolean, u"Flag"_s, -1, true, QString());
            set->AddField(TFieldType::DateTime, u"Stamp"_s, -1, true, QString());
            set->AddField(TFieldType::Blob, u"Data"_s, -1, true, QString());
            set->AddField(TFieldType::WideString, u"Given"_s, 50, true, QString());
            set->AddField(TFieldType::DateTime, u"GivenDay"_s, -1, true, QString());
            set->AddField(TFieldType::Integer, u"GivenFlag"_s, -1, true, QString());
            set->AddField(TFieldType::Float, u"GivenAmount"_s, -1, true, QString());
            return set;
        };
        const QString sql = u"select c.*, :Text as Given, :Day as GivenDay, :Flag as GivenFlag, :Amount as GivenAmount "
                            u"from cells c where Id>=:First order by Id"_s;
        const TDBParameters params = {MakeParam(u"Text"_s, u"参数"_s),
                                      MakeParam(u"Day"_s, QDate(2026, 1, 2)),
                                      MakeParam(u"Flag"_s, 1),
                                      MakeParam(u"Amount"_s, 2.25),
                                      MakeParam(u"First"_s, 1)};

        const auto compareSets = [](const TLwDataSet& fast, const TLwDataSet& driver) {
            QCOMPARE(fast.FieldCount(), driver.FieldCount());
            QCOMPARE(fast.RecordCount(), driver.RecordCount());
            for (int f = 0; f < driver.FieldCount(); ++f) {
                QCOMPARE(fast.Fields().at(f).Name, driver.Fields().at(f).Name);
                QCOMPARE(fast.Fields().at(f).Type, driver.Fields().at(f).Type);
                for (int row = 0; row < driver.RecordCount(); ++row) {
                    const QVariant a = fast.CellValue(row, f), b = driver.CellValue(row, f);
                    QVERIFY2(a == b && a.isNull() == b.isNull() && fast.CellText(row, f) == driver.CellText(row, f),
                             qPrintable(u"row %1, %2: %3 against %4"_s.arg(row).arg(driver.Fields().at(f).Name,
                                                                             a.toString().left(20),
                                                                             b.toString().left(20))));
                }
            }
        };

        // Loads a select into a set `make` gives, once through SelectRows and once through the driver, and
        // compares them; returns the set read through SelectRows. On our platform the drivers run on the
        // SQLite and libpq we link, so the engine's rows must be read directly.
        const auto loadBothWays = [&](const auto& make, const QString& select, const TDBParameters& values = {}) {
            const std::unique_ptr<TRowCursor> direct = db.SelectRows(select, values);
            QTest::qVerify(dynamic_cast<TQueryCursor*>(direct.get()) == nullptr, "direct", "the engine's rows read directly",
                           __FILE__, __LINE__);
            auto fast = make();
            fast->Load(*direct);
            auto driver = make();
            TQueryCursor throughDriver(db.Select(select, values));
            driver->Load(throughDriver);
            compareSets(*fast, *driver);
            return fast;
        };
        const auto undeclared = [] { return std::make_unique<TLwDataSet>(); };

        const auto fast = loadBothWays(declared, sql, params);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(fast->RecordCount(), (lite ? 5 : 4) + 300);
        // the SQLite driver keeps a leading mark, the server's drops it
        QCOMPARE(fast->CellValue(1, fast->FieldIndex(u"Name"_s)).toString(), lite ? u"\uFEFF李四"_s : u"李四"_s);
        QCOMPARE(fast->CellValue(3, fast->FieldIndex(u"Note"_s)).toString(), longText);
        QCOMPARE(fast->CellValue(0, fast->FieldIndex(u"Amount"_s)), QVariant(12.0));
        QCOMPARE(fast->CellValue(2, fast->FieldIndex(u"GivenDay"_s)).toDateTime(),
                 QDateTime(QDate(2026, 1, 2), QTime(0, 0)));
        QCOMPARE(fast->CellValue(1, fast->FieldIndex(u"Stamp"_s)).toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
        QVERIFY(fast->CellValue(2, fast->FieldIndex(u"Stamp"_s)).isNull());

        // without declared fields each column is typed as the driver types it, expressions by their first row
        const QString open = u"select Id, Whole, Amount, Name, Stamp, Id*2 as Twice, Amount/2 as Half, 'x' as Lit, "
                             u"null as NoValue, count(*) over () as Total from cells order by Id"_s;
        const auto autoFast = loadBothWays(undeclared, open);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(autoFast->Fields().at(autoFast->FieldIndex(u"Twice"_s)).Type, TFieldType::Integer);
        if (lite)
            return;

        // The server's own types, each as the driver reads it: the largest whole numbers, the number
        // words, a numeric too long for a double, moments with microseconds and with a zone, a day
        // before the common era, flags, and texts of types the driver does not know.
        db.Execute(u"create table odd (Id int primary key, Big bigint, Small smallint, F4 real, F8 double precision, "
                   u"Num numeric, LongNum numeric, Day date, Fine timestamp(6), Zoned timestamptz, Yes boolean, "
                   u"Uid uuid, Tag citext)"_s);
        db.Execute(u"insert into odd values "
                   u"(1, 9223372036854775807, -32768, 1.5, 'Infinity', 0.1, 1e30, '2024-02-29', "
                   u"'2024-02-29 10:11:12.345678', '2024-02-29 10:11:12+08', true, "
                   u"'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11', 'ABC'), "
                   u"(2, -9223372036854775808, 32767, '-Infinity', -2.5e-300, -12345678.125, "
                   u"123456789012345678901234567890.5, '0044-03-15 BC', '2024-01-01 00:00:00.5', "
                   u"'1999-12-31 23:59:59.999+00', false, null, '中文'), "
                   u"(3, null, null, null, null, null, null, null, null, null, null, null, null)"_s);
        db.Execute(u"insert into odd select g, g::bigint * 1000000007, g % 100, g / 3.0, g / 7.0, g / 11.0, g, "
                   u"date '2024-01-01' + g, timestamp '2024-01-01' + g * interval '1.234567 second', "
                   u"timestamptz '2024-01-01 00:00:00+00' + g * interval '1 minute', g % 2 = 0, "
                   u"md5(g::text)::uuid, 'T' || g from generate_series(10, 309) g"_s);
        const auto odd = [](TFieldType moment) {
            auto set = std::make_unique<TLwDataSet>();
            set->AddField(TFieldType::Integer, u"Id"_s, -1, true, QString());
            set->AddField(TFieldType::Integer, u"Big"_s, -1, true, QString());
            set->AddField(TFieldType::Integer, u"Small"_s, -1, true, QString());
            for (const QString& name : {u"F4"_s, u"F8"_s, u"Num"_s, u"LongNum"_s})
                set->AddField(TFieldType::Float, name, -1, true, QString());
            for (const QString& name : {u"Day"_s, u"Fine"_s, u"Zoned"_s})
                set->AddField(moment, name, moment == TFieldType::DateTime ? -1 : 40, true, QString());
            set->AddField(TFieldType::Boolean, u"Yes"_s, -1, true, QString());
            set->AddField(TFieldType::WideString, u"Uid"_s, 40, true, QString());
            set->AddField(TFieldType::WideString, u"Tag"_s, 40, true, QString());
            return set;
        };
        const QString oddSql = u"select * from odd order by Id"_s;
        // the moments into moment columns, then into text columns, then as the driver types them
        for (const TFieldType moment : {TFieldType::DateTime, TFieldType::WideString}) {
            const auto oddFast = loadBothWays([&] { return odd(moment); }, oddSql);
            QVERIFY(!QTest::currentTestFailed());
            QCOMPARE(oddFast->RecordCount(), 303);
        }
        const auto oddAuto = loadBothWays(undeclared, oddSql);
        QVERIFY(!QTest::currentTestFailed());
        // the driver rounds the microseconds
        QCOMPARE(oddAuto->CellValue(0, oddAuto->FieldIndex(u"Fine"_s)).toDateTime().time(), QTime(10, 11, 12, 346));
        QCOMPARE(oddAuto->CellValue(1, oddAuto->FieldIndex(u"Num"_s)), QVariant(-12345678.125));
    }

    // A select that fails after some rows (here an overflow in the third) must not leave a set that
    // looks whole: the load raises and the set is empty, through either way of reading the rows.
    void failurePartWayEmptiesTheSet_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("direct");
        for (const QString& engine : TTestDatabase::Engines()) {
            QTest::newRow(qPrintable(engine + u" SelectRows"_s)) << engine << true;
            QTest::newRow(qPrintable(engine + u" through the driver"_s)) << engine << false;
        }
    }
    void failurePartWayEmptiesTheSet()
    {
        QFETCH(QString, engine);
        QFETCH(bool, direct);
        QVERIFY(TTestDatabase::OpenEmpty(engine));
        makePeople({u"张三"_s, u"李四"_s, u"王五"_s, u"赵六"_s});
        TPeopleSet people;
        TLwDataSet* set = people.DataSet();
        QCOMPARE(people.Open(u"select Id, Name, Deposit, Adddate from people order by Id"_s), 4);
        const QString failing = u"select case when Id=3 then abs(-9223372036854775807-1) else Id end as Id, Name, "
                                u"Deposit, Adddate from people p order by p.Id"_s;
        const auto load = [&] {
            std::unique_ptr<TRowCursor> rows =
                direct ? Database().SelectRows(failing) : std::make_unique<TQueryCursor>(Database().Select(failing));
            set->Load(*rows);
        };
        if (Database().Engine() == TEngine::SQLite) {
            // SQLite hands rows over as it finds them, so the error comes after the set began to fill
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, load());
            QCOMPARE(set->RecordCount(), 0);
            QCOMPARE(set->rowCount(), 0);
            QVERIFY(set->Eof());
        } else {
            // a server reports it before the first row
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, load());
        }

        // through the query set the operator sees the select box and the command ends
        QCOMPARE(people.Open(u"select Id, Name, Deposit, Adddate from people order by Id"_s), 4);
        TRecordingNotifier notifier;
        QVERIFY_THROWS_EXCEPTION(EAbort, people.Open(failing));
        QCOMPARE(notifier.Messages().size(), 1);
        QVERIFY(notifier.LastText().contains(u"overflow"_s, Qt::CaseInsensitive) ||
                notifier.LastText().contains(u"out of range"_s));
        QVERIFY(!people.Active());
    }

    void writeRules_data() { QTest::addColumn<QString>("engine"); TTestDatabase::AddEngineRows(); }
    void writeRules()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenEmpty(engine));
        makePeople({});
        const QString update = u"update people set Name=:Name where Id=:Id"_s;
        const QString insert = u"insert into people(Name, Id) values(:Name, :Id)"_s;

        // the first row of an empty table gets 1, the next 2
        int id = 0;
        QVERIFY(TRowWriter::Save(u"people"_s, id, update, insert, {MakeParam(u"Name"_s, u"a"_s)}));
        QCOMPARE(id, 1);
        int second = -1;
        QVERIFY(TRowWriter::Save(u"people"_s, second, update, insert, {MakeParam(u"Name"_s, u"b"_s)}));
        QCOMPARE(second, 2);
        QVERIFY(TRowWriter::Save(u"people"_s, id, update, insert, {MakeParam(u"Name"_s, u"a2"_s)}));
        QCOMPARE(id, 1);
        // an update that finds no row is a failure, not an insert
        int gone = 99;
        QVERIFY(!TRowWriter::Save(u"people"_s, gone, update, insert, {MakeParam(u"Name"_s, u"x"_s)}));
        QCOMPARE(gone, 99);

        // update first, then insert with the same values
        const QString upsertUpdate = u"update people set Name=:Name where Id=:Id"_s;
        QVERIFY(TRowWriter::UpdateOrInsert(upsertUpdate, insert, {MakeParam(u"Name"_s, u"c"_s), MakeParam(u"Id"_s, 7)}));
        QVERIFY(TRowWriter::UpdateOrInsert(upsertUpdate, insert, {MakeParam(u"Name"_s, u"d"_s), MakeParam(u"Id"_s, 7)}));
        QSqlQuery q = Database().Select(u"select Name from people where Id=7"_s);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), u"d"_s);
        QVERIFY(!q.next());

        // an insert the database refuses raises and leaves no transaction open
        Database().Execute(u"create unique index people_name on people(Name)"_s);
        int dup = 0;
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 TRowWriter::Save(u"people"_s, dup, update, insert, {MakeParam(u"Name"_s, u"d"_s)}));
        QVERIFY(!Database().InTransaction());
        QCOMPARE(dup, 0);
    }

    void sharedRecordSetReadsNullMaximum_data() { QTest::addColumn<QString>("engine"); TTestDatabase::AddEngineRows(); }
    void sharedRecordSetReadsNullMaximum()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenEmpty(engine));
        makePeople({});
        TRecordSet& shared = SharedRecordSet();
        QCOMPARE(shared.Open(u"select max(Id) from people"_s), 1);
        QCOMPARE(shared.DataSet()->Value(0).toInt(), 0);
        QVERIFY(shared.DataSet()->Value(0).isNull());
        // the next use brings its own columns
        Database().Execute(u"insert into people(Id, Name) values(4, 'x')"_s);
        QCOMPARE(shared.Open(u"select Name, Id from people where Id=:Id"_s, {MakeParam(u"Id"_s, 4)}), 1);
        QCOMPARE(shared.DataSet()->FieldCount(), 2);
        QCOMPARE(shared.DataSet()->AsString(u"name"_s), u"x"_s);
        QCOMPARE(shared.DataSet()->AsInteger(u"Id"_s), 4);
    }

    // Dates come back from SQLite as text in a few shapes; anything that is not a real date reads as null.
    void dateTextConversion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDate day(2013, 1, 17);
        QTest::newRow("whole date") << u"2013-01-17"_s << QDateTime(day, QTime(0, 0));
        QTest::newRow("stored form") << u"2013-01-17 08:05:09"_s << QDateTime(day, QTime(8, 5, 9));
        QTest::newRow("iso T") << u"2013-01-17T08:05:09"_s << QDateTime(day, QTime(8, 5, 9));
        QTest::newRow("minutes") << u"2013-01-17 08:05"_s << QDateTime(day, QTime(8, 5));
        QTest::newRow("milliseconds") << u"2013-01-17 08:05:09.250"_s << QDateTime(day, QTime(8, 5, 9, 250));
        QTest::newRow("leap day") << u"2024-02-29 00:00:00"_s << QDateTime(QDate(2024, 2, 29), QTime(0, 0));
        QTest::newRow("no such day") << u"2013-02-30 00:00:00"_s << QDateTime();
        QTest::newRow("no such hour") << u"2013-01-17 25:00:00"_s << QDateTime();
        QTest::newRow("trailing junk") << u"2013-01-17 08:05:09x"_s << QDateTime();
        QTest::newRow("not a date") << u"yesterday"_s << QDateTime();
        QTest::newRow("empty") << QString() << QDateTime();
    }
    void dateTextConversion()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const QVariant value = TLwDataSet::Convert(TFieldType::DateTime, text);
        if (!expected.isValid()) {
            QVERIFY2(value.isNull(), qPrintable(value.toString()));
            return;
        }
        QCOMPARE(value.toDateTime(), expected);
    }
};

QTEST_GUILESS_MAIN(TestDataSets)
#include "tst_datasets.moc"

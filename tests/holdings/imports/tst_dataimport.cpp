#include "data/Clock.h"
#include "data/Database.h"
#include "grids/import/SourceBook.h"
#include "holdings/imports/ReaderImporter.h"
#include "holdings/imports/TitleImporters.h"
#include "project/Operator.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QVariant value(const QString& sql)
{
    QSqlQuery query = Database().Select(sql);
    return query.next() ? query.value(0) : QVariant();
}

QStringList column(const QString& sql)
{
    QSqlQuery query = Database().Select(sql);
    QStringList values;
    while (query.next())
        values << (query.value(0).isNull() ? u"<null>"_s : query.value(0).toString());
    return values;
}

// A sheet as a spreadsheet would give it: titles, then rows of cells.
TSourceSheet sheet(const QStringList& titles, const QList<QVariantList>& rows)
{
    QList<QVariantList> all{QVariantList(titles.cbegin(), titles.cend())};
    all += rows;
    return TSourceBook::MakeSheet(u"Sheet1"_s, all);
}

void readAll(TDataImporter& importer, const TSourceSheet& source)
{
    importer.ReadSheet(source, importer.AutoMapping(source.Titles));
}

} // namespace

// Taking over books, journals and readers from a sheet: what is read, what is marked and why, and a
// save that writes every row or none.
class tst_DataImport : public QObject
{
    Q_OBJECT

private slots:
    void init() { CurrentOperator().LoginId = u"op1"_s; }
    void cleanup() { Clock::SetFixed({}); }

    // A workbook saved by a spreadsheet program: the titles map themselves, the empty row is
    // skipped, the forms are understood, a quantity left empty is one copy, and the rows get the
    // ids after the highest.
    void booksFromAWorkbook_data() { QTest::addColumn<QString>("engine"); TTestDatabase::AddEngineRows(); }
    void booksFromAWorkbook()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        Database().Execute(u"insert into books(Id, Code, Name, QtyLib, QtyLoan, QtyOff, TimesLoan) "
                           u"values(41, 'OLD', '旧书', 1, 0, 0, 0)"_s);
        TSourceBook book;
        QString error;
        QVERIFY2(book.Read(QStringLiteral(QUORIN_IMPORT_FIXTURES "/lo/books.xlsx"), error), qPrintable(error));
        TBookImporter importer;
        const QHash<QString, int> mapping = importer.AutoMapping(book.Sheets.first().Titles);
        QCOMPARE(mapping.value(u"Code"_s), 0);
        QCOMPARE(mapping.value(u"QtyLib"_s), 5);
        QCOMPARE(mapping.value(u"Author"_s), -1);
        importer.ReadSheet(book.Sheets.first(), mapping);
        TLwDataSet* preview = importer.Preview();
        QCOMPARE(preview->RecordCount(), 2);
        const auto cell = [preview](int row, const QString& field) {
            return preview->CellValue(row, preview->FieldIndex(field)).toString();
        };
        QCOMPARE(cell(0, u"ISBN"_s), u"9787020002207"_s);
        QCOMPARE(cell(0, u"Price"_s), u"59.70"_s);
        QCOMPARE(cell(0, u"Getdate"_s), u"2003-05-01"_s);
        QCOMPARE(cell(1, u"Getdate"_s), u"2003-05-02"_s);
        QCOMPARE(cell(1, u"Price"_s), u"12.50"_s);
        QCOMPARE(cell(1, u"QtyLib"_s), u"1"_s);
        QCOMPARE(importer.ProblemCount(), 0);
        QCOMPARE(importer.DuplicateRows(), 0);

        QString message;
        int failed = 0;
        QVERIFY2(importer.SaveAll(false, message, failed), qPrintable(message));
        QCOMPARE(column(u"select Id from books order by Id"_s), (QStringList{u"41"_s, u"42"_s, u"43"_s}));
        QCOMPARE(column(u"select Name from books where Id>41 order by Id"_s), (QStringList{u"红楼梦"_s, u"围城 (第二版)"_s}));
        QCOMPARE(column(u"select QtyLib from books where Id>41 order by Id"_s), (QStringList{u"3"_s, u"1"_s}));
        QCOMPARE(value(u"select Price from books where Id=43"_s).toDouble(), 12.5);
        QCOMPARE(value(u"select QtyLoan+QtyOff+TimesLoan from books where Id=42"_s).toInt(), 0);
        QCOMPARE(value(u"select ISBN from books where Id=42"_s).toString(), u"9787020002207"_s);
    }

    // Every cell a column cannot take is marked with its reason and blocks the save; a fixed cell or
    // a deleted row lets it through; duplicates pass only when kept on purpose.
    void marksBlockTheSave_data() { QTest::addColumn<QString>("engine"); TTestDatabase::AddEngineRows(); }
    void marksBlockTheSave()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        Database().Execute(u"insert into catalogs(Id, Code, Mark, Name) values(1, '1.', 'I242', '小说')"_s);
        Database().Execute(u"insert into books(Id, Code, Name, QtyLib, QtyLoan, QtyOff, TimesLoan) "
                           u"values(1, 'B9', '在馆', 1, 0, 0, 0)"_s);
        TBookImporter importer;
        readAll(importer, sheet({u"图书编号"_s, u"图书名称"_s, u"价格"_s, u"入馆日期"_s, u"中图分类号"_s},
                                {
                                    {u"B1"_s, u"甲"_s, u"¥12.5"_s, u"2003.5.1"_s, u"i242"_s},
                                    {u"B2"_s, u"乙"_s, u"约12元"_s, u"2003/13/45"_s, u"X99"_s},
                                    {QVariant(), u"丙"_s, QVariant(), QVariant(), QVariant()},
                                    {u"b1"_s, u"丁"_s, 8.0, QDate(2004, 1, 2), QVariant()},
                                    {u"B9"_s, u"戊"_s, u"8元"_s, u"2004年1月2日"_s, QVariant()},
                                }));
        QCOMPARE(importer.Preview()->RecordCount(), 5);
        QCOMPARE(importer.MarkKind(0, u"Price"_s), TDataImporter::TMarkKind::None);
        QCOMPARE(importer.Mark(1, u"Price"_s), u"\"约12元\" 不是有效的金额"_s);
        QCOMPARE(importer.Mark(1, u"Getdate"_s), u"\"2003/13/45\" 不是有效的日期"_s);
        QCOMPARE(importer.Mark(1, u"CataMark"_s), u"没有找到中图分类号 \"X99\""_s);
        QCOMPARE(importer.Mark(2, u"Code"_s), u"必须填写图书编号"_s);
        QCOMPARE(importer.MarkKind(3, u"Code"_s), TDataImporter::TMarkKind::Duplicate);
        QCOMPARE(importer.Mark(3, u"Code"_s), u"编号与第 1 行重复"_s);
        QCOMPARE(importer.Mark(4, u"Code"_s), u"编号已经存在"_s);
        QCOMPARE(importer.ProblemCount(), 4);
        QCOMPARE(importer.DuplicateRows(), 2);

        QString message;
        int failed = 0;
        QVERIFY(!importer.SaveAll(true, message, failed));
        QVERIFY(message.contains(u"第 2 行 中图分类号: 没有找到中图分类号 \"X99\""_s));
        QCOMPARE(value(u"select count(*) from books"_s).toInt(), 1);

        // the librarian fixes row 2 in the grid and deletes row 3
        TLwDataSet* preview = importer.Preview();
        preview->SetRecNo(2);
        preview->Edit();
        preview->SetValue(u"Price"_s, u"12"_s);
        preview->SetValue(u"Getdate"_s, u"2003-12-15"_s);
        preview->SetValue(u"CataMark"_s, u"I242"_s);
        preview->Post();
        preview->SetRecNo(3);
        preview->Delete();
        importer.Validate();
        QCOMPARE(importer.ProblemCount(), 0);
        QVERIFY(!importer.SaveAll(false, message, failed));
        QVERIFY(message.contains(u"编号重复或已经存在"_s));
        QVERIFY2(importer.SaveAll(true, message, failed), qPrintable(message));
        QCOMPARE(column(u"select Code from books order by Id"_s), (QStringList{u"B9"_s, u"B1"_s, u"B2"_s, u"b1"_s, u"B9"_s}));
        // a mark found without regard to case, and one fixed in the grid
        QCOMPARE(column(u"select CataId from books where Name in ('甲', '乙') order by Id"_s), (QStringList{u"1"_s, u"1"_s}));
    }

    // A row the database refuses takes every row back with it, and the message names the row.
    void aFailingRowRollsAllBack_data() { QTest::addColumn<QString>("engine"); TTestDatabase::AddEngineRows(); }
    void aFailingRowRollsAllBack()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        Database().Execute(u"create unique index ux_test_code on journals (Code)"_s);
        TJournalImporter importer;
        readAll(importer, sheet({u"期刊编号"_s, u"刊名"_s},
                                {{u"J1"_s, u"读者"_s}, {u"J2"_s, u"科学"_s}, {u"J1"_s, u"再来"_s}}));
        QCOMPARE(importer.DuplicateRows(), 1);
        QString message;
        int failed = -1;
        QVERIFY(!importer.SaveAll(true, message, failed));
        QCOMPARE(failed, 2);
        QVERIFY2(message.startsWith(u"\r\n第 3 行保存失败, 没有导入任何数据."_s), qPrintable(message));
        QCOMPARE(value(u"select count(*) from journals"_s).toInt(), 0);
        QCOMPARE(importer.Preview()->RecordCount(), 3); // kept for another try
    }

    // Readers: the kind by its name without regard to case; none found and none chosen blocks; a
    // default kind lets them through; an opening deposit is a top-up row.
    void readers_data() { QTest::addColumn<QString>("engine"); TTestDatabase::AddEngineRows(); }
    void readers()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        Clock::SetFixed(QDateTime(QDate(2026, 9, 1), QTime(9, 0)));
        Database().Execute(u"insert into readerskind(Id, Name, BookTop, BookDays, BookRelet, JourTop, JourDays, "
                           u"JourRelet) values(3, 'Teacher', 5, 30, 15, 2, 10, 5)"_s);
        Database().Execute(u"insert into readerskind(Id, Name, BookTop, BookDays, BookRelet, JourTop, JourDays, "
                           u"JourRelet) values(4, '学生', 3, 15, 15, 1, 7, 7)"_s);
        TReaderImporter importer;
        readAll(importer, sheet({u"读者编号"_s, u"姓名"_s, u"读者类别"_s, u"剩余押金"_s},
                                {{u"R1"_s, u"张明"_s, u"teacher"_s, u"20元"_s},
                                 {u"R2"_s, u"李华"_s, u"访客"_s, QVariant()},
                                 {u"R3"_s, u"王五"_s, QVariant(), 0.0}}));
        QCOMPARE(importer.MarkKind(0, u"KindName"_s), TDataImporter::TMarkKind::None);
        QCOMPARE(importer.Mark(1, u"KindName"_s), u"没有找到读者类别 \"访客\""_s);
        QCOMPARE(importer.Mark(2, u"KindName"_s), u"必须填写读者类别"_s);
        QCOMPARE(importer.ProblemCount(), 2);
        importer.SetDefaultLookup(u"学生"_s);
        QCOMPARE(importer.ProblemCount(), 0);
        QString message;
        int failed = 0;
        QVERIFY2(importer.SaveAll(false, message, failed), qPrintable(message));
        QCOMPARE(column(u"select KindId from readers order by Id"_s), (QStringList{u"3"_s, u"4"_s, u"4"_s}));
        QCOMPARE(column(u"select StateId from readers order by Id"_s), (QStringList{u"1"_s, u"1"_s, u"1"_s}));
        QCOMPARE(value(u"select Deposit from readers where Code='R1'"_s).toDouble(), 20.0);
        QCOMPARE(value(u"select Deposit from readers where Code='R2'"_s).toDouble(), 0.0);
        // the deposit is explained by a top-up of that day, by that operator
        QCOMPARE(column(u"select Charfund from charges"_s), QStringList{u"20"_s});
        QCOMPARE(value(u"select Charman from charges"_s).toString(), u"op1"_s);
        QCOMPARE(value(u"select ReaderId from charges"_s).toInt(), value(u"select Id from readers where Code='R1'"_s).toInt());
        // registered today, as the reader dialog does
        QCOMPARE(TLwDataSet::Convert(TFieldType::DateTime, value(u"select Adddate from readers where Code='R3'"_s))
                     .toDateTime()
                     .date(),
                 QDate(2026, 9, 1));
    }
};

QTEST_GUILESS_MAIN(tst_DataImport)
#include "tst_dataimport.moc"

/*
 * Builds the fixed library of the header comment by writing rows straight into the catalogs,
 * books, journals, readerskind, readers and loans tables of Database(), with named parameters.
 * Open first opens a fresh database of the given engine with its schema and then inserts parents
 * before children: classes, books, journals, reader kinds, readers, and loans last. A data-driven
 * test declares its engines with EngineRows and then calls Open in each row. The add helpers fill
 * the columns the statistics do not look at with fixed values, so only the values given here vary.
 */
#pragma once

#include "data/Clock.h"
#include "data/Database.h"
#include "support/TestDatabase.h"

#include <QDateTime>
#include <QTest>
#include <QVariant>

using namespace Qt::StringLiterals;

// A small library written straight into the tables, small enough to count by hand.
//
// Catalogue: top-level classes 1. "A马克思主义", 3. "C社会科学总论" and 5. "E军事" (in that order of
// SlfId); below 3. the classes 3.17. and 3.21. and below that 3.21.40.
//
// Books (code, class, location, format, copies lib/loan/off, price):
//   1 B200  3.17.     书库  A4    3/1/0  10.00
//   2 B100  3.21.40.  书库  a4    2/1/1  20.00
//   3 B300  1.        (none) 16开  2/0/0  15.00
//   4 B400  (none)    ''    (none) 1/0/0   5.00
// Journals: 1 J002 (3.17.), 2 J001 (no class), 3 J003 (3.21.40.), one copy each.
// Readers (code, kind, department, deposit): 1 R001 学生 CS 10; 2 R002 教师 数学系 20; 3 R003 学生 cs 30;
//   4 R004 (no kind) (no department) 0; 5 R005 学生 '' 5.
// Loans (item, reader, loan day):
//   1 book 1, reader 1, 2024-03-01 00:00      2 book 1, reader 2, 2024-03-31 15:30
//   3 book 2, reader 1, 2024-03-15            4 book 2, reader 3, 2024-02-29
//   5 book 3, reader 1, 2024-04-01            6 book 99 (deleted since), reader 2, 2024-03-10
//   7 journal 1, reader 1, 2024-03-05         8 journal 2, reader 9 (deleted since), 2024-03-06
//   9 book 4, reader 4, 2024-03-20
// March 2024 (2024-03-01 to 2024-03-31) holds loans 1, 2, 3, 6, 7, 8 and 9.
namespace StatsFixture {

// The inclusive bounds of the month range. Loan 2 at 15:30 on the last day checks that a day-only
// upper bound still takes in times after midnight, while loans 4 and 5 fall one day outside either
// bound.
inline const QDate March1(2024, 3, 1);
inline const QDate March31(2024, 3, 31);

// Adds the "engine" column and one row per engine that TTestDatabase knows, so it must be called
// from a test's _data function.
inline void EngineRows()
{
    QTest::addColumn<QString>("engine");
    TTestDatabase::AddEngineRows();
}

// Turns a day and an optional time, midnight by default, into a date-time value for a date column.
inline QVariant at(const QDate& day, const QTime& time = QTime(0, 0))
{
    return QDateTime(day, time);
}

inline QVariant orNull(const QVariant& value)
{
    return value.isValid() ? value : QVariant();
}

// SlfId is the class's own number and PrtId is its parent's SlfId, with 0 at the top level. Code
// is the dotted path of SlfIds, for example 3.21.40. with SlfId 40 under PrtId 21.
inline void AddClass(int id, const QString& code, const QString& mark, const QString& name, int slfId, int prtId)
{
    Database().Execute(u"insert into catalogs(Id, Code, Mark, Name, SlfId, PrtId) values(:Id, :Code, :Mark, :Name, "
                       u":SlfId, :PrtId)"_s,
                       {MakeParam(u"Id"_s, id), MakeParam(u"Code"_s, code), MakeParam(u"Mark"_s, mark),
                        MakeParam(u"Name"_s, name), MakeParam(u"SlfId"_s, slfId), MakeParam(u"PrtId"_s, prtId)});
}

// The fields follow the order of the brace lists in Open. An empty QVariant in CataId, Location or
// Kai stands for no value, which differs from the empty string that book 4 has as its location.
struct TBook
{
    int Id;
    QString Code;
    QVariant CataId;
    QVariant Location;
    QVariant Kai;
    int QtyLib, QtyLoan, QtyOff;
    double Price;
};

// Name and ISBN are derived from Code and Id, and TimesLoan starts at 0; getdate defaults to a day
// well before the fixture's loans.
inline void AddBook(const TBook& book, const QDate& getdate = QDate(2023, 9, 1))
{
    Database().Execute(
        u"insert into books(Id, Code, Name, ISBN, Author, CataId, Location, Kai, Binding, Language, Price, Getdate, "
        u"QtyLib, QtyLoan, QtyOff, TimesLoan) values(:Id, :Code, :Name, :ISBN, '作者', :CataId, :Location, :Kai, "
        u"'平装', '中文', :Price, :Getdate, :QtyLib, :QtyLoan, :QtyOff, 0)"_s,
        {MakeParam(u"Id"_s, book.Id), MakeParam(u"Code"_s, book.Code), MakeParam(u"Name"_s, u"图书"_s + book.Code),
         MakeParam(u"ISBN"_s, u"978-7-%1"_s.arg(book.Id)), MakeParam(u"CataId"_s, orNull(book.CataId)),
         MakeParam(u"Location"_s, orNull(book.Location)), MakeParam(u"Kai"_s, orNull(book.Kai)),
         MakeParam(u"Price"_s, book.Price), MakeParam(u"Getdate"_s, at(getdate)), MakeParam(u"QtyLib"_s, book.QtyLib),
         MakeParam(u"QtyLoan"_s, book.QtyLoan), MakeParam(u"QtyOff"_s, book.QtyOff)});
}

// Each journal gets one copy on the shelf and none on loan or written off, at a fixed location and
// price.
inline void AddJournal(int id, const QString& code, const QVariant& cataId, const QDate& getdate = QDate(2023, 9, 1))
{
    Database().Execute(u"insert into journals(Id, Code, Name, ISSN, CataId, YearNo, Kai, Lang, Location, Price, "
                       u"Getdate, QtyLib, QtyLoan, QtyOff, TimesLoan) values(:Id, :Code, :Name, :ISSN, :CataId, "
                       u"'2024-3', '16开', '中文', '阅览室', 8, :Getdate, 1, 0, 0, 0)"_s,
                       {MakeParam(u"Id"_s, id), MakeParam(u"Code"_s, code), MakeParam(u"Name"_s, u"期刊"_s + code),
                        MakeParam(u"ISSN"_s, u"1000-%1"_s.arg(id)), MakeParam(u"CataId"_s, orNull(cataId)),
                        MakeParam(u"Getdate"_s, at(getdate))});
}

// Code is R followed by the id padded to three digits, so id 1 becomes R001; every reader gets
// StateId 1.
inline void AddReader(int id, const QVariant& kindId, const QVariant& dept, double deposit,
                      const QVariant& adddate = at(QDate(2023, 9, 1)))
{
    Database().Execute(u"insert into readers(Id, Code, Name, Sex, KindId, Tel, Dept, Adddate, StateId, Deposit) "
                       u"values(:Id, :Code, :Name, '女', :KindId, '5550123', :Dept, :Adddate, 1, :Deposit)"_s,
                       {MakeParam(u"Id"_s, id), MakeParam(u"Code"_s, u"R%1"_s.arg(id, 3, 10, QChar(u'0'))),
                        MakeParam(u"Name"_s, u"读者%1"_s.arg(id)), MakeParam(u"KindId"_s, orNull(kindId)),
                        MakeParam(u"Dept"_s, orNull(dept)), MakeParam(u"Adddate"_s, adddate),
                        MakeParam(u"Deposit"_s, deposit)});
}

struct TLoan
{
    int Id;
    // BookId and JourId are exclusive, and the unused one stays 0.
    int BookId; // 0: a journal loan
    int JourId; // 0: a book loan
    int ReaderId;
    QVariant LoanDate;
    QVariant ShldretDate = QVariant();
    QVariant ReturnDate = QVariant();
};

inline void AddLoan(const TLoan& loan)
{
    // Without an explicit due date, the loan is due 30 days after LoanDate at the same time of
    // day.
    const QVariant due =
        loan.ShldretDate.isValid() ? loan.ShldretDate : QVariant(loan.LoanDate.toDateTime().addDays(30));
    Database().Execute(u"insert into loans(Id, LoanDate, ReaderId, BookId, JourId, Loanman, ShldretDate, ReturnDate) "
                       u"values(:Id, :LoanDate, :ReaderId, :BookId, :JourId, 'sa', :ShldretDate, :ReturnDate)"_s,
                       {MakeParam(u"Id"_s, loan.Id), MakeParam(u"LoanDate"_s, loan.LoanDate),
                        MakeParam(u"ReaderId"_s, loan.ReaderId),
                        MakeParam(u"BookId"_s, loan.BookId ? QVariant(loan.BookId) : QVariant()),
                        MakeParam(u"JourId"_s, loan.JourId ? QVariant(loan.JourId) : QVariant()),
                        MakeParam(u"ShldretDate"_s, due), MakeParam(u"ReturnDate"_s, orNull(loan.ReturnDate))});
}

// Opens a fresh database of `engine` holding the library above.
inline bool Open(const QString& engine)
{
    // Returns false before inserting anything when the database of this engine could not be
    // opened.
    if (!TTestDatabase::OpenWithSchema(engine))
        return false;
    // Parents go in before their children. Class 6 is inserted after the subtree of class 2 yet
    // has SlfId 5, so anything ordered by SlfId sees the classes in the order 1, 3, 5.
    AddClass(1, u"1."_s, u"A"_s, u"马克思主义"_s, 1, 0);
    AddClass(2, u"3."_s, u"C"_s, u"社会科学总论"_s, 3, 0);
    AddClass(3, u"3.17."_s, u"C8"_s, u"统计学"_s, 17, 3);
    AddClass(4, u"3.21."_s, u"C92"_s, u"人口学"_s, 21, 3);
    AddClass(5, u"3.21.40."_s, u"C923"_s, u"人口统计"_s, 40, 21);
    AddClass(6, u"5."_s, u"E"_s, u"军事"_s, 5, 0);
    const QVariant none;
    AddBook({1, u"B200"_s, 3, u"书库"_s, u"A4"_s, 3, 1, 0, 10.0});
    AddBook({2, u"B100"_s, 5, u"书库"_s, u"a4"_s, 2, 1, 1, 20.0});
    AddBook({3, u"B300"_s, 1, none, u"16开"_s, 2, 0, 0, 15.0});
    AddBook({4, u"B400"_s, none, u""_s, none, 1, 0, 0, 5.0});
    AddJournal(1, u"J002"_s, 3);
    AddJournal(2, u"J001"_s, none);
    AddJournal(3, u"J003"_s, 5);
    // Both reader kinds share the same limits and must exist before the readers that refer to
    // them.
    for (const auto& [id, name] : {std::pair{1, u"学生"_s}, std::pair{2, u"教师"_s}})
        Database().Execute(u"insert into readerskind(Id, Name, BookTop, BookDays, BookRelet, JourTop, JourDays, "
                           u"JourRelet) values(:Id, :Name, 5, 30, 15, 2, 10, 5)"_s,
                           {MakeParam(u"Id"_s, id), MakeParam(u"Name"_s, name)});
    AddReader(1, 1, u"CS"_s, 10);
    AddReader(2, 2, u"数学系"_s, 20);
    AddReader(3, 1, u"cs"_s, 30);
    // Reader 4 has neither a kind nor a department, and reader 5 has an empty department instead;
    // the departments CS and cs differ only in case.
    AddReader(4, none, none, 0);
    AddReader(5, 1, u""_s, 5);
    // Loan 6 refers to book 99 and loan 8 to reader 9, neither of which is inserted, so both stand
    // for items and readers deleted since.
    const TLoan loans[] = {
        {1, 1, 0, 1, at(March1)},
        {2, 1, 0, 2, at(March31, QTime(15, 30))},
        {3, 2, 0, 1, at(QDate(2024, 3, 15))},
        {4, 2, 0, 3, at(QDate(2024, 2, 29))},
        {5, 3, 0, 1, at(QDate(2024, 4, 1))},
        {6, 99, 0, 2, at(QDate(2024, 3, 10))},
        {7, 0, 1, 1, at(QDate(2024, 3, 5))},
        {8, 0, 2, 9, at(QDate(2024, 3, 6))},
        {9, 4, 0, 4, at(QDate(2024, 3, 20))},
    };
    for (const TLoan& loan : loans)
        AddLoan(loan);
    return true;
}

} // namespace StatsFixture

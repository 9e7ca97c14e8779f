#pragma once

#include "StatsFixture.h"

// The small library of StatsFixture seen from Monday 2024-03-04 at 10:00, with a day of events around it:
//   loans of books (item, reader, lent, due, returned):
//     30 book 1  lent today 09:12                        31 book 2  due yesterday, returned today 11:00
//     32 book 3  due today, out                          33 book 4  due Thursday, out
//     34 book 1  due Friday, out                         35 book 2  due today, written off today
//     36 book 3  due Tuesday, returned yesterday         37 book 4  due last Friday, out
//   loans of journals:
//     40 journal 1  lent today 10:00                     41 journal 2  due today, out
//     42 journal 3  due Thursday, out                    43 journal 1  due Friday, out
//     44 journal 2  due Wednesday, returned today
//   write-offs: 1 book 2 (loan 35) today, 2 book 3 from the shelf yesterday, 3 journal 3 from the shelf today
//   book 5 and journal 4 entered today; reader 6 registered today at 14:20, reader 7 yesterday
//   fines: 1 for loan 31 paid today, 2 for loan 36 unpaid, 3 for write-off 1 paid yesterday
//   top-ups: 1 of reader 1 today, 2 of reader 2 yesterday
namespace TodayFixture {

using namespace StatsFixture;

inline const QDate Monday(2024, 3, 4);

inline QVariant day(int offset, const QTime& time = QTime(0, 0))
{
    return at(Monday.addDays(offset), time);
}

inline bool Open(const QString& engine)
{
    if (!StatsFixture::Open(engine))
        return false;
    const QVariant none;
    const TLoan loans[] = {
        {30, 1, 0, 1, day(0, QTime(9, 12)), day(30)},
        {31, 2, 0, 2, day(-13), day(-1), day(0, QTime(11, 0))},
        {32, 3, 0, 3, day(-12), day(0)},
        {33, 4, 0, 1, day(-11), day(3)},
        {34, 1, 0, 2, day(-10), day(4)},
        {35, 2, 0, 3, day(-14), day(0)},
        {36, 3, 0, 1, day(-13), day(1), day(-1)},
        {37, 4, 0, 2, day(-32), day(-3)},
        {40, 0, 1, 1, day(0, QTime(10, 0)), day(10)},
        {41, 0, 2, 2, day(-10), day(0)},
        {42, 0, 3, 3, day(-7), day(3)},
        {43, 0, 1, 4, day(-6), day(4)},
        {44, 0, 2, 1, day(-8), day(2), day(0)},
    };
    for (const TLoan& loan : loans)
        AddLoan(loan);
    const auto writeoff = [](int id, const QVariant& bookId, const QVariant& jourId, const QVariant& loanId,
                             const QVariant& when) {
        Database().Execute(u"insert into writeoffs(Id, Offdate, Offman, BookId, JourId, LoanId, Reason) "
                           u"values(:Id, :Offdate, 'sa', :BookId, :JourId, :LoanId, '遗失')"_s,
                           {MakeParam(u"Id"_s, id), MakeParam(u"Offdate"_s, when), MakeParam(u"BookId"_s, bookId),
                            MakeParam(u"JourId"_s, jourId), MakeParam(u"LoanId"_s, loanId)});
    };
    writeoff(1, 2, none, 35, day(0));
    writeoff(2, 3, none, none, day(-1));
    writeoff(3, none, 3, none, day(0));
    AddBook({5, u"B500"_s, none, u"书库"_s, u"A4"_s, 1, 0, 0, 9.0}, Monday);
    AddJournal(4, u"J004"_s, none, Monday);
    AddReader(6, 1, u"CS"_s, 0, day(0, QTime(14, 20)));
    AddReader(7, 1, u"CS"_s, 0, day(-1));
    const auto fine = [](int id, const QVariant& offId, const QVariant& loanId, const QVariant& when, int paytype) {
        Database().Execute(u"insert into fines(Id, OffId, LoanId, Finedate, Fineman, Finefund, Finenote, PaytypeId) "
                           u"values(:Id, :OffId, :LoanId, :Finedate, 'sa', 0.5, '', :PaytypeId)"_s,
                           {MakeParam(u"Id"_s, id), MakeParam(u"OffId"_s, offId), MakeParam(u"LoanId"_s, loanId),
                            MakeParam(u"Finedate"_s, when), MakeParam(u"PaytypeId"_s, paytype)});
    };
    fine(1, none, 31, day(0), 3);
    fine(2, none, 36, none, 1);
    fine(3, 1, none, day(-1), 3);
    const auto charge = [](int id, int readerId, const QVariant& when) {
        Database().Execute(
            u"insert into charges(Id, Chardate, Charfund, ReaderId, Charman) values(:Id, :Chardate, 50, "
            u":ReaderId, 'sa')"_s,
            {MakeParam(u"Id"_s, id), MakeParam(u"Chardate"_s, when), MakeParam(u"ReaderId"_s, readerId)});
    };
    charge(1, 1, day(0));
    charge(2, 2, day(-1));
    Clock::SetFixed(QDateTime(Monday, QTime(10, 0)));
    return true;
}

} // namespace TodayFixture

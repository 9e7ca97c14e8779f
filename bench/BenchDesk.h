// The desk's saves as plain statements through QSqlQuery, each prepared once: the loan save, one
// reader's open loans and the return save with fines paid from the deposit. They run the statements
// our code runs, in the same order, with the same values, the same locks and, on PostgreSQL, the same
// commit token, so a benchmark can set our saves beside the engine doing the same work.
#pragma once

#include "circulation/desk/Circulation.h"

#include <QDate>
#include <QList>
#include <QtSql/QSqlQuery>

namespace Bench {

class TDeskDirect
{
public:
    // Loans are made on `today` (due fifteen days on) and come back twenty days after it.
    explicit TDeskDirect(const QDate& today);

    void Lend(int readerId, const QList<int>& bookIds);
    // Every column of every row, into the records the return window shows.
    QList<Circulation::ROpenLoan> OpenLoans(int readerId);
    // Five days late, the fine paid from the deposit.
    void Return(const QList<Circulation::ROpenLoan>& loans);

private:
    void begin();
    void lock(const QString& table);
    void commit();

    QDate m_today;
    bool m_pg;
    QSqlQuery m_lock, m_maxLoan, m_insertLoan, m_bookOut, m_readerOut, m_open, m_close, m_maxFine, m_insertFine,
        m_deposit, m_balance, m_bookBack, m_readerBack, m_oldTokens, m_token;
};

} // namespace Bench

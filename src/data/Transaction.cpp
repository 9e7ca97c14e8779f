/*
 * Pairs each TTransaction's BeginTrans with at most one CommitTrans or RollbackTrans; the
 * destructor rolls back only while neither has run.
 */
#include "data/Transaction.h"

#include "data/Database.h"

TTransaction::TTransaction(TDatabase& db, TCommit commit) : m_db(db)
{
    m_db.BeginTrans();
    if (commit == TCommit::Verified)
        m_db.VerifyCommit();
}

TTransaction::TTransaction() : TTransaction(Database()) {}

TTransaction::~TTransaction()
{
    if (m_open)
        m_db.RollbackTrans();
}

void TTransaction::Commit()
{
    if (!m_open)
        return;
    // Cleared first, so if CommitTrans throws, the destructor does not roll back as well.
    m_open = false;
    m_db.CommitTrans();
}

void TTransaction::Rollback()
{
    if (!m_open)
        return;
    m_open = false;
    m_db.RollbackTrans();
}

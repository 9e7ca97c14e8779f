#pragma once

class TDatabase;

// A business step's transaction: begins on construction and rolls back when it goes out of scope
// without Commit(), so an error raised half-way leaves nothing behind.
class TTransaction
{
public:
    // Verified: a step that must not be done twice (lending, returning, money) learns, when the
    // connection breaks while committing, whether its commit was done (TDatabase::VerifyCommit).
    enum class TCommit { Plain, Verified };

    explicit TTransaction(TDatabase& db, TCommit commit = TCommit::Plain);
    TTransaction();
    ~TTransaction();
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;

    void Commit();
    void Rollback();

private:
    TDatabase& m_db;
    bool m_open = true;
};

#pragma once

#include "circulation/desk/Circulation.h"
#include "circulation/writeoffs/WriteoffWhere.h"
#include "data/sets/QuerySet.h"

#include <QVariant>
#include <memory>

struct RBook;
struct RJournal;
struct RBookLoan;
struct RJourLoan;

// How a cancelled write-off's compensation goes back to the reader; the ids are those of the
// pay types the compensation was taken with.
enum TRefundType {
    RefundNone = 1,      // "不予退还"
    RefundToDeposit = 2, // "退还到押金里"
    RefundCash = 3,      // "退还现金"
};

// What a book and a journal write-off share: the write-off itself, the loan it closes with that
// loan's reader, and the compensation. Ids, dates and amounts are null where there are none.
struct RWriteoff
{
    int Id = 0; // 0 for a write-off not yet recorded
    QVariant OffDate;
    QString Offman;
    QVariant LoanId; // null for a copy on the shelf
    QVariant ReaderId;
    QString ReaderCode;
    QString ReaderName;
    QString ReaderSex;
    QString ReaderDept;
    QString ReaderKindName;
    QString ReaderState;
    QString ReaderTel;
    QVariant ReaderAdddate;
    QVariant ReaderDeposit;
    QString Reason;
    QVariant Finefund;  // the compensation
    QVariant PaytypeId; // how it is paid (TPayType); null while none is chosen
    QString Fineman;
    QVariant Finedate;

    bool HasReader() const { return !ReaderId.isNull(); }
};

// One book write-off, as the write-off window edits it and the queries read it.
struct RBookOff : RWriteoff
{
    QVariant BookId;
    QString BookCode;
    QString BookName;
    QString BookAuthor;
    QString BookISBN;
    QString BookPublisher;
    QString BookAppendix;
    QVariant BookPrice;

    // A copy on the shelf picked for writing off today by the logged-in operator: no loan, no
    // reader, no compensation.
    static RBookOff FromBook(const RBook& book);
    // A copy a reader cannot give back: the loan and its reader, the compensation the book's price.
    static RBookOff FromLoan(const RBookLoan& loan);
};

// One journal write-off.
struct RJouroff : RWriteoff
{
    QVariant JourId;
    QString JourCode;
    QString JourName;
    QString JourISSN;
    QString JourYearNo;
    QString JourAppendix;
    QVariant JourPrice;

    static RJouroff FromJournal(const RJournal& journal);
    static RJouroff FromLoan(const RJourLoan& loan);
};

// What the book and the journal write-off query share: the write-offs joined to their items, fines,
// loans and readers, filtered by one condition row; and the two money steps, recording and cancelling.
class TWriteoffQuery : public TQuerySet
{
public:
    // The texts a refused or failed step hands back.
    static inline const QString LoanClosedText =
        QStringLiteral("\r\n该借阅记录已归还或已注销, 不能再注销, 请刷新后重试!\t");
    static inline const QString NoShelfCopyText = QStringLiteral("\r\n在馆数量为0, 没有可以注销的在馆册!\t");
    static inline const QString CancelGoneText = QStringLiteral("\r\nwriteoffs记录删除失败!\t");
    static inline const QString RefundFailedText = QStringLiteral("\r\n押金更新失败!\t");

    ~TWriteoffQuery() override;

    Circulation::TItemKind Kind() const { return m_kind; }
    TWriteoffWhere* Where() const { return m_where.get(); }
    // Opens the write-offs of the query's kind that meet every condition of Where.
    void Search();

protected:
    explicit TWriteoffQuery(Circulation::TItemKind kind);

    // Reads the columns both records share from the current row.
    void readCommon(RWriteoff& row) const;
    // Records one write-off of item `itemId` in one transaction (see TBookOffQuery::SaveWriteoff).
    static bool save(Circulation::TItemKind kind, RWriteoff& record, int itemId, QString& message);
    // Cancels write-off `id` in one transaction (see TBookOffQuery::CancelWriteoff).
    static bool cancel(Circulation::TItemKind kind, int id, int refundType, QString& message);

private:
    Circulation::TItemKind m_kind;
    std::unique_ptr<TWriteoffWhere> m_where;
};

class TBookOffQuery : public TWriteoffQuery
{
public:
    TBookOffQuery();
    // The current row; the loan, the pay type, the operator and the payment date stay empty.
    void GetRow(RBookOff& row) const;

    // Records the write-off in one transaction, queued with the other circulation saves: the
    // write-off row; for a lent copy the compensation fine (paid now from the deposit or in cash,
    // or left for later) and the loan closed (the book's QtyLoan and the reader's Loaning down);
    // for a shelf copy QtyLib down. The loan must still be open and a shelf copy must be on the
    // shelf. Sets the record's Id. On failure nothing is written and `message` says why.
    static bool SaveWriteoff(RBookOff& record, QString& message);
    // Cancels the write-off `record.Id` in one transaction: deletes it and its fine, puts every
    // counter back and, with RefundToDeposit, pays a fine that was paid back into the deposit. What
    // is read is read again from the database, not taken from the record.
    static bool CancelWriteoff(const RBookOff& record, int refundType, QString& message);
};

class TJouroffQuery : public TWriteoffQuery
{
public:
    TJouroffQuery();
    void GetRow(RJouroff& row) const;

    static bool SaveWriteoff(RJouroff& record, QString& message);
    static bool CancelWriteoff(const RJouroff& record, int refundType, QString& message);
};

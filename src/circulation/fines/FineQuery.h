#pragma once

#include "data/sets/CustomWhere.h"
#include "data/sets/QuerySet.h"

#include <QString>
#include <QVariant>
#include <memory>

// How a fine is paid; the ids are those of table finetypes.
enum TPayType {
    PayLater = 1,
    PayFromDeposit = 2,
    PayCash = 3,
};

// One fine, as saved and as read from the fine list.
struct RFine
{
    int Id = 0;        // 0 for a new fine
    QVariant OffId;    // the write-off it belongs to, or null
    QVariant LoanId;   // the overdue loan it belongs to, or null
    QVariant Finedate; // null while unpaid
    int PaytypeId = 0;
    QString Paytype;
    QString Finetype;
    double Finefund = 0;
    QString Fineman;
    QString Finenote;
    int ReaderId = 0; // whose deposit pays a deposit payment
    QString ReaderCode;
    QString ReaderName;
    QString ReaderSex;
    QString ReaderDept;
    QString ReaderKindName;
    QString ReaderState;
    QString ReaderTel;
    double ReaderDeposit = 0;
    QVariant ReaderAdddate;
    int BookId = 0; // the book's or the journal's id
    QString BookCode;
    QString BookName;
    QString BookISBN;
    QString BookAppendix;
    QVariant BookPrice;
    QString Booktype; // "图书" or "期刊"
    QVariant LoanDate;
    QVariant ShldretDate;
    QVariant ReturnDate;
    double Shldfund = 0;
};

// The conditions of the fine list.
class TFineQueryWhere : public TCustomWhere
{
    Q_OBJECT

public:
    TFineQueryWhere();
};

// The fines of both kinds, overdue and write-off, of books and journals, with their readers and
// items, in the order of their business dates; and the class-level saves that returns, write-offs
// and the pay dialog use.
class TFineQuery : public TQuerySet
{
public:
    // The texts a refused payment hands back.
    static inline const QString NoPaytypeText = QStringLiteral("\r\n请选择罚款支付方式!\t");
    static inline const QString AlreadyPaidText =
        QStringLiteral("\r\n该罚款已经支付或已被撤消, 不能再次收取, 请刷新后查看!\t");

    TFineQuery();
    ~TFineQuery() override;

    TFineQueryWhere* Where() const { return m_where.get(); }
    // Opens the fines that meet every condition of Where.
    void Search();
    // The current row; the note stays empty (the list does not carry it).
    void GetRow(RFine& fine) const;
    // Shows a payment in the current row: pay type, amount, date and operator (display only).
    void RefreshRow(const RFine& fine);

    // Updates the fine when its Id is above 0, else inserts it with a new Id (written back into
    // the record). True exactly when one row was affected; otherwise `message` names the Id passed in.
    static bool StoreFine(RFine& fine, QString& message);
    // StoreFine, then, for a dated fine paid from the deposit, takes the amount off the reader's
    // deposit. Opens no transaction of its own: callers that write more run it inside theirs.
    static bool SaveFine(RFine& fine, QString& message);
    // Collects an unpaid fine in one transaction: today, by the logged-in operator, with the amount,
    // pay type and note of `fine`, and for a payment from the deposit the amount taken off the
    // deposit of the reader the fine belongs to (read from the database). Only a fine still unpaid
    // is paid, so one paid meanwhile elsewhere is not taken twice; the pay type must be the
    // deposit or cash. Sets Finedate, Fineman and ReaderDeposit of `fine` on success.
    static bool PayFine(RFine& fine, QString& message);

private:
    std::unique_ptr<TFineQueryWhere> m_where;
};

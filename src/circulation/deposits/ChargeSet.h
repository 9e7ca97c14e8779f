#pragma once

#include "data/sets/CustomWhere.h"
#include "data/sets/QuerySet.h"

#include <QVariant>
#include <memory>

// One top-up of a reader's deposit.
struct RCharge
{
    int Id = 0; // 0 for a new top-up
    QVariant Chardate;
    double Charfund = 0;
    QString Charman;
    QVariant ReaderId; // null while no reader is chosen
    QString ReaderCode;
    QString ReaderName;
    QString ReaderSex;
    QString ReaderDept;
    QString ReaderKindName;
    QString ReaderState;
    QString ReaderTel;
};

// The conditions of the top-up list.
class TChargeWhere : public TCustomWhere
{
    Q_OBJECT

public:
    TChargeWhere();
};

// The top-ups with their readers; and the top-up save.
class TChargeSet : public TQuerySet
{
public:
    TChargeSet();
    ~TChargeSet() override;

    TChargeWhere* Where() const { return m_where.get(); }
    // Opens the top-ups that meet every condition of Where.
    void Search();

    // Records one top-up and raises the reader's deposit by its amount, in one transaction. Sets
    // the record's Id and `balance` to the new balance. The amount is not judged: 0 and negative
    // amounts are recorded as they are. On failure nothing is written and `message` says why
    // (empty when no statement failed).
    static bool SaveCharge(RCharge& charge, double& balance, QString& message);
    // Writes the top-up row alone, inside the caller's transaction, and returns its new Id (0 when
    // nothing was written); the caller moves the deposit. A refund into the deposit is written so
    // too, so every balance stays the sum of its rows.
    static int StoreCharge(int readerId, double amount, const QDate& date, const QString& charman);

private:
    std::unique_ptr<TChargeWhere> m_where;
};

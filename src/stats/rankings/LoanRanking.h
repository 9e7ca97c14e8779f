#pragma once

#include "data/sets/LwClientDataSet.h"
#include "data/sets/QuerySet.h"
#include "stats/rankings/CountWhere.h"

#include <memory>

// The five loan rankings.
enum class TRankingKind {
    ReaderKind,
    ReaderDept,
    Reader,
    Book,
    Journal,
};

// What every loan ranking is: loans counted per reader kind, department, reader, book or journal
// over the date range of its condition row, one statement each, highest count first.
class TLoanRanking
{
public:
    virtual ~TLoanRanking();
    TLoanRanking(const TLoanRanking&) = delete;
    TLoanRanking& operator=(const TLoanRanking&) = delete;

    static std::unique_ptr<TLoanRanking> Make(TRankingKind kind);

    TRankingKind Kind() const { return m_kind; }
    TCountWhere* Where() const { return m_where.get(); }
    // The ranked rows.
    virtual TLwDataSet* Result() const = 0;

    // Counts again from scratch and leaves the result on its first row: highest count first, what was
    // never lent in the range last, ties by code (or name). A failing statement tells the operator and
    // raises EAbort.
    void Compute();
    // The statement Compute runs for the conditions as they stand, with its values.
    TSearchText Statement() const;

    // The field that names an entry, and the one holding its count.
    QString NameField() const;
    static inline const QString CountField = QStringLiteral("CountQty");

protected:
    explicit TLoanRanking(TRankingKind kind);
    virtual void open(const TSearchText& statement) = 0;

private:
    TRankingKind m_kind;
    std::unique_ptr<TCountWhere> m_where;
};

// Loans per reader kind; loans of readers without a kind make one group with an empty name.
class TReaderkindCount : public TQuerySet, public TLoanRanking
{
public:
    TReaderkindCount();
    TLwDataSet* Result() const override { return DataSet(); }

protected:
    void open(const TSearchText& statement) override;
};

// Loans per reader department; readers without a department make one group with an empty name.
class TReaderDeptCount : public TQuerySet, public TLoanRanking
{
public:
    TReaderDeptCount();
    TLwDataSet* Result() const override { return DataSet(); }

protected:
    void open(const TSearchText& statement) override;
};

// Every reader with the loans in the range; a reader who borrowed nothing keeps an empty count.
class TReaderLoanCount : public TLwClientDataSet, public TLoanRanking
{
    Q_OBJECT

public:
    TReaderLoanCount();
    TLwDataSet* Result() const override { return DataSet(); }

protected:
    void open(const TSearchText& statement) override;
};

// The books lent in the range; a book deleted since is left out.
class TBookLoanCount : public TLwClientDataSet, public TLoanRanking
{
    Q_OBJECT

public:
    TBookLoanCount();
    TLwDataSet* Result() const override { return DataSet(); }

protected:
    void open(const TSearchText& statement) override;
};

// Every journal with the loans in the range; one never lent keeps an empty count.
class TJourLoanCount : public TLwClientDataSet, public TLoanRanking
{
    Q_OBJECT

public:
    TJourLoanCount();
    TLwDataSet* Result() const override { return DataSet(); }

protected:
    void open(const TSearchText& statement) override;
};

#pragma once

#include "data/sets/LwClientDataSet.h"
#include "stats/totals/TotalWhere.h"

#include <QStringList>
#include <memory>

// The eleven classification totals.
enum class TTotalKind {
    BookCata,
    BookLocation,
    BookBind,
    BookLang,
    BookKai,
    JourKai,
    JourLang,
    JourLocation,
    JourCata,
    ReaderDept,
    ReaderKind,
};

// What every classification total is: one row per group of books, journals or readers with what the
// library holds in it, the loans of the date range of its condition row, and the circulation rate
// (for readers the loans per reader).
class TTotal : public TLwClientDataSet
{
    Q_OBJECT

public:
    ~TTotal() override;

    static std::unique_ptr<TTotal> Make(TTotalKind kind);

    TTotalKind Kind() const { return m_kind; }
    TTotalWhere* Where() const { return m_where.get(); }
    bool OfReaders() const { return m_kind == TTotalKind::ReaderDept || m_kind == TTotalKind::ReaderKind; }

    // Builds the result again from scratch and leaves it on its first row. The views hear of it once,
    // at the end, also when a statement fails; a failing statement tells the operator and raises EAbort.
    void Compute();

    // The numeric fields, in field order (the footer sums each of them).
    QStringList NumberFields() const;
    // The field whose shares a chart shows first: the copies held, or the readers.
    QString ShareField() const { return OfReaders() ? QStringLiteral("QtyRen") : QStringLiteral("QtyTotal"); }

protected:
    explicit TTotal(TTotalKind kind);
    // Fills the result; `dates` holds the loan-day conditions (" and l.LoanDate>=..."), bound in `search`.
    virtual void fill(const QString& dates, const TSearchText& search) = 0;

    // The holdings fields: the group's name under `nameLabel`, centred unless the groups are classes
    // (which then also carry their hidden code); the counts labelled for books or journals.
    void declareHoldings(bool books, const QString& nameLabel, bool classes);
    void declareReaders(const QString& nameLabel);

private:
    TTotalKind m_kind;
    std::unique_ptr<TTotalWhere> m_where;
};

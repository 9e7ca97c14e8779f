#pragma once

#include "app/aFrm.h"
#include "circulation/queries/LoanQuery.h"

#include <QVariant>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class TlwDBGrid;

// The open-loan picker of the write-off windows: the loans of one book or journal (or of every one
// of that kind) that are neither returned nor written off, so the operator names the reader who
// cannot give the copy back. It stays open beside the write-off window until a loan is taken.
class TLoanPickFrm : public TaFrm
{
    Q_OBJECT

public:
    using TOnBookLoan = std::function<bool(const RBookLoan& loan)>;
    using TOnJourLoan = std::function<bool(const RJourLoan& loan)>;

    // The open loans of book `bookId` (null: of every book); each loan handed over goes to `onPick`,
    // and the picker closes when it takes one.
    TLoanPickFrm(const QVariant& bookId, TOnBookLoan onPick, QWidget* owner);
    // The journal twin.
    TLoanPickFrm(const QVariant& jourId, TOnJourLoan onPick, QWidget* owner);
    ~TLoanPickFrm() override;

    TLoanKind Kind() const { return m_query->Kind(); }
    TLoanQuery* Query() const { return m_query.get(); }
    TlwDBGrid* Grid() const { return m_grid; }
    QLabel* Heading() const { return m_heading; }

    // Lists the open loans again.
    void Search();
    // "确定" and a double click: hands the current loan to the callback.
    void BitBtn1Click();

private:
    TLoanPickFrm(std::unique_ptr<TLoanQuery> query, const QVariant& itemId, QWidget* owner);

    std::unique_ptr<TLoanQuery> m_query;
    TOnBookLoan m_onBook;
    TOnJourLoan m_onJour;
    TlwDBGrid* m_grid = nullptr;
    QLabel* m_heading = nullptr;
    bool m_fitColumns = false; // no layout stored for the picker yet
};

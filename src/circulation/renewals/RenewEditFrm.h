#pragma once

#include "circulation/desk/CirculationFrm.h"

#include <QDate>
#include <memory>

class TBookRenewSet;
class TJourRenewSet;
class TLookupComboBox;
class TlwEdit;
class TlwLabel;
struct RReader;

// "图书期刊续借": renews the open loans of one reader. The renewal date is the day the window was
// opened; each renewed loan falls due that many days later as the reader's kind allows.
class TRenewEditFrm : public TCirculationFrm
{
    Q_OBJECT

public:
    explicit TRenewEditFrm(QWidget* parent = nullptr);
    ~TRenewEditFrm() override;

    static TRenewEditFrm* Execute(QWidget* parent = nullptr);

    TBookRenewSet& Books() const { return *m_books; }
    TJourRenewSet& Journals() const { return *m_journals; }
    QDate RenewDate() const { return m_renewDate; }

    // Lists the reader's open book and journal loans.
    void ListLoans(const RReader& reader);

protected:
    RExplainLines Explanation() const override;

private:
    // One tab's pay type and note for the fine recorded before renewing an overdue loan; shown only
    // when the library's rules record that fine.
    struct TFineBox
    {
        TLookupComboBox* Paytype = nullptr;
        TlwEdit* Note = nullptr;
    };
    TFineBox addFineBox(const TTabPage& tab, int number);
    static int paytypeOf(const TFineBox& box);

    void saveBooks();
    void saveJournals();

    std::unique_ptr<TBookRenewSet> m_books;
    std::unique_ptr<TJourRenewSet> m_journals;
    QDate m_renewDate;
    TlwLabel* m_renewDateLabel = nullptr;
    TlwLabel* m_renewman = nullptr;
    TFineBox m_bookFine;
    TFineBox m_jourFine;
};

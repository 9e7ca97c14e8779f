#pragma once

#include "app/WinFrm.h"
#include "circulation/desk/Circulation.h"
#include "circulation/desk/PendingGrid.h"
#include "circulation/rules/CirculationPolicy.h"
#include "data/sets/LwDataSet.h"
#include "holdings/readers/ReaderSet.h"

#include <QList>

class QHBoxLayout;
class QPushButton;
class QTabWidget;
class QTimer;
class TExplainerPane;
class TReaderPart;

// Base of the loan, return and renewal windows: the reader part on top, a row for the window's
// date and operator, and two tabs, books and journals, each with a pending-list panel above a row
// of its own controls and buttons.
class TCirculationFrm : public TWinFrm
{
    Q_OBJECT

public:
    // Shown when an item is to be listed or a list saved while no reader is named.
    static inline const QString NoReaderText = QStringLiteral("\r\n请先选择读者!\t");

    explicit TCirculationFrm(QWidget* parent = nullptr);

    TReaderPart* ReaderPart() const { return m_reader; }
    QTabWidget* Tabs() const { return m_tabs; }
    TExplainerPane* Explainer() const { return m_explainer; }
    // Asks the window for its explanation now rather than once the current event is done.
    void RefreshExplainer();

    // The reader's open book or journal loans (neither returned nor written off), as the loan query
    // lists them, in the shape the return and renewal lists take.
    static QList<Circulation::ROpenLoan> ReaderLoans(Circulation::TItemKind kind, int readerId);

protected:
    struct TTabPage
    {
        QWidget* Page = nullptr;
        QWidget* GridPanel = nullptr;
        QHBoxLayout* Controls = nullptr;
    };

    // The row under the reader part, for the window's date and operator.
    QHBoxLayout* InfoRow() const { return m_infoRow; }
    TTabPage AddTab(const QString& caption, const QString& name);
    // A button in a tab's control row; `closes` makes it close the window.
    QPushButton* AddButton(const TTabPage& tab, const QString& name, const QString& caption, bool closes = false);
    // Lists the reader's open loans of one kind on a return or renewal list, replacing its rows.
    template <typename TSet> static void ListLoansInto(TSet& set, Circulation::TItemKind kind, int readerId)
    {
        EmptyList(*set.DataSet());
        for (const Circulation::ROpenLoan& loan : ReaderLoans(kind, readerId))
            set.AddLoan(loan);
        set.DataSet()->First();
    }
    // The reader shown; when there is none, says so and puts the focus into the reader box.
    bool RequireReader(RReader& reader) const;
    // After a list was saved: the list is emptied, and once the other tab's list `others` is empty
    // too the reader part is cleared for the next reader. While it still holds rows they stay the
    // shown reader's, so their own save is for that reader.
    void Saved(TLwDataSet& rows, const TLwDataSet& others);
    // The explainer follows the rows of `rows`: it is asked again whenever rows come or go.
    void WatchList(TLwDataSet* rows);
    // Asks for the explanation once the current event is done (many changes, one refresh).
    void ExplainLater();
    // The rows of a list as the explainer takes them; a field not given stays empty.
    static QList<RExplainRow> ExplainRows(const TLwDataSet& rows, const QString& nameField,
                                          const QString& dueField = QString(), const QString& priceField = QString());
    // The reader shown as the rules see it, read now.
    static RReaderFacts ReaderFacts(const TCirculationPolicy& policy, int readerId);
    // What the save of the current tab's list will do and why; nothing without a reader.
    virtual RExplainLines Explanation() const { return {}; }

private:
    TReaderPart* m_reader = nullptr;
    QHBoxLayout* m_infoRow = nullptr;
    QTabWidget* m_tabs = nullptr;
    TExplainerPane* m_explainer = nullptr;
    QTimer* m_explainTimer = nullptr;
};

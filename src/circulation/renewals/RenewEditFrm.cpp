/*
 * Builds the window that renews one reader's open book and journal loans, with a tab for each kind
 * holding its list, an optional fine box and a renew button. Choosing a reader refills both lists.
 * A renew button reads the rows of its tab, redates them from the fixed renewal date and the
 * reader then shown, and saves them with the tab's fine pay type and note. The renewal date is
 * taken once at construction and serves both the redating and the rule explanation.
 */
#include "circulation/renewals/RenewEditFrm.h"

#include "app/controls/LwEdit.h"
#include "app/controls/LwLabel.h"
#include "circulation/renewals/BookRenewSet.h"
#include "circulation/renewals/JourRenewSet.h"
#include "circulation/desk/PendingGrid.h"
#include "circulation/desk/ReaderPart.h"
#include "data/Clock.h"
#include "data/Notifier.h"
#include "holdings/lookups/Uis.h"
#include "project/Operator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using Circulation::TItemKind;

TRenewEditFrm::TRenewEditFrm(QWidget* parent)
    : TCirculationFrm(parent), m_books(std::make_unique<TBookRenewSet>()),
      m_journals(std::make_unique<TJourRenewSet>()),
      // fixed now, so a list saved after midnight still renews on the day it was made
      m_renewDate(Clock::Today())
{
    setObjectName(u"RenewEditFrm"_s);
    setWindowTitle(u"图书期刊续借"_s);

    m_renewDateLabel = new TlwLabel(this);
    m_renewDateLabel->setObjectName(u"txtRenewDate1"_s);
    m_renewDateLabel->SetAsDate(m_renewDate.startOfDay());
    // The label shows the login at opening, while GetRows reads the current operator again when
    // the rows are saved.
    m_renewman = new TlwLabel(CurrentOperator().LoginId, this);
    m_renewman->setObjectName(u"txtRenewman1"_s);
    InfoRow()->addWidget(new QLabel(u"续借日期:"_s, this));
    InfoRow()->addWidget(m_renewDateLabel);
    InfoRow()->addSpacing(24);
    InfoRow()->addWidget(new QLabel(u"经手人:"_s, this));
    InfoRow()->addWidget(m_renewman);
    InfoRow()->addStretch(1);

    const TTabPage bookTab = AddTab(u"图书续借"_s, u"TabSheet1"_s);
    CreatePendingGrid(bookTab.GridPanel, m_books->DataSet(), 1014);
    // The number only suffixes the box's object names, as in edtPaymethod1 and edtFinenote1. The
    // box stays empty when the rules do not ask for a fine first.
    m_bookFine = addFineBox(bookTab, 1);
    bookTab.Controls->addStretch(1);
    QPushButton* renewBooks = AddButton(bookTab, u"BitBtn1"_s, u"续借图书"_s);
    AddButton(bookTab, u"BitBtn2"_s, u"取消"_s, true);

    const TTabPage jourTab = AddTab(u"期刊续借"_s, u"TabSheet2"_s);
    CreatePendingGrid(jourTab.GridPanel, m_journals->DataSet(), 1024);
    m_jourFine = addFineBox(jourTab, 2);
    jourTab.Controls->addStretch(1);
    QPushButton* renewJournals = AddButton(jourTab, u"BitBtn4"_s, u"续借期刊"_s);
    AddButton(jourTab, u"BitBtn3"_s, u"取消"_s, true);

    connect(ReaderPart(), &TReaderPart::ReaderChosen, this, &TRenewEditFrm::ListLoans);
    WatchList(m_books->DataSet());
    WatchList(m_journals->DataSet());
    connect(renewBooks, &QPushButton::clicked, this, &TRenewEditFrm::saveBooks);
    connect(renewJournals, &QPushButton::clicked, this, &TRenewEditFrm::saveJournals);
}

TRenewEditFrm::~TRenewEditFrm() = default;

TRenewEditFrm* TRenewEditFrm::Execute(QWidget* parent)
{
    auto* form = new TRenewEditFrm(parent);
    form->show();
    form->ReaderPart()->Edit()->setFocus();
    return form;
}

TRenewEditFrm::TFineBox TRenewEditFrm::addFineBox(const TTabPage& tab, int number)
{
    TFineBox box;
    bool fineFirst = false;
    // fineFirst stays false when the policy load does not finish inside the guard, and then no
    // fine controls are made.
    RunGuarded([&] { fineFirst = TCirculationPolicy::Load().Rules().OverdueRenewal == TOverdueRenewal::FineFirst; });
    if (!fineFirst)
        return box;
    QWidget* page = tab.Page;
    box.Paytype = new TLookupComboBox(page);
    box.Paytype->setObjectName(u"edtPaymethod%1"_s.arg(number));
    box.Paytype->LoadPaymentTypes(true);
    // No pay type is selected at first, so Code() is null and paytypeOf yields 0 until the
    // operator picks one.
    box.Paytype->setCurrentIndex(-1);
    box.Paytype->setMinimumWidth(120);
    box.Note = new TlwEdit(page);
    box.Note->setObjectName(u"edtFinenote%1"_s.arg(number));
    box.Note->setMinimumWidth(150);
    tab.Controls->addWidget(new QLabel(u"超期罚款支付方式"_s, page));
    tab.Controls->addWidget(box.Paytype);
    tab.Controls->addSpacing(8);
    tab.Controls->addWidget(new QLabel(u"超期备注"_s, page));
    tab.Controls->addWidget(box.Note, 1);
    return box;
}

int TRenewEditFrm::paytypeOf(const TFineBox& box)
{
    // A tab without fine controls pays with type 0.
    if (!box.Paytype)
        return 0;
    const QVariant code = box.Paytype->Code();
    return code.isNull() ? 0 : code.toInt();
}

RExplainLines TRenewEditFrm::Explanation() const
{
    // Tab 0 is the book tab; any other index explains the journal list.
    const bool books = Tabs()->currentIndex() == 0;
    const TCirculationPolicy policy = TCirculationPolicy::Load();
    QList<RExplainRow> rows =
        books ? ExplainRows(*m_books->DataSet(), u"BookName"_s, u"ShldReturnDate"_s, u"BookPrice"_s)
              : ExplainRows(*m_journals->DataSet(), u"JourName"_s, u"ShldretDate"_s, u"JourPrice"_s);
    // how often each loan was renewed is kept on the loan, not on the list
    for (RExplainRow& row : rows) {
        RRenewFacts facts;
        // A row whose loan gives no renewal facts keeps the count ExplainRows gave it.
        if (TCirculationPolicy::RenewFacts(row.LoanId, facts))
            row.RenewCount = facts.RenewCount;
    }
    return policy.ExplainRenewals(ReaderFacts(policy, ReaderPart()->Reader().Id),
                                  books ? TItemKind::Book : TItemKind::Journal, m_renewDate, Clock::Now(), rows);
}

void TRenewEditFrm::ListLoans(const RReader& reader)
{
    RunGuarded([&] {
        // One wait cursor covers both queries, and the book list is filled before the journal
        // list.
        const TWaitCursor wait;
        ListLoansInto(*m_books, TItemKind::Book, reader.Id);
        ListLoansInto(*m_journals, TItemKind::Journal, reader.Id);
    });
}

void TRenewEditFrm::saveBooks()
{
    RBookRenews rows;
    m_books->GetRows(rows);
    // The relet days are those of the reader shown when the button is pressed. A failed redate
    // stops before anything is saved.
    if (!RunGuarded([&] { TBookRenewSet::Redate(rows, m_renewDate, ReaderPart()->Reader()); }))
        return;
    // Without fine controls the note is empty and paytypeOf gives 0.
    const QString note = m_bookFine.Note ? m_bookFine.Note->text() : QString();
    // Saved gets the saved list first and the other tab's list second; saveJournals passes them
    // the other way round.
    if (RunSave([&](QString& message) { return TBookRenewSet::SaveRows(rows, message, paytypeOf(m_bookFine), note); }))
        Saved(*m_books->DataSet(), *m_journals->DataSet());
}

void TRenewEditFrm::saveJournals()
{
    RJourRenews rows;
    m_journals->GetRows(rows);
    if (!RunGuarded([&] { TJourRenewSet::Redate(rows, m_renewDate, ReaderPart()->Reader()); }))
        return;
    const QString note = m_jourFine.Note ? m_jourFine.Note->text() : QString();
    if (RunSave([&](QString& message) { return TJourRenewSet::SaveRows(rows, message, paytypeOf(m_jourFine), note); }))
        Saved(*m_journals->DataSet(), *m_books->DataSet());
}

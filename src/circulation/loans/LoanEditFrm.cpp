/*
 * Drives the loan window, where a book tab and a journal tab each hold a code box, a picker button
 * and a grid over its pending list. Pressing Enter in a code box, or picking a title, checks that
 * a reader is shown and appends the title through AddBook or AddJournal. The lend button copies
 * the list out, sets every row to the reader and loan date shown, and saves it through RunSave.
 * After a successful save, Saved is given the saved list first and the other one second. Changing
 * the loan date asks for a fresh explanation.
 */
#include "circulation/loans/LoanEditFrm.h"

#include "app/controls/LwDateTimePicker.h"
#include "app/controls/LwEdit.h"
#include "app/controls/LwLabel.h"
#include "circulation/loans/BookLoanSet.h"
#include "circulation/desk/BookPickFrm.h"
#include "circulation/loans/JourLoanSet.h"
#include "circulation/desk/JourPickFrm.h"
#include "circulation/desk/PendingGrid.h"
#include "circulation/desk/ReaderPart.h"
#include "data/Clock.h"
#include "data/Notifier.h"
#include "holdings/titles/BookSet.h"
#include "holdings/titles/JournalSet.h"
#include "holdings/lookups/Uis.h"
#include "project/Operator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The one title of `S` matching `text` exactly by code, else by its number (ISBN or ISSN).
template <typename S, typename R> bool findTitle(const QString& text, const QString& numberField, R& record)
{
    // Searches by code first. When that gives no row or several, it clears the condition and
    // searches the number field instead. For example, a code with two matches falls through to the
    // ISBN search, which must then give exactly one.
    S set;
    set.Where()->SetCondition(u"Code"_s, text);
    set.Search();
    if (set.DataSet()->RecordCount() != 1) {
        set.Where()->Clear();
        set.Where()->SetCondition(numberField, text);
        set.Search();
    }
    // A title is returned only when the last search run gave exactly one row.
    if (set.DataSet()->RecordCount() != 1)
        return false;
    set.DataSet()->First();
    record = set.AsData();
    return true;
}

TlwEdit* codeBox(QHBoxLayout* row, QWidget* parent, const QString& caption, const QString& name)
{
    auto* label = new QLabel(caption, parent);
    auto* box = new TlwEdit(parent);
    box->setObjectName(name);
    // Enter here looks the title up instead of moving on
    box->SetTabOnEnter(false);
    box->setMinimumWidth(180);
    label->setBuddy(box);
    row->addWidget(label);
    row->addWidget(box);
    return box;
}

QToolButton* pickButton(QHBoxLayout* row, QWidget* parent, const QString& name, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(u"..."_s);
    button->setToolTip(tip);
    row->addWidget(button);
    return button;
}

} // namespace

TLoanEditFrm::TLoanEditFrm(QWidget* parent)
    : TCirculationFrm(parent), m_books(std::make_unique<TBookLoanSet>()), m_journals(std::make_unique<TJourLoanSet>())
{
    setObjectName(u"LoanEditFrm"_s);
    setWindowTitle(u"图书期刊借阅"_s);

    auto* dateLabel = new QLabel(u"借阅日期"_s, this);
    m_loanDate = new TlwDateTimePicker(this);
    m_loanDate->setObjectName(u"edtLoandate1"_s);
    m_loanDate->SetShowCheckBox(false);
    m_loanDate->setMinimumWidth(130);
    // The loan date starts as today; AddItem and the saves read it from this picker.
    m_loanDate->SetAsDate(Clock::Today().startOfDay());
    dateLabel->setBuddy(m_loanDate);
    // Shows the login id once at construction; GetRows reads the operator afresh when saving.
    m_loanman = new TlwLabel(CurrentOperator().LoginId, this);
    m_loanman->setObjectName(u"txtLoanman1"_s);
    InfoRow()->addWidget(dateLabel);
    InfoRow()->addWidget(m_loanDate);
    InfoRow()->addSpacing(24);
    InfoRow()->addWidget(new QLabel(u"经手人:"_s, this));
    InfoRow()->addWidget(m_loanman);
    InfoRow()->addStretch(1);

    const TTabPage bookTab = AddTab(u"图书借阅"_s, u"TabSheet1"_s);
    // Each grid is built over the data set of its pending list, the one AddItem appends to.
    m_bookGrid = CreatePendingGrid(bookTab.GridPanel, m_books->DataSet(), 1009, u"BookPrice"_s);
    m_bookCode = codeBox(bookTab.Controls, bookTab.Page, u"图书编号/ISBN号"_s, u"edtBook1"_s);
    QToolButton* pickBooks = pickButton(bookTab.Controls, bookTab.Page, u"Button2"_s, u"从图书列表中选择"_s);
    bookTab.Controls->addStretch(1);
    QPushButton* lendBooks = AddButton(bookTab, u"BitBtn1"_s, u"借出图书"_s);
    AddButton(bookTab, u"BitBtn2"_s, u"取消"_s, true);

    const TTabPage jourTab = AddTab(u"期刊借阅"_s, u"TabSheet2"_s);
    m_jourGrid = CreatePendingGrid(jourTab.GridPanel, m_journals->DataSet(), 1021, u"JourPrice"_s);
    m_jourCode = codeBox(jourTab.Controls, jourTab.Page, u"期刊编号/ISSN"_s, u"edtJour1"_s);
    QToolButton* pickJournals = pickButton(jourTab.Controls, jourTab.Page, u"Button3"_s, u"从期刊列表中选择"_s);
    jourTab.Controls->addStretch(1);
    QPushButton* lendJournals = AddButton(jourTab, u"BitBtn3"_s, u"借出期刊"_s);
    AddButton(jourTab, u"BitBtn4"_s, u"关闭"_s, true);

    connect(m_bookCode, &QLineEdit::returnPressed, this, &TLoanEditFrm::lookUpBook);
    connect(m_jourCode, &QLineEdit::returnPressed, this, &TLoanEditFrm::lookUpJournal);
    connect(pickBooks, &QToolButton::clicked, this, &TLoanEditFrm::pickBook);
    connect(pickJournals, &QToolButton::clicked, this, &TLoanEditFrm::pickJournal);
    connect(lendBooks, &QPushButton::clicked, this, &TLoanEditFrm::saveBooks);
    connect(lendJournals, &QPushButton::clicked, this, &TLoanEditFrm::saveJournals);
    WatchList(m_books->DataSet());
    WatchList(m_journals->DataSet());
    // the due dates follow the loan date
    connect(m_loanDate, &QDateTimeEdit::dateChanged, this, &TLoanEditFrm::ExplainLater);
    // the next thing to do after naming the reader is to name the items
    connect(ReaderPart(), &TReaderPart::ReaderChosen, this,
            [this] { (Tabs()->currentIndex() == 0 ? m_bookCode : m_jourCode)->setFocus(); });
}

TLoanEditFrm::~TLoanEditFrm() = default;

TLoanEditFrm* TLoanEditFrm::Execute(QWidget* parent)
{
    auto* form = new TLoanEditFrm(parent);
    form->show();
    // Focus goes to the reader box, since adding an item needs a reader first.
    form->ReaderPart()->Edit()->setFocus();
    return form;
}

bool TLoanEditFrm::FindBook(const QString& text, RBook& book)
{
    return findTitle<TBookSet>(text, u"ISBN"_s, book);
}

bool TLoanEditFrm::FindJournal(const QString& text, RJournal& journal)
{
    return findTitle<TJournalSet>(text, u"ISSN"_s, journal);
}

bool TLoanEditFrm::AddBook(const RBook& book)
{
    RReader reader;
    // With no reader shown, nothing is added and a picker callback gets false.
    if (!RequireReader(reader))
        return false;
    // the due date asks the library's closed days
    return RunGuarded([&] { m_books->AddItem(book, reader, m_loanDate->date()); });
}

bool TLoanEditFrm::AddJournal(const RJournal& journal)
{
    RReader reader;
    if (!RequireReader(reader))
        return false;
    return RunGuarded([&] { m_journals->AddItem(journal, reader, m_loanDate->date()); });
}

namespace {

// Enter in a code box: the title found by `find` goes on the list and the box is emptied for the
// next one; otherwise the warning names the text, which stays selected.
template <typename R>
void lookUpTitle(TlwEdit* box, bool (*find)(const QString&, R&), const QString& notFound,
                 const std::function<bool(const R&)>& add)
{
    // The text is trimmed. Empty text skips the search and ends as not found, so the warning shows
    // with nothing in place of %1.
    const QString text = box->text().trimmed();
    R record;
    bool found = false;
    // The search runs under a wait cursor inside RunGuarded. If RunGuarded reports failure, no
    // warning is shown and the box is left as it is.
    if (!RunGuarded([&] {
            const TWaitCursor wait;
            found = !text.isEmpty() && find(text, record);
        }))
        return;
    if (!found) {
        Notifier().Warning(notFound.arg(text));
        box->selectAll();
        return;
    }
    // If the add fails, for instance with no reader shown, the code stays in the box.
    if (!add(record))
        return;
    box->clear();
    box->setFocus();
}

// A list is lent to the reader shown when it is saved, also rows listed before another reader was
// named: what the window shows is what is written.
template <typename R> void lendTo(QList<R>& rows, int readerId)
{
    for (R& row : rows)
        row.ReaderId = readerId;
}

} // namespace

RExplainLines TLoanEditFrm::Explanation() const
{
    // Tab index 0 is the book tab, the first one added.
    const bool books = Tabs()->currentIndex() == 0;
    // The policy is loaded on each call. The explanation covers only the current tab's list, with
    // each row named by BookName or JourName.
    const TCirculationPolicy policy = TCirculationPolicy::Load();
    return policy.ExplainLoans(
        ReaderFacts(policy, ReaderPart()->Reader().Id),
        books ? Circulation::TItemKind::Book : Circulation::TItemKind::Journal, m_loanDate->date(),
        books ? ExplainRows(*m_books->DataSet(), u"BookName"_s) : ExplainRows(*m_journals->DataSet(), u"JourName"_s));
}

void TLoanEditFrm::lookUpBook()
{
    lookUpTitle<RBook>(m_bookCode, &TLoanEditFrm::FindBook, u"\r\n没有找到编号或ISBN号为 %1 的图书记录!\t"_s,
                       [this](const RBook& book) { return AddBook(book); });
}

void TLoanEditFrm::lookUpJournal()
{
    lookUpTitle<RJournal>(m_jourCode, &TLoanEditFrm::FindJournal, u"\r\n没有找到编号或ISSN号为 %1 的期刊记录!\t"_s,
                          [this](const RJournal& journal) { return AddJournal(journal); });
}

void TLoanEditFrm::saveBooks()
{
    RBookLoanXs rows;
    m_books->GetRows(rows);
    RReader reader;
    // With an empty list no reader is required; the reader stays as constructed and Redate returns
    // at once.
    if (!rows.isEmpty() && !RequireReader(reader))
        return;
    // the dates follow the loan-date box and the reader shown now
    lendTo(rows, reader.Id);
    // A failed Redate under RunGuarded stops before anything is saved.
    if (!RunGuarded([&] { TBookLoanSet::Redate(rows, m_loanDate->date(), reader); }))
        return;
    if (RunSave([&](QString& message) { return TBookLoanSet::SaveRows(rows, message); }))
        Saved(*m_books->DataSet(), *m_journals->DataSet());
}

void TLoanEditFrm::saveJournals()
{
    RJourLoanEdits rows;
    m_journals->GetRows(rows);
    RReader reader;
    if (!rows.isEmpty() && !RequireReader(reader))
        return;
    lendTo(rows, reader.Id);
    if (!RunGuarded([&] { TJourLoanSet::Redate(rows, m_loanDate->date(), reader); }))
        return;
    if (RunSave([&](QString& message) { return TJourLoanSet::SaveRows(rows, message); }))
        Saved(*m_journals->DataSet(), *m_books->DataSet());
}

void TLoanEditFrm::pickBook()
{
    // Each title chosen in the picker goes through AddBook, so it needs a reader just like a typed
    // code.
    RunGuarded([this] { TBookPickFrm::Pick([this](const RBook& book) { return AddBook(book); }, this); });
    // Focus returns to the code box when the picker call returns.
    m_bookCode->setFocus();
}

void TLoanEditFrm::pickJournal()
{
    // Chosen journals go through AddJournal; focus is not moved afterwards.
    RunGuarded([this] { TJourPickFrm::Pick([this](const RJournal& journal) { return AddJournal(journal); }, this); });
}

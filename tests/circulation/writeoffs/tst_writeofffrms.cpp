/*
 * Drives the book and journal write-off windows, their pickers and the write-off query window
 * through their controls as an operator would, then checks the labels shown, the messages recorded
 * and the rows left in writeoffs, fines, readers and the item tables. Each case opens a database
 * for one engine and seeds loans with the fixture's lending helpers; write-offs made "at another
 * desk" go through writeOff, which saves straight through the query classes. Modal pickers are
 * answered by a TModalScript callback armed before the click that opens them, while the open-loan
 * picker is modeless and is driven directly. cleanup deletes every top-level TaFrm window left, so
 * no form outlives the database it read.
 */
#include "circulation/CirculationFixture.h"
#include "project/ModalScript.h"
#include "reports/chooser/ReporterFrm.h"
#include "support/AsSuperUser.h"
#include "app/controls/LwDateTimePicker.h"
#include "app/shell/Commands.h"
#include "circulation/desk/BookPickFrm.h"
#include "circulation/desk/JourPickFrm.h"
#include "circulation/writeoffs/BookoffEditFrm.h"
#include "circulation/writeoffs/JouroffEditFrm.h"
#include "circulation/writeoffs/LoanPickFrm.h"
#include "circulation/writeoffs/WriteoffFilterPanel.h"
#include "circulation/writeoffs/WriteoffPickFrm.h"
#include "circulation/writeoffs/WriteoffQueryFrm.h"
#include "data/sets/LwDataSet.h"
#include "grids/LwDBGrid.h"
#include "holdings/lookups/PickerFrm.h"
#include "holdings/lookups/Uis.h"
#include "project/ModalScript.h"
#include "support/RecordingNotifier.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>
#include <algorithm>

using namespace CirculationFixture;
using Circulation::TItemKind;

namespace {

// Looks a control up by object name among the form's descendants and ends the whole run with
// qFatal when it is absent, so a renamed control fails at once with its name rather than later on
// a null pointer.
template <typename W> W* child(QWidget& form, const QString& name)
{
    W* widget = form.findChild<W*>(name);
    if (!widget)
        qFatal("no control %s", qPrintable(name));
    return widget;
}

// The label must exist, as child enforces.
QString label(QWidget& form, const QString& name)
{
    return child<QLabel>(form, name)->text();
}

// A real left click, so the button's clicked handlers run before this returns, modal dialogs
// included.
void click(QWidget& form, const QString& button)
{
    QTest::mouseClick(child<QPushButton>(form, button), Qt::LeftButton);
}

// Matches the whole entry text exactly; a text not in the list records a failure naming it and
// returns before any selection, so the box keeps its old index.
void choose(QWidget& form, const QString& box, const QString& text)
{
    auto* combo = child<QComboBox>(form, box);
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
}

// Types `text` as the operator would: keys for plain characters, Chinese committed by the input method.
void typeText(QLineEdit* edit, const QString& text)
{
    // Focus and a full selection first, so the typed text replaces what the edit held, as the
    // price prefilled in the compensation box is replaced in lentWriteoff.
    edit->setFocus();
    edit->selectAll();
    // One character at or above 128 sends the whole string through the input method; for example
    // "15.5" goes as four key clicks, "破损" as a single commit.
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii) {
        QTest::keyClicks(edit, text);
        return;
    }
    // A commit-only input method event inserts the text in place of the selection, for characters
    // no key event can produce.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(edit, &commit);
}

void type(QWidget& form, const QString& box, const QString& text)
{
    typeText(child<QLineEdit>(form, box), text);
}

// Types into an editable list as into an edit.
void typeInto(QWidget& form, const QString& box, const QString& text)
{
    // The combo must be editable, otherwise it has no line edit to type into.
    typeText(child<QComboBox>(form, box)->lineEdit(), text);
}

// Values of one integer field over every loaded row, sorted ascending so comparisons do not depend
// on grid order; a data set never searched is inactive and gives an empty list.
QList<int> column(const TLwDataSet* rows, const QString& field)
{
    QList<int> values;
    if (!rows->Active())
        return values;
    for (int row = 0; row < rows->RecordCount(); ++row)
        values << rows->CellValue(row, rows->FieldIndex(field)).toInt();
    std::sort(values.begin(), values.end());
    return values;
}

// Picks item `id` in the book or journal picker the "..." beside the item code opens.
void pickItem(TWriteoffEditFrm& form, int id)
{
    // The form's kind decides which picker's object name the script waits for.
    const bool book = form.Kind() == TItemKind::Book;
    // Armed before the click: the picker runs modally inside the click, and the callback locates
    // the row and presses OK from within that modal loop.
    TModalScript script;
    script.Then(book ? u"BookPickFrm"_s : u"JourPickFrm"_s, [id](QWidget* window) {
        auto* picker = qobject_cast<TTitlePickFrm*>(window);
        QVERIFY(picker);
        QVERIFY(picker->Grid()->DataSet()->Locate(u"Id"_s, id));
        picker->findChild<QPushButton*>(u"BitBtn1"_s)->click();
    });
    // Button2 is the "..." beside the item code; the click returns only after the picker has
    // closed.
    click(form, u"Button2"_s);
    // Finished is false when the scripted step never ran, i.e. no picker of that name appeared.
    QVERIFY(script.Finished());
}

// Opens the open-loan picker with the reader's "..." and takes loan `loanId` from it.
void pickLoan(TWriteoffEditFrm& form, int loanId)
{
    // Button1 is the reader's "..."; the loan picker it opens is not modal, so the click returns
    // with it still open.
    click(form, u"Button1"_s);
    TLoanPickFrm* picker = form.LoanPicker();
    QVERIFY(picker && picker->isVisible());
    QVERIFY(!picker->isModal());
    QVERIFY(picker->Query()->DataSet()->Locate(u"Id"_s, loanId));
    // Taking a loan hides the picker and fills the lent-copy fields of the first page.
    click(*picker, u"BitBtn1"_s);
    QVERIFY(!picker->isVisible());
}

// A write-off recorded at another desk: loan `loanId` of `itemId`, paid as `paytype` says.
bool writeOff(TItemKind kind, int itemId, const QVariant& loanId, int paytype = PayCash, double amount = 0)
{
    // One save path for both kinds: the shared RWriteoff fields are filled through a pointer to
    // whichever record the kind selects, and the matching query class saves that record.
    RWriteoff* off = nullptr;
    RBookOff book;
    RJouroff journal;
    if (kind == TItemKind::Book) {
        book.BookId = itemId;
        off = &book;
    } else {
        journal.JourId = itemId;
        off = &journal;
    }
    // Dated by the fixture clock, so a case that fixes the clock also fixes the write-off date.
    off->OffDate = Clock::Today().startOfDay();
    off->Offman = Operator;
    off->Reason = u"遗失"_s;
    // A null loan id means a copy from the shelf: no reader, pay type, compensation or fine man is
    // set, and no fine row results, as refusals checks.
    if (!loanId.isNull()) {
        off->LoanId = loanId;
        // The reader is read from the loan row itself, so the write-off always names that loan's
        // borrower.
        off->ReaderId = LoanValue(loanId.toInt(), u"ReaderId"_s);
        off->PaytypeId = paytype;
        // amount defaults to 0, a compensation of nothing.
        off->Finefund = amount;
        off->Fineman = Operator;
    }
    QString message;
    const bool saved = kind == TItemKind::Book ? TBookOffQuery::SaveWriteoff(book, message)
                                               : TJouroffQuery::SaveWriteoff(journal, message);
    // A refused save only warns here so the reason reaches the log; the caller's QVERIFY turns the
    // false return into the failure.
    if (!saved)
        qWarning("%s", qPrintable(message));
    return saved;
}

QVariant deposit(int readerId)
{
    return Value(u"select Deposit from readers where Id=:Id"_s, {MakeParam(u"Id"_s, readerId)});
}

} // namespace

// The write-off windows, their pickers and the write-off query window: what the operator picks,
// types and chooses, and the rows written.
class tst_WriteoffFrms : public QObject
{
    Q_OBJECT

private:
    // Execute shows a new window on every call; windows checks that two calls give two distinct
    // windows.
    static TWriteoffEditFrm* open(TItemKind kind)
    {
        if (kind == TItemKind::Book)
            return TBookoffEditFrm::Execute();
        return TJouroffEditFrm::Execute();
    }
    // Crosses each database engine with both item kinds, rows named "<engine> book" and "<engine>
    // journal".
    static void kindRows()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("book");
        for (const QString& engine : TTestDatabase::Engines()) {
            QTest::addRow("%s book", qPrintable(engine)) << engine << true;
            QTest::addRow("%s journal", qPrintable(engine)) << engine << false;
        }
    }

private slots:
    void cleanup()
    {
        Clock::SetFixed({});
        // every window of the case goes now, before the next case opens another database
        QList<QPointer<QWidget>> windows;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<TaFrm*>(top))
                windows << top;
        for (const QPointer<QWidget>& window : windows)
            delete window.data();
        // Windows closed during the case were scheduled for deferred deletion; flushing
        // DeferredDelete destroys them now rather than in some later event loop turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Each use opens a window of its own with the three pages, the pay types and the refund types;
    // with nothing chosen there is no compensation to type or pay.
    void windows_data()
    {
        QTest::addColumn<bool>("book");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("book") << true << u"BookoffEditFrm"_s << u"图书注销"_s;
        QTest::newRow("journal") << false << u"JouroffEditFrm"_s << u"期刊注销"_s;
    }
    void windows()
    {
        QFETCH(bool, book);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        // Controls only are checked here, on one engine.
        QVERIFY(Open(TTestDatabase::SQLite));
        const TItemKind kind = book ? TItemKind::Book : TItemKind::Journal;
        // Guarded so the closing checks can see the windows deleted.
        QPointer<TWriteoffEditFrm> first = open(kind);
        QPointer<TWriteoffEditFrm> second = open(kind);
        QVERIFY(first != second);
        for (TWriteoffEditFrm* form : {first.data(), second.data()}) {
            QVERIFY(form->isVisible());
            QVERIFY(!form->isModal());
            QCOMPARE(form->objectName(), name);
            QCOMPARE(form->windowTitle(), caption);
            QTabWidget* pages = form->PageControl1();
            QCOMPARE((QStringList{pages->tabText(0), pages->tabText(1), pages->tabText(2)}),
                     (QStringList{caption, u"撤消注销"_s, u"注销列表"_s}));
            // Each kind's grid carries its own layout id.
            QCOMPARE(form->Grid()->LayoutId(), book ? 1016 : 1025);
            auto* paytype = child<TLookupComboBox>(*form, u"edtPaymethod1"_s);
            QCOMPARE((QStringList{paytype->itemText(0), paytype->itemText(1), paytype->itemText(2)}),
                     (QStringList{u"从押金中支付"_s, u"现金支付"_s, u"以后再罚"_s}));
            auto* refund = child<TLookupComboBox>(*form, u"edtPaymethod2"_s);
            QCOMPARE((QStringList{refund->itemText(0), refund->itemText(1), refund->itemText(2)}),
                     (QStringList{u"退还到押金里"_s, u"退还现金"_s, u"不予退还"_s}));
            // No pay or refund type is preselected, so a lent copy needs one chosen by the
            // operator, which refusals checks.
            QCOMPARE(paytype->currentIndex(), -1);
            QCOMPARE(refund->currentIndex(), -1);
            // Pay type and compensation stay disabled until a lent copy is picked; lentWriteoff
            // sees both enabled after taking a loan.
            QVERIFY(!paytype->isEnabled());
            QVERIFY(!child<QWidget>(*form, u"edtFinefund1"_s)->isEnabled());
            QCOMPARE(label(*form, u"txtOffdate1"_s), QString());
            QCOMPARE(label(*form, u"txtOffman1"_s), QString());
        }
        // "取消" and "关闭" close the window
        click(*first, u"BitBtn2"_s);
        click(*second, u"BitBtn4"_s);
        // The closing buttons only schedule deletion; the QPointers read null after the posted
        // DeferredDelete events run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
        QVERIFY(second.isNull());
    }

    // A copy on the shelf: picked with the title picker, written off with its reason and no fine,
    // even though a compensation was in the box before; the page then shows a cleared record.
    void shelfWriteoff_data() { kindRows(); }
    void shelfWriteoff()
    {
        QFETCH(QString, engine);
        QFETCH(bool, book);
        QVERIFY(Open(engine));
        // Reader 2 borrows book 3 and journal 2 first, so a loan exists to pick and then abandon.
        QVERIFY(LendBooks({3}, 2, 0));
        QVERIFY(LendJournals({2}, 2, 0));
        // Taken after the lending; Broken compares the end state with it and must give an empty
        // text.
        const CirculationInvariants::TSnapshot before = CirculationInvariants::Take();
        TRecordingNotifier notes;
        const TItemKind kind = book ? TItemKind::Book : TItemKind::Journal;
        const QPointer<TWriteoffEditFrm> opened = open(kind);
        TWriteoffEditFrm& form = *opened;
        // For books the shelf copy is of title 3, the very title the abandoned loan was on; for
        // journals it is title 1.
        const int itemId = book ? 3 : 1;

        // a lent copy first, then the operator changes his mind and picks the title on the shelf
        pickLoan(form, book ? 1 : 2);
        QCOMPARE(label(form, u"txtReaderName1"_s), u"读者2"_s);
        // Picking a title after a loan replaces the lent copy with a shelf copy: reader, deposit
        // and compensation clear and the fine controls are disabled again, so the later save
        // writes no fine.
        pickItem(form, itemId);
        // Date and operator appear as soon as an item is chosen; Day0 is the fixture's current
        // day.
        QCOMPARE(label(form, u"txtOffdate1"_s), Day0.toString(u"yyyy-MM-dd"_s));
        QCOMPARE(label(form, u"txtOffman1"_s), Operator);
        QCOMPARE(label(form, book ? u"txtBookCode1"_s : u"txtJourCode1"_s), book ? u"B003"_s : u"J001"_s);
        QCOMPARE(label(form, book ? u"txtBookName1"_s : u"txtJourName1"_s), book ? u"图书3"_s : u"期刊1"_s);
        QCOMPARE(label(form, book ? u"txtBookPrice1"_s : u"txtJourPrice1"_s), book ? u"13.00"_s : u"6.00"_s);
        if (!book)
            QCOMPARE(label(form, u"txtJourYearNo1"_s), u"2026-3"_s);
        QCOMPARE(label(form, u"txtReaderName1"_s), QString());
        QCOMPARE(label(form, u"txtFund1"_s), QString());
        QCOMPARE(child<QLineEdit>(form, u"edtFinefund1"_s)->text(), QString());
        QVERIFY(!child<QWidget>(form, u"edtFinefund1"_s)->isEnabled());
        QVERIFY(!child<QWidget>(form, u"edtPaymethod1"_s)->isEnabled());

        // Goes through the input method, the reason being Chinese.
        type(form, u"edtReason1"_s, u"破损"_s);
        click(form, u"BitBtn1"_s);
        // Exactly one message, the success note, and nothing else along the way.
        QCOMPARE(notes.Messages().size(), 1);
        QCOMPARE(notes.Messages().last().Kind, u"info"_s);
        QCOMPARE(notes.LastText(), book ? u"图书3 注销登记成功!"_s : u"期刊1 注销登记成功!"_s);

        const QString item = book ? u"BookId"_s : u"JourId"_s;
        QCOMPARE(Count(u"writeoffs"_s), 1);
        QCOMPARE(Value(u"select %1 from writeoffs where Id=1"_s.arg(item)).toInt(), itemId);
        // A null LoanId marks the shelf write-off.
        QVERIFY(Value(u"select LoanId from writeoffs where Id=1"_s).isNull());
        QCOMPARE(Value(u"select Reason from writeoffs where Id=1"_s).toString(), u"破损"_s);
        QCOMPARE(Value(u"select Offman from writeoffs where Id=1"_s).toString(), Operator);
        QCOMPARE(DateOf(Value(u"select Offdate from writeoffs where Id=1"_s)), Day0);
        QCOMPARE(Count(u"fines"_s), 0);
        const QString table = book ? u"books"_s : u"journals"_s;
        // The copy moves from the shelf to written off: QtyOff 1 and QtyLib 0 afterwards.
        QCOMPARE(Value(u"select QtyOff from %1 where Id=:Id"_s.arg(table), {MakeParam(u"Id"_s, itemId)}).toInt(), 1);
        QCOMPARE(Value(u"select QtyLib from %1 where Id=:Id"_s.arg(table), {MakeParam(u"Id"_s, itemId)}).toInt(), 0);
        QCOMPARE(CirculationInvariants::Broken(before), QString());

        // the page is ready for the next copy
        QCOMPARE(form.Record1().Id, 0);
        QVERIFY(form.Record1().OffDate.isNull());
        QCOMPARE(label(form, u"txtOffdate1"_s), QString());
        QCOMPARE(label(form, book ? u"txtBookName1"_s : u"txtJourName1"_s), QString());
        QCOMPARE(child<QLineEdit>(form, u"edtReason1"_s)->text(), QString());
    }

    // A lent copy: the loan picker lists the open loans of the chosen title, the compensation is the
    // price unless typed otherwise, and each pay type writes its fine: from the deposit (which may go
    // below 0), in cash, or unpaid for later.
    void lentWriteoff_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("book");
        QTest::addColumn<QString>("paytype");
        QTest::addColumn<QString>("typed"); // the compensation typed over the price, or empty
        QTest::addColumn<double>("fine");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<double>("balance"); // reader 1's deposit afterwards; 10.00 before
        for (const QString& engine : TTestDatabase::Engines()) {
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(engine + u' ' + QLatin1StringView(name)));
            };
            // Worked balances: the book price 12.00 paid from the 10.00 deposit gives 10 - 12 =
            // -2; the journal price 7.00 gives 10 - 7 = 3; cash and later payments leave 10.
            row("book deposit") << engine << true << u"从押金中支付"_s << QString() << 12.0 << true << -2.0;
            row("book cash typed") << engine << true << u"现金支付"_s << u"15.5"_s << 15.5 << true << 10.0;
            row("book later") << engine << true << u"以后再罚"_s << QString() << 12.0 << false << 10.0;
            // A typed 0 still writes a fine row, of 0.00, paid in cash.
            row("book nothing owed") << engine << true << u"现金支付"_s << u"0"_s << 0.0 << true << 10.0;
            row("journal deposit") << engine << false << u"从押金中支付"_s << QString() << 7.0 << true << 3.0;
            // 4 typed over the journal price 7.00; unpaid, so the fine gets no date and no fine
            // man.
            row("journal later") << engine << false << u"以后再罚"_s << u"4"_s << 4.0 << false << 10.0;
        }
    }
    void lentWriteoff()
    {
        QFETCH(QString, engine);
        QFETCH(bool, book);
        QFETCH(QString, paytype);
        QFETCH(QString, typed);
        QFETCH(double, fine);
        QFETCH(bool, paid);
        QFETCH(double, balance);
        QVERIFY(Open(engine));
        // reader 1 holds the copy to write off; the title's other loans are not the operator's choice
        if (book) {
            // Loans 1 and 2 are on title 2, for readers 1 and 3, loan 3 is title 1 for reader 2,
            // so the picker for title 2 must list exactly 1 and 2.
            QVERIFY(LendBooks({2}, 1, 0));
            QVERIFY(LendBooks({2}, 3, 0));
            QVERIFY(LendBooks({1}, 2, 0));
        } else {
            // Sets journal 2's shelf count to 2 before it goes to readers 1 and 3.
            Database().Execute(u"update journals set QtyLib=2 where Id=2"_s);
            QVERIFY(LendJournals({2}, 1, 0));
            QVERIFY(LendJournals({2}, 3, 0));
            QVERIFY(LendJournals({1}, 2, 0));
        }
        const CirculationInvariants::TSnapshot before = CirculationInvariants::Take();
        TRecordingNotifier notes;
        const TItemKind kind = book ? TItemKind::Book : TItemKind::Journal;
        const QPointer<TWriteoffEditFrm> opened = open(kind);
        TWriteoffEditFrm& form = *opened;

        // Title first, then the reader's "...": the picker now lists only that title's open loans.
        pickItem(form, 2);
        click(form, u"Button1"_s);
        TLoanPickFrm* picker = form.LoanPicker();
        QVERIFY(picker);
        QCOMPARE(picker->Heading()->text(),
                 book ? u"请选择注销图书的相关读者信息"_s : u"请选择注销期刊的相关读者信息"_s);
        QCOMPARE(picker->Grid()->LayoutId(), book ? 1015 : 1026);
        QCOMPARE(column(picker->Query()->DataSet(), u"Id"_s), (QList<int>{1, 2}));
        QVERIFY(picker->Query()->DataSet()->Locate(u"Id"_s, 1));
        // A double-click in the grid takes the current row just as OK does.
        emit picker->Grid()->DblClick();
        QVERIFY(!picker->isVisible());

        QCOMPARE(label(form, u"txtReaderName1"_s), u"读者1"_s);
        QCOMPARE(child<QLineEdit>(form, u"edtReaderCode1"_s)->text(), u"R001"_s);
        // Deposit 10.00 shows, and the compensation is prefilled with the title's price, 12.00 for
        // book 2, 7.00 for journal 2.
        QCOMPARE(label(form, u"txtFund1"_s), u"10.00"_s);
        auto* amount = child<QLineEdit>(form, u"edtFinefund1"_s);
        QCOMPARE(amount->text(), book ? u"12.00"_s : u"7.00"_s);
        QVERIFY(amount->isEnabled());
        QVERIFY(child<QWidget>(form, u"edtPaymethod1"_s)->isEnabled());
        if (!typed.isEmpty())
            type(form, u"edtFinefund1"_s, typed);
        type(form, u"edtReason1"_s, u"读者遗失"_s);
        // Without this choice the save is refused with the pay-type text, as refusals shows.
        choose(form, u"edtPaymethod1"_s, paytype);
        click(form, u"BitBtn1"_s);
        QCOMPARE(notes.Messages().size(), 1);
        QCOMPARE(notes.LastText(), book ? u"图书2 注销登记成功!"_s : u"期刊2 注销登记成功!"_s);

        QCOMPARE(Value(u"select LoanId from writeoffs where Id=1"_s).toInt(), 1);
        QCOMPARE(Value(u"select Reason from writeoffs where Id=1"_s).toString(), u"读者遗失"_s);
        QCOMPARE(Value(u"select count(*) from fines"_s).toInt(), 1);
        // The fine points at write-off 1 through OffId and leaves LoanId empty.
        QCOMPARE(Value(u"select OffId from fines"_s).toInt(), 1);
        QVERIFY(Value(u"select LoanId from fines"_s).isNull());
        QCOMPARE(Value(u"select Finefund from fines"_s).toDouble(), fine);
        // Maps the chosen text back to the pay-type constant the fine row must hold.
        const int paytypeId = paytype == u"从押金中支付"_s ? PayFromDeposit
                              : paytype == u"现金支付"_s   ? PayCash
                                                           : PayLater;
        QCOMPARE(Value(u"select PaytypeId from fines"_s).toInt(), paytypeId);
        // Deposit and cash payments are settled at once, dated Day0 and signed by the operator; a
        // later payment leaves both empty.
        if (paid) {
            QCOMPARE(DateOf(Value(u"select Finedate from fines"_s)), Day0);
            QCOMPARE(Value(u"select Fineman from fines"_s).toString(), Operator);
        } else {
            QVERIFY(Value(u"select Finedate from fines"_s).isNull());
            QCOMPARE(Value(u"select Fineman from fines"_s).toString(), QString());
        }
        QCOMPARE(deposit(1).toDouble(), balance);
        // The write-off closes reader 1's loan: Loaning drops to 0 and Loanover reads 1, while
        // reader 3's loan of the same title is untouched.
        QCOMPARE(Value(u"select Loaning from readers where Id=1"_s).toInt(), 0);
        QCOMPARE(Value(u"select Loanover from readers where Id=1"_s).toInt(), 1);
        QCOMPARE(Value(u"select Loaning from readers where Id=3"_s).toInt(), 1);
        QCOMPARE(CirculationInvariants::Broken(before), QString());

        // the loan is closed: the picker no longer offers it
        pickItem(form, 2);
        click(form, u"Button1"_s);
        QCOMPARE(column(form.LoanPicker()->Query()->DataSet(), u"Id"_s), (QList<int>{2}));
        // BitBtn2 closes the picker without taking a loan.
        click(*form.LoanPicker(), u"BitBtn2"_s);
    }

    // With no title chosen the loan picker lists every open loan of the kind, returned and written-off
    // loans left out; "取消" leaves the page as it was.
    void loanPickerWithoutTitle_data() { kindRows(); }
    void loanPickerWithoutTitle()
    {
        QFETCH(QString, engine);
        QFETCH(bool, book);
        QVERIFY(Open(engine));
        if (book) {
            // Four book loans, ids 1 to 4 in lending order; after the return and the write-off of
            // loan 2 the picker must list exactly 1 and 3.
            QVERIFY(LendBooks({1, 2}, 1, 0));
            QVERIFY(LendBooks({3}, 2, 0));
            QVERIFY(LendBooks({4}, 3, 0));
            QVERIFY(ReturnBooks(3, PayCash));
            QVERIFY(writeOff(TItemKind::Book, 2, 2));
        } else {
            // Journal loans 1 and 2; writing off loan 1 leaves only 2 open.
            QVERIFY(LendJournals({1}, 1, 0));
            QVERIFY(LendJournals({2}, 2, 0));
            QVERIFY(writeOff(TItemKind::Journal, 1, 1));
        }
        TRecordingNotifier notes;
        const QPointer<TWriteoffEditFrm> opened = open(book ? TItemKind::Book : TItemKind::Journal);
        TWriteoffEditFrm& form = *opened;
        click(form, u"Button1"_s);
        // Guarded, because the second press replaces this picker and it is deleted.
        QPointer<TLoanPickFrm> picker = form.LoanPicker();
        QVERIFY(picker);
        QCOMPARE(column(picker->Query()->DataSet(), u"Id"_s), book ? (QList<int>{1, 3}) : (QList<int>{2}));
        // a second press lists afresh in a picker of its own
        click(form, u"Button1"_s);
        // The old picker goes by deferred deletion; after the flush its QPointer reads null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(picker.isNull());
        picker = form.LoanPicker();
        click(*picker, u"BitBtn2"_s);
        QVERIFY(!picker->isVisible());
        // Cancelling leaves the page's record untouched: still no item, so no date.
        QVERIFY(form.Record1().OffDate.isNull());
        // Neither listing nor cancelling produces a message.
        QCOMPARE(notes.Messages().size(), 0);
    }

    // "注销" with nothing chosen, and a lent copy without a pay type, are refused with their texts and
    // write nothing; so is "撤消注销" with no write-off chosen.
    void refusals_data()
    {
        QTest::addColumn<bool>("book");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("text");
        for (bool book : {true, false}) {
            const char* kind = book ? "book" : "journal";
            QTest::addRow("%s nothing chosen", kind) << book << u"nothing"_s << u"请先选择要注销的图书!"_s;
            QTest::addRow("%s no pay type", kind) << book << u"paytype"_s << u"请选择罚款支付方式!"_s;
            QTest::addRow("%s no write-off", kind) << book << u"cancel"_s << u"请先选择要撤消的注销记录!"_s;
        }
    }
    void refusals()
    {
        QFETCH(bool, book);
        QFETCH(QString, what);
        QFETCH(QString, text);
        QVERIFY(Open(TTestDatabase::SQLite));
        QVERIFY(book ? LendBooks({1}, 1, 0) : LendJournals({1}, 1, 0));
        // A shelf write-off of item 2, so the tables start with one write-off and no fine.
        QVERIFY(writeOff(book ? TItemKind::Book : TItemKind::Journal, 2, QVariant()));
        const CirculationInvariants::TSnapshot before = CirculationInvariants::Take();
        TRecordingNotifier notes;
        const QPointer<TWriteoffEditFrm> opened = open(book ? TItemKind::Book : TItemKind::Journal);
        TWriteoffEditFrm& form = *opened;
        // Only the pay-type case picks loan 1; the other cases leave the first page empty.
        if (what == u"paytype"_s)
            pickLoan(form, 1);
        // the list has a write-off to show; only one chosen on the cancel page counts
        form.PageControl1()->setCurrentIndex(2);
        form.PageControl1()->setCurrentIndex(what == u"cancel"_s ? 1 : 0);
        // BitBtn3 saves the cancel page, BitBtn1 the first page.
        click(form, what == u"cancel"_s ? u"BitBtn3"_s : u"BitBtn1"_s);
        QCOMPARE(notes.Messages().size(), 1);
        QCOMPARE(notes.Messages().last().Kind, u"info"_s);
        QCOMPARE(notes.LastText(), text);
        // Nothing changed: the seeded write-off only, no fine, reader 1's deposit still 10.00.
        QCOMPARE(Count(u"writeoffs"_s), 1);
        QCOMPARE(Count(u"fines"_s), 0);
        QCOMPARE(deposit(1).toDouble(), 10.0);
        if (what == u"paytype"_s) {
            // After the pay-type refusal focus lands on the pay-type box, and the picked reader
            // stays shown.
            QCOMPARE(form.focusWidget(), child<QWidget>(form, u"edtPaymethod1"_s));
            QCOMPARE(label(form, u"txtReaderName1"_s), u"读者1"_s);
        }
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }

    // The cancel page's "...": the write-off picker lists every write-off of the kind as it opens and
    // narrows them with its panel; the chosen one is cancelled with its fine refunded into the deposit,
    // and the loan is open again.
    void cancelFromPicker_data() { kindRows(); }
    void cancelFromPicker()
    {
        QFETCH(QString, engine);
        QFETCH(bool, book);
        QVERIFY(Open(engine));
        const TItemKind kind = book ? TItemKind::Book : TItemKind::Journal;
        QVERIFY(book ? LendBooks({2}, 1, 0) : LendJournals({2}, 1, 0));
        // Taken before both write-offs, so the end state, with write-off 2 cancelled, is checked
        // against the state before either.
        const CirculationInvariants::TSnapshot before = CirculationInvariants::Take();
        QVERIFY(writeOff(kind, 1, QVariant()));
        // Write-off 1 is a shelf copy of item 1; write-off 2 takes loan 1 with 8.5 paid from the
        // deposit, 10 - 8.5 = 1.5.
        QVERIFY(writeOff(kind, 2, 1, PayFromDeposit, 8.5));
        QCOMPARE(deposit(1).toDouble(), 1.5);
        TRecordingNotifier notes;
        const QPointer<TWriteoffEditFrm> opened = open(kind);
        TWriteoffEditFrm& form = *opened;
        form.PageControl1()->setCurrentIndex(1);

        TModalScript script;
        // The write-off picker is modal; the callback sees both write-offs, narrows them by reader
        // code and takes the one left.
        script.Then(u"WriteoffPickFrm"_s, [book](QWidget* window) {
            auto* picker = qobject_cast<TWriteoffPickFrm*>(window);
            QVERIFY(picker);
            QCOMPARE(picker->Grid()->LayoutId(), book ? 1017 : 1027);
            QCOMPARE(column(picker->Query()->DataSet(), u"Id"_s), (QList<int>{1, 2}));
            // Typed in lower case, yet it matches reader R001's write-off.
            type(*picker, u"edtReaderCode1"_s, u"r001"_s);
            click(*picker, u"Button1"_s);
            QCOMPARE(column(picker->Query()->DataSet(), u"Id"_s), (QList<int>{2}));
            click(*picker, u"BitBtn1"_s);
        });
        // Button4 is the cancel page's "..." that opens the write-off picker.
        click(form, u"Button4"_s);
        QVERIFY(script.Finished());
        QCOMPARE(form.Record2().Id, 2);
        QCOMPARE(label(form, u"txtOffdate2"_s), Day0.toString(u"yyyy-MM-dd"_s));
        QCOMPARE(label(form, u"txtOffman2"_s), Operator);
        QCOMPARE(label(form, book ? u"txtBookName2"_s : u"txtJourName2"_s), book ? u"图书2"_s : u"期刊2"_s);
        QCOMPARE(label(form, u"txtReaderName2"_s), u"读者1"_s);
        QCOMPARE(label(form, u"txtReaderCode2"_s), u"R001"_s);
        // The deposit shown is the current balance, 1.50 after the deposit payment.
        QCOMPARE(label(form, u"txtReaderDeposit1"_s), u"1.50"_s);
        QCOMPARE(label(form, u"txtReason2"_s), u"遗失"_s);
        QCOMPARE(label(form, u"txtFinefund2"_s), u"8.50"_s);

        // Refunding into the deposit puts 8.50 back, 1.50 + 8.50 = 10.00, and the fine row goes
        // with the write-off.
        choose(form, u"edtPaymethod2"_s, u"退还到押金里"_s);
        click(form, u"BitBtn3"_s);
        QCOMPARE(notes.Messages().size(), 1);
        QCOMPARE(notes.LastText(), book ? u"图书 图书2 撤消成功!"_s : u"期刊 期刊2 撤消成功!"_s);
        QCOMPARE(Value(u"select count(*) from writeoffs where Id=2"_s).toInt(), 0);
        QCOMPARE(Count(u"fines"_s), 0);
        QCOMPARE(deposit(1).toDouble(), 10.0);
        // Cancelling reopens the loan: reader 1 has it on loan again and it has no return date.
        QCOMPARE(Value(u"select Loaning from readers where Id=1"_s).toInt(), 1);
        QVERIFY(LoanValue(1, u"ReturnDate"_s).isNull());
        // The cancel page clears afterwards, the refund box back at -1.
        QCOMPARE(form.Record2().Id, 0);
        QCOMPARE(label(form, u"txtFinefund2"_s), QString());
        QCOMPARE(label(form, u"txtReaderName2"_s), QString());
        QCOMPARE(child<QComboBox>(form, u"edtPaymethod2"_s)->currentIndex(), -1);
        // the shelf write-off stays
        QCOMPARE(Count(u"writeoffs"_s), 1);
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }

    // "撤消" on the list page takes the current write-off to the cancel page. No refund chosen keeps
    // the compensation as "不予退还" does, and "退还现金" records nothing either; the list follows.
    void cancelFromList_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("book");
        QTest::addColumn<QString>("refund"); // empty: none chosen
        QTest::addColumn<int>("paytype");
        for (const QString& engine : TTestDatabase::Engines()) {
            QTest::addRow("%s book none", qPrintable(engine)) << engine << true << QString() << int(PayFromDeposit);
            QTest::addRow("%s book no refund", qPrintable(engine)) << engine << true << u"不予退还"_s << int(PayLater);
            QTest::addRow("%s journal cash", qPrintable(engine)) << engine << false << u"退还现金"_s << int(PayCash);
        }
    }
    void cancelFromList()
    {
        QFETCH(QString, engine);
        QFETCH(bool, book);
        QFETCH(QString, refund);
        QFETCH(int, paytype);
        QVERIFY(Open(engine));
        const TItemKind kind = book ? TItemKind::Book : TItemKind::Journal;
        QVERIFY(book ? LendBooks({1}, 1, 0) : LendJournals({1}, 1, 0));
        QVERIFY(book ? LendBooks({2}, 2, 0) : LendJournals({2}, 2, 0));
        const CirculationInvariants::TSnapshot before = CirculationInvariants::Take();
        // Write-off 1 takes loan 1 with 6 paid as the row's pay type, write-off 2 takes loan 2 in
        // cash; the deposit is read after both, since a deposit payment lowers it.
        QVERIFY(writeOff(kind, 1, 1, paytype, 6));
        QVERIFY(writeOff(kind, 2, 2, PayCash, 3));
        const double depositAfterWriteoff = deposit(1).toDouble();
        TRecordingNotifier notes;
        const QPointer<TWriteoffEditFrm> opened = open(kind);
        TWriteoffEditFrm& form = *opened;

        // "撤消" on an empty list does nothing
        click(form, u"Button3"_s);
        // Still on the first page, so the press changed nothing.
        QCOMPARE(form.PageControl1()->currentIndex(), 0);

        // Showing the list page loads both write-offs; the data set pointer kept here also sees
        // the later refresh.
        form.PageControl1()->setCurrentIndex(2);
        TLwDataSet* rows = form.Query()->DataSet();
        QCOMPARE(column(rows, u"Id"_s), (QList<int>{1, 2}));
        // The located row is the current one that "撤消" takes to the cancel page.
        QVERIFY(rows->Locate(u"Id"_s, 1));
        click(form, u"Button3"_s);
        QCOMPARE(form.PageControl1()->currentIndex(), 1);
        QCOMPARE(form.Record2().Id, 1);
        QCOMPARE(label(form, u"txtReaderName2"_s), u"读者1"_s);
        QCOMPARE(label(form, u"txtFinefund2"_s), u"6.00"_s);
        // An empty refund leaves the box at -1, which the cancel accepts.
        if (!refund.isEmpty())
            choose(form, u"edtPaymethod2"_s, refund);
        click(form, u"BitBtn3"_s);
        QCOMPARE(notes.LastText(), book ? u"图书 图书1 撤消成功!"_s : u"期刊 期刊1 撤消成功!"_s);
        // The list drops the cancelled write-off without being reopened.
        QCOMPARE(column(rows, u"Id"_s), (QList<int>{2}));
        QCOMPARE(Value(u"select count(*) from fines where OffId=1"_s).toInt(), 0);
        // In every row the deposit stays where the write-offs left it, including the row paid from
        // the deposit.
        QCOMPARE(deposit(1).toDouble(), depositAfterWriteoff);
        QCOMPARE(Value(u"select Loaning from readers where Id=1"_s).toInt(), 1);
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }

    // A step that fails shows the save's message in an error box and leaves the page as it was: a loan
    // returned at another desk after it was picked, a write-off cancelled at another desk.
    void failuresKeepThePage_data() { kindRows(); }
    void failuresKeepThePage()
    {
        QFETCH(QString, engine);
        QFETCH(bool, book);
        QVERIFY(Open(engine));
        const TItemKind kind = book ? TItemKind::Book : TItemKind::Journal;
        QVERIFY(book ? LendBooks({1}, 1, 0) : LendJournals({1}, 1, 0));
        QVERIFY(book ? LendBooks({2}, 2, 0) : LendJournals({2}, 2, 0));
        // Write-off 1 takes reader 2's loan 2, so the cancel step later has a write-off to work
        // on.
        QVERIFY(writeOff(kind, 2, 2, PayCash, 3));
        TRecordingNotifier notes;
        const QPointer<TWriteoffEditFrm> opened = open(kind);
        TWriteoffEditFrm& form = *opened;

        // Loan 1 is picked and cash chosen before the loan is closed elsewhere.
        pickLoan(form, 1);
        choose(form, u"edtPaymethod1"_s, u"现金支付"_s);
        // taken back at the desk meanwhile
        if (book) {
            QVERIFY(ReturnBooks(1, PayCash));
        } else {
            // The journal return done by hand: return date set, copy back on the shelf, reader 1's
            // count lowered.
            Database().Execute(u"update loans set ReturnDate=:Day where Id=1"_s, {MakeParam(u"Day"_s, At(0))});
            Database().Execute(u"update journals set QtyLoan=QtyLoan-1, QtyLib=QtyLib+1 where Id=1"_s);
            Database().Execute(u"update readers set Loaning=Loaning-1 where Id=1"_s);
        }
        // Taken after the return, so the failed save must leave everything as it then stands.
        const CirculationInvariants::TSnapshot before = CirculationInvariants::Take();
        click(form, u"BitBtn1"_s);
        QCOMPARE(notes.Messages().size(), 1);
        QCOMPARE(notes.Messages().last().Kind, u"error"_s);
        // The save reports the query class's closed-loan text as an error, and the page keeps
        // reader and pay type for the operator.
        QCOMPARE(notes.LastText(), TWriteoffQuery::LoanClosedText);
        QCOMPARE(Count(u"writeoffs"_s), 1);
        QCOMPARE(label(form, u"txtReaderName1"_s), u"读者1"_s);
        QCOMPARE(child<QComboBox>(form, u"edtPaymethod1"_s)->currentText(), u"现金支付"_s);

        // Write-off 1 is taken to the cancel page before another desk cancels it straight through
        // the query class.
        form.PageControl1()->setCurrentIndex(2);
        QVERIFY(form.Query()->DataSet()->Locate(u"Id"_s, 1));
        click(form, u"Button3"_s);
        QString message;
        RBookOff gone;
        gone.Id = 1;
        RJouroff goneJournal;
        goneJournal.Id = 1;
        QVERIFY(book ? TBookOffQuery::CancelWriteoff(gone, RefundNone, message)
                     : TJouroffQuery::CancelWriteoff(goneJournal, RefundNone, message));
        notes.Clear();
        click(form, u"BitBtn3"_s);
        QCOMPARE(notes.Messages().size(), 1);
        QCOMPARE(notes.Messages().last().Kind, u"error"_s);
        // The delete finds no row and its failure text is shown as it is; the cancel page still
        // holds write-off 1, and reader 2's count stays at the 1 the other desk's cancel left.
        QCOMPARE(notes.LastText(), u"\r\nwriteoffs记录删除失败!\t"_s);
        QCOMPARE(form.Record2().Id, 1);
        QCOMPARE(label(form, u"txtReaderName2"_s), u"读者2"_s);
        QCOMPARE(Value(u"select Loaning from readers where Id=2"_s).toInt(), 1);
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }

    // The query window opens maximized with its two tabs and searches nothing until "查找".
    void queryWindow()
    {
        QVERIFY(Open(TTestDatabase::SQLite));
        // A book write-off exists, yet neither query is active until a search.
        QVERIFY(writeOff(TItemKind::Book, 1, QVariant()));
        TRecordingNotifier notes;
        QPointer<TWriteoffQueryFrm> window = TWriteoffQueryFrm::ShowWriteoffQuery();
        QVERIFY(window->isMaximized() || window->windowState().testFlag(Qt::WindowMaximized));
        QCOMPARE(window->windowTitle(), u"注销记录"_s);
        QCOMPARE((QStringList{window->TabControl1()->tabText(0), window->TabControl1()->tabText(1)}),
                 (QStringList{u"图书注销记录"_s, u"期刊注销记录"_s}));
        QCOMPARE(window->Grid(TItemKind::Book)->LayoutId(), 1020);
        QCOMPARE(window->Grid(TItemKind::Journal)->LayoutId(), 1028);
        QVERIFY(!window->BookQuery()->DataSet()->Active());
        QVERIFY(!window->JourQuery()->DataSet()->Active());

        window->TabControl1()->setCurrentIndex(1);
        // Each tab shows its own filter panel; the other tab's panel is hidden.
        QVERIFY(window->Panel(TItemKind::Journal)->isVisible());
        QVERIFY(!window->Panel(TItemKind::Book)->isVisible());
        // "打印..." offers the templates of each tab's report group
        TAsSuperUser printing;
        // Arms a script that records the report chooser's group and closes it, clicks the print
        // button, and returns the group, or -1 when no chooser appeared.
        const auto printedGroup = [&window](const QString& button) {
            int group = 0;
            TModalScript script;
            script.Then(u"ReporterFrm"_s, [&group](QWidget* chooser) {
                group = qobject_cast<TReporterFrm*>(chooser)->GroupId();
                chooser->close();
            });
            click(*window, button);
            return script.Finished() ? group : -1;
        };
        // The journal tab prints with Button3, the book tab with Button5, each opening its own
        // report group.
        QCOMPARE(printedGroup(u"Button3"_s), 1005);
        window->TabControl1()->setCurrentIndex(0);
        QCOMPARE(printedGroup(u"Button5"_s), 1003);
        QCOMPARE(notes.Messages().size(), 0);
    }

    // "查找" sets the conditions from the panel: a reader picked with "...", "以后再罚", an exact
    // department, a partial reason, an amount range; "重置" empties the panel and every write-off shows.
    void querySearch_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("book");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QList<int>>("ids");
        for (const QString& engine : TTestDatabase::Engines()) {
            for (bool book : {true, false}) {
                const auto row = [&](const char* name) -> QTestData& {
                    // The row name joins engine, kind and case, and the case name also becomes the
                    // how column.
                    return QTest::addRow("%s %s %s", qPrintable(engine), book ? "book" : "journal", name)
                           << engine << book << QString::fromLatin1(name);
                };
                row("all") << QList<int>{1, 2, 3, 4};
                row("reader") << QList<int>{2, 3};
                row("later") << QList<int>{3};
                row("department") << QList<int>{1};
                row("reason") << QList<int>{2};
                row("amount") << QList<int>{2, 3};
                row("reset") << QList<int>{1, 2, 3, 4};
            }
        }
    }
    void querySearch()
    {
        QFETCH(QString, engine);
        QFETCH(bool, book);
        QFETCH(QString, how);
        QFETCH(QList<int>, ids);
        QVERIFY(Open(engine));
        const TItemKind kind = book ? TItemKind::Book : TItemKind::Journal;
        // Departments '一班' and '一班级' make the exact match visible: a partial match on '一班' would
        // also take reader 2.
        Database().Execute(u"update readers set Dept='一班' where Id=1"_s);
        Database().Execute(u"update readers set Dept='一班级' where Id=2"_s);
        if (!book)
            Database().Execute(u"update journals set QtyLib=3"_s);
        // write-off 1: reader 1, cash 4; 2: reader 2, deposit 9 "封面破损"; 3: reader 2, later 6; 4: shelf
        const auto lend = [&](int itemId, int readerId) {
            return book ? LendBooks({itemId}, readerId, 0) : LendJournals({itemId}, readerId, 0);
        };
        // Loans 1 to 3: item 1 to readers 1 and 2, item 2 to reader 2; write-offs 1 to 3 take them
        // in order and write-off 4 is item 2 from the shelf.
        QVERIFY(lend(1, 1));
        QVERIFY(lend(1, 2));
        QVERIFY(lend(2, 2));
        QVERIFY(writeOff(kind, 1, 1, PayCash, 4));
        QVERIFY(writeOff(kind, 1, 2, PayFromDeposit, 9));
        // Only write-off 2 gets a reason containing "破损"; the others keep "遗失" from writeOff.
        Database().Execute(u"update writeoffs set Reason='封面破损' where Id=2"_s);
        QVERIFY(writeOff(kind, 2, 3, PayLater, 6));
        QVERIFY(writeOff(kind, 2, QVariant()));

        TRecordingNotifier notes;
        QPointer<TWriteoffQueryFrm> window = TWriteoffQueryFrm::ShowWriteoffQuery();
        // The kind's tab is made current before its panel is used.
        window->TabControl1()->setCurrentIndex(book ? 0 : 1);
        TWriteoffFilterPanel& panel = *window->Panel(kind);
        // The search button has a different name on each panel.
        const QString find = book ? u"SpeedButton1"_s : u"Button2"_s;
        const QString prefix = book ? u"edtBook"_s : u"edtJour"_s;
        if (how == u"reader"_s) {
            TModalScript script;
            // The reader "..." opens a modal picker; taking reader 2 fills the reader box with
            // that reader's name.
            script.Then(u"PickerFrm"_s, [](QWidget* picker) {
                QVERIFY(qobject_cast<TPickerFrm*>(picker)->DBGrid1()->DataSet()->Locate(u"Id"_s, 2));
                qobject_cast<TPickerFrm*>(picker)->OkBtn1()->click();
            });
            click(panel, book ? u"btnWareClass1"_s : u"Button4"_s);
            QVERIFY(script.Finished());
            QCOMPARE(child<QLineEdit>(panel, book ? u"edtBookoffReader1"_s : u"edtJouroffReader1"_s)->text(),
                     u"读者2"_s);
        } else if (how == u"later"_s) {
            // Only write-off 3 was recorded as payable later.
            choose(panel, prefix + u"Finetype1"_s, u"以后再罚"_s);
        } else if (how == u"department"_s) {
            typeInto(panel, prefix + u"ReaderDept1"_s, u"一班"_s);
        } else if (how == u"reason"_s) {
            type(panel, book ? u"edtBookoffReason1"_s : u"edtJouroffReason1"_s, u"破损"_s);
        } else if (how == u"amount"_s) {
            // From 5 to 9: the fines 9 and 6 fall inside, 4 and the fineless shelf write-off do
            // not, giving write-offs 2 and 3.
            type(panel, book ? u"edtBookFine1"_s : u"edtJourfine1"_s, u"5"_s);
            type(panel, book ? u"edtBookFine2"_s : u"edtJourfine2"_s, u"9"_s);
        } else if (how == u"reset"_s) {
            // Three conditions that would narrow the list, then "重置" must clear them all so every
            // write-off shows again.
            choose(panel, prefix + u"Finetype1"_s, u"现金支付"_s);
            type(panel, book ? u"edtBookCode1"_s : u"edtJourCode1"_s, u"002"_s);
            child<TlwDateTimePicker>(panel, prefix + u"Offdate1"_s)->setDate(Day0.addDays(1));
            click(panel, book ? u"btnClear1"_s : u"btnClear2"_s);
        }
        click(panel, find);
        // Only the current tab's query runs; the other tab's stays inactive.
        QCOMPARE(column(window->Query(kind)->DataSet(), u"Id"_s), ids);
        QVERIFY(!window->Query(book ? TItemKind::Journal : TItemKind::Book)->DataSet()->Active());
        QCOMPARE(notes.Messages().size(), 0);
    }
};

// QTEST_MAIN builds a main() with a QApplication, which the widget cases need, and runs every
// private slot.
QTEST_MAIN(tst_WriteoffFrms)
#include "tst_writeofffrms.moc"

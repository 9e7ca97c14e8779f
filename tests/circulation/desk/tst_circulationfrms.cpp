/*
 * Drives the loan, return and renewal windows the way an operator does: typing a code and pressing
 * Return, clicking buttons, triggering the grid's remove action, and answering modal pickers. Each
 * test opens an engine, shows a form with a TRecordingNotifier that captures messages, and then
 * checks the notifier text, the form's lists and labels, and the rows written. Most tests also
 * check that the CirculationInvariants snapshot taken beforehand is still intact. Picker answers
 * are TModalScript callbacks, registered by the picker window's object name before the click that
 * opens it. Clock::SetFixed pins "now" for overdue and renewal dates, and cleanup unpins it after
 * every test.
 */
#include "circulation/CirculationFixture.h"
#include "app/shell/Commands.h"
#include "app/controls/LwDateTimePicker.h"
#include "circulation/desk/BookPickFrm.h"
#include "circulation/renewals/BookRenewSet.h"
#include "circulation/desk/JourPickFrm.h"
#include "circulation/renewals/JourRenewSet.h"
#include "circulation/loans/LoanEditFrm.h"
#include "circulation/renewals/RenewEditFrm.h"
#include "circulation/returns/ReturnEditFrm.h"
#include "data/sets/LwDataSet.h"
#include "grids/LwDBGrid.h"
#include "grids/LwGridcx.h"
#include "holdings/lookups/PickerFrm.h"
#include "holdings/lookups/Uis.h"
#include "project/ModalScript.h"
#include "support/RecordingNotifier.h"

#include <QAction>
#include <QHeaderView>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace CirculationFixture;

// The loan, return and renewal windows: lookups, saves that fail and keep their list, the pay type
// of a fine, and the dates a renewal writes.
class tst_CirculationFrms : public QObject
{
    Q_OBJECT

private:
    // qFatal ends the whole run rather than failing one test, so a renamed control stops every
    // test that follows.
    template <typename W> static W* child(QWidget& form, const QString& name)
    {
        W* widget = form.findChild<W*>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }
    // Select-all makes the typed text replace whatever the box holds. Return is what sets off the
    // lookup.
    static void enter(QWidget& form, const QString& box, const QString& text)
    {
        auto* edit = child<QLineEdit>(form, box);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    static QString label(QWidget& form, const QString& name) { return child<QLabel>(form, name)->text(); }
    static void click(QWidget& form, const QString& button)
    {
        QTest::mouseClick(child<QPushButton>(form, button), Qt::LeftButton);
    }
    // "去除" on the row of `field` = `value` of the grid on tab `tab`.
    static void remove(QWidget& form, const QString& tab, TLwDataSet* rows, const QString& field, int value)
    {
        // The QVERIFYs here return only from this helper, so the calling test carries on. Locate
        // makes the matching row current, and the remove action works on that row.
        QVERIFY(rows->Locate(field, value));
        // Looks for the grid only inside the named tab page, so the other tab's grid is never hit.
        auto* grid = child<QWidget>(form, tab)->findChild<TlwGridcx*>();
        QVERIFY(grid);
        QAction* action = grid->PopupMenuLw()->findChild<QAction*>(u"ActionRemove1"_s);
        QVERIFY(action);
        QCOMPARE(action->text(), u"去除"_s);
        action->trigger();
    }
    static QList<int> column(TLwDataSet* rows, const QString& field)
    {
        QList<int> values;
        for (int row = 0; row < rows->RecordCount(); ++row)
            values << rows->CellValue(row, rows->FieldIndex(field)).toInt();
        return values;
    }

private slots:
    void cleanup() { Clock::SetFixed({}); }

    // The main window's three commands each open a window of their own, with both tabs.
    void commands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("tabs");
        QTest::newRow("loan") << u"LoanAction1"_s << u"LoanEditFrm"_s << u"图书期刊借阅"_s
                              << QStringList{u"图书借阅"_s, u"期刊借阅"_s};
        QTest::newRow("return") << u"ReturnEditAction1"_s << u"ReturnEditFrm"_s << u"图书期刊归还"_s
                                << QStringList{u"图书归还"_s, u"期刊归还"_s};
        QTest::newRow("renew") << u"RenewEditAction1"_s << u"RenewEditFrm"_s << u"图书期刊续借"_s
                               << QStringList{u"图书续借"_s, u"期刊续借"_s};
    }
    // Each command is run twice and two visible windows are expected, so each run must open a new
    // window rather than raise the one already open.
    void commands()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QStringList, tabs);
        QVERIFY(Open(TTestDatabase::SQLite));
        const RCommand* found = FindCommand(command);
        QVERIFY(found && found->Run);
        found->Run(nullptr);
        found->Run(nullptr);
        QList<TCirculationFrm*> windows;
        // Counts only visible TCirculationFrm top-level windows, so other top-level widgets do not
        // count.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<TCirculationFrm*>(top); window && window->isVisible())
                windows << window;
        QCOMPARE(windows.size(), 2);
        for (TCirculationFrm* window : windows) {
            QCOMPARE(window->objectName(), name);
            QCOMPARE(window->windowTitle(), caption);
            QCOMPARE(window->Tabs()->count(), 2);
            QCOMPARE((QStringList{window->Tabs()->tabText(0), window->Tabs()->tabText(1)}), tabs);
            // Closed here so they do not stay open for later tests that search the top-level
            // windows.
            window->close();
        }
    }

    // Enter in the reader and code boxes: by code, by initials, ISBN or ISSN; a miss warns and
    // changes nothing.
    void lookups_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown"); // reader name, or the code of the row added
        QTest::addColumn<QString>("warning");
        // One row per engine per case, named "engine:case".
        for (const QString& engine : TTestDatabase::Engines()) {
            // Returns the QTestData reference so each case can chain its values with operator<<.
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(engine + u':' + QLatin1StringView(name)));
            };
            row("reader code") << engine << u"edtReader1"_s << u"R002"_s << u"读者2"_s << QString();
            row("reader initials") << engine << u"edtReader1"_s << u"dz3"_s << u"读者3"_s << QString();
            row("no reader") << engine << u"edtReader1"_s << u"R009"_s << QString()
                             << u"\r\n没有找到编号或首拼为 R009 的读者记录!\t"_s;
            row("book code") << engine << u"edtBook1"_s << u"B003"_s << u"B003"_s << QString();
            row("book isbn") << engine << u"edtBook1"_s << u"978-4"_s << u"B004"_s << QString();
            row("no book") << engine << u"edtBook1"_s << u"B0"_s << QString()
                           << u"\r\n没有找到编号或ISBN号为 B0 的图书记录!\t"_s;
            row("journal code") << engine << u"edtJour1"_s << u"J002"_s << u"J002"_s << QString();
            row("journal issn") << engine << u"edtJour1"_s << u"1000-1"_s << u"J001"_s << QString();
            row("no journal") << engine << u"edtJour1"_s << u"978-1"_s << QString()
                              << u"\r\n没有找到编号或ISSN号为 978-1 的期刊记录!\t"_s;
        }
    }
    void lookups()
    {
        QFETCH(QString, engine);
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(QString, warning);
        QVERIFY(Open(engine));
        TRecordingNotifier notes;
        TLoanEditFrm form;
        form.show();
        // titles are listed for a reader
        if (box != u"edtReader1"_s)
            enter(form, u"edtReader1"_s, u"R001"_s);
        // The journal box sits on the second tab.
        if (box == u"edtJour1"_s)
            form.Tabs()->setCurrentIndex(1);
        enter(form, box, text);

        QCOMPARE(notes.LastText(), warning);
        // For the reader box this picks the journal list, which that branch never reads.
        TLwDataSet* rows = box == u"edtBook1"_s ? form.Books().DataSet() : form.Journals().DataSet();
        const QString codeField = box == u"edtBook1"_s ? u"BookCode"_s : u"JourCode"_s;
        if (box == u"edtReader1"_s) {
            QCOMPARE(label(form, u"txtReaderName1"_s), shown);
        } else if (shown.isEmpty()) {
            // On a miss nothing is added, and the typed text stays selected so the next keystrokes
            // replace it.
            QCOMPARE(rows->RecordCount(), 0);
            QCOMPARE(child<QLineEdit>(form, box)->selectedText(), text);
        } else {
            QCOMPARE(rows->RecordCount(), 1);
            QCOMPARE(rows->AsString(codeField), shown);
            // On a hit the box is emptied, ready for the next code.
            QCOMPARE(child<QLineEdit>(form, box)->text(), QString());
        }
    }

    // The "..." buttons: the reader picker names the reader, the book picker (narrowed by a keyword)
    // and the journal picker hand the chosen title to the list.
    void pickers_data() { EngineRows(); }
    void pickers()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        TRecordingNotifier notes;
        TLoanEditFrm form;
        form.show();

        // The script must be registered before the click because the picker opens modally and the
        // click does not return until it closes.
        TModalScript readers;
        readers.Then(u"PickerFrm"_s, [](QWidget* window) {
            auto* picker = qobject_cast<TPickerFrm*>(window);
            QVERIFY(picker->DBGrid1()->DataSet()->Locate(u"Id"_s, 3));
            picker->OkBtn1()->click();
        });
        QTest::mouseClick(child<QToolButton>(form, u"Button1"_s), Qt::LeftButton);
        // Finished shows that the callback ran, so the QVERIFYs inside it actually took place.
        QVERIFY(readers.Finished());
        QCOMPARE(label(form, u"txtReaderName1"_s), u"读者3"_s);
        QCOMPARE(child<QLineEdit>(form, u"edtReader1"_s)->text(), u"R003"_s);

        TModalScript books;
        books.Then(u"BookPickFrm"_s, [](QWidget* window) {
            auto* picker = qobject_cast<TBookPickFrm*>(window);
            QVERIFY(picker);
            // Five books unfiltered, one once the keyword is set, with no further button pressed.
            QCOMPARE(picker->List().DataSet()->RecordCount(), 5);
            picker->KeywordBox()->setText(u"图书4"_s);
            QCOMPARE(picker->List().DataSet()->RecordCount(), 1);
            picker->findChild<QPushButton*>(u"BitBtn1"_s)->click();
        });
        QTest::mouseClick(child<QToolButton>(form, u"Button2"_s), Qt::LeftButton);
        QVERIFY(books.Finished());
        QCOMPARE(column(form.Books().DataSet(), u"BookId"_s), (QList<int>{4}));
        // The row added from the book picker carries reader 3, the reader chosen with the first
        // picker.
        QCOMPARE(form.Books().DataSet()->AsInteger(u"ReaderId"_s), 3);

        // The journal picker's button is used on the journal tab.
        form.Tabs()->setCurrentIndex(1);
        TModalScript journals;
        journals.Then(u"JourPickFrm"_s, [](QWidget* window) {
            auto* picker = qobject_cast<TJourPickFrm*>(window);
            QVERIFY(picker);
            QVERIFY(picker->List().DataSet()->Locate(u"Id"_s, 2));
            auto* ok = picker->findChild<QPushButton*>(u"BitBtn1"_s);
            QCOMPARE(ok->text(), u"确定"_s);
            ok->click();
        });
        QTest::mouseClick(child<QToolButton>(form, u"Button3"_s), Qt::LeftButton);
        QVERIFY(journals.Finished());
        QCOMPARE(column(form.Journals().DataSet(), u"JourId"_s), (QList<int>{2}));
        // None of the three picks raised a message.
        QCOMPARE(notes.Messages().size(), 0);
    }

    // A book deleted after it was listed fails the save: nothing is written and the list stays, so
    // the operator removes that row and saves the rest.
    void failedLoanKeepsList_data() { EngineRows(); }
    void failedLoanKeepsList()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        TRecordingNotifier notes;
        TLoanEditFrm form;
        form.show();
        enter(form, u"edtReader1"_s, u"R002"_s);
        for (const QString& code : {u"B001"_s, u"B002"_s, u"B003"_s})
            enter(form, u"edtBook1"_s, code);
        // The book is deleted after it was listed, and the snapshot is taken after that, so the
        // invariants are checked against the database without book 2.
        Database().Execute(u"delete from books where Id=2"_s);
        const CirculationInvariants::TSnapshot before = CirculationInvariants::Take();

        click(form, u"BitBtn1"_s);
        QCOMPARE(notes.LastText(), u"\r\n 图书数量更新失败!\t"_s);
        // The failed save writes no loans and keeps all three rows and the reader, so the operator
        // can correct the list rather than retype it.
        QCOMPARE(column(form.Books().DataSet(), u"BookId"_s), (QList<int>{1, 2, 3}));
        QCOMPARE(label(form, u"txtReaderName1"_s), u"读者2"_s);
        QCOMPARE(Count(u"loans"_s), 0);

        // With row 2 removed, the remaining two books save, the list empties, and reader 2's
        // Loaning becomes 2.
        remove(form, u"TabSheet1"_s, form.Books().DataSet(), u"BookId"_s, 2);
        notes.Clear();
        click(form, u"BitBtn1"_s);
        QCOMPARE(notes.Messages().size(), 0);
        QCOMPARE(form.Books().DataSet()->RecordCount(), 0);
        QCOMPARE(Value(u"select count(*) from loans where ReaderId=2"_s).toInt(), 2);
        QCOMPARE(Value(u"select Loaning from readers where Id=2"_s).toInt(), 2);
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }

    // With no reader named nothing is listed, typed or picked: the operator is told to name the reader
    // first and the focus goes to the reader box.
    void noReaderRefused_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("how");
        // Four ways in for each engine: a typed book or journal code, and the book or journal
        // picker.
        for (const QString& engine : TTestDatabase::Engines())
            for (const QString& how : {u"book code"_s, u"journal code"_s, u"book picker"_s, u"journal picker"_s})
                QTest::addRow("%s %s", qPrintable(engine), qPrintable(how)) << engine << how;
    }
    void noReaderRefused()
    {
        QFETCH(QString, engine);
        QFETCH(QString, how);
        QVERIFY(Open(engine));
        TRecordingNotifier notes;
        TLoanEditFrm form;
        form.show();
        // Focus only lands on a widget in the active window, so the focus check below needs the
        // form activated first.
        form.activateWindow();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        const bool journal = how.startsWith(u"journal"_s);
        form.Tabs()->setCurrentIndex(journal ? 1 : 0);
        TModalScript picker;
        if (how == u"book code"_s) {
            enter(form, u"edtBook1"_s, u"B001"_s);
        } else if (how == u"journal code"_s) {
            enter(form, u"edtJour1"_s, u"J001"_s);
        } else {
            // OK is pressed with no reader named. The picker must still be showing afterwards, and
            // the script closes it so the click on the form returns.
            picker.Then(journal ? u"JourPickFrm"_s : u"BookPickFrm"_s, [&](QWidget* window) {
                window->findChild<QPushButton*>(u"BitBtn1"_s)->click();
                // the picker stays for a second try once the reader is named
                QVERIFY(window->isVisible());
                window->close();
            });
            QTest::mouseClick(child<QToolButton>(form, journal ? u"Button3"_s : u"Button2"_s), Qt::LeftButton);
            QVERIFY(picker.Finished());
        }
        // Exactly one message per attempt, whichever way it was made.
        QCOMPARE(notes.Messages().size(), 1);
        QCOMPARE(notes.LastText(), u"\r\n请先选择读者!\t"_s);
        QCOMPARE(form.Books().DataSet()->RecordCount(), 0);
        QCOMPARE(form.Journals().DataSet()->RecordCount(), 0);
        // Only the typed-code paths move focus to the reader box, so picker attempts skip this
        // check.
        if (how.endsWith(u"code"_s))
            QCOMPARE(QApplication::focusWidget(), child<QWidget>(form, u"edtReader1"_s));
        QCOMPARE(Count(u"loans"_s), 0);
    }

    // The desk as it was met: books for a reader saved, then a journal without naming the reader
    // again is refused; named again, the journal is lent to that reader.
    void journalAfterBookSave_data() { EngineRows(); }
    void journalAfterBookSave()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        const CirculationInvariants::TSnapshot before = CirculationInvariants::Take();
        TRecordingNotifier notes;
        TLoanEditFrm form;
        form.show();
        enter(form, u"edtReader1"_s, u"R002"_s);
        enter(form, u"edtBook1"_s, u"B001"_s);
        // A successful book save clears the reader label, so the journal typed next has no reader.
        click(form, u"BitBtn1"_s);
        QCOMPARE(notes.Messages().size(), 0);
        QCOMPARE(label(form, u"txtReaderName1"_s), QString());

        form.Tabs()->setCurrentIndex(1);
        enter(form, u"edtJour1"_s, u"J001"_s);
        QCOMPARE(notes.LastText(), u"\r\n请先选择读者!\t"_s);
        QCOMPARE(form.Journals().DataSet()->RecordCount(), 0);

        notes.Clear();
        // After the reader is named again, the journal saves with BitBtn3. The two loans for
        // reader 2 are the earlier book and this journal, and no loan was written with reader 0.
        enter(form, u"edtReader1"_s, u"R002"_s);
        enter(form, u"edtJour1"_s, u"J001"_s);
        click(form, u"BitBtn3"_s);
        QCOMPARE(notes.Messages().size(), 0);
        QCOMPARE(form.Journals().DataSet()->RecordCount(), 0);
        QCOMPARE(Value(u"select count(*) from loans where ReaderId=2"_s).toInt(), 2);
        QCOMPARE(Value(u"select count(*) from loans where ReaderId=0"_s).toInt(), 0);
        QCOMPARE(Value(u"select Loaning from readers where Id=2"_s).toInt(), 2);
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }

    // A list is lent to the reader shown when it is saved, with that reader's loan period, also the
    // rows listed while another reader was shown.
    void listGoesToTheReaderShown_data() { EngineRows(); }
    void listGoesToTheReaderShown()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        // Gives reader 2 a kind with BookDays 30, which differs from reader 1's period, so the due
        // dates show whose kind was used.
        Database().Execute(u"insert into readerskind(Id, Name, BookTop, BookDays, BookRelet, JourTop, JourDays, "
                           u"JourRelet) values(2, '教师', 9, 30, 30, 5, 20, 10)"_s);
        Database().Execute(u"update readers set KindId=2 where Id=2"_s);
        const CirculationInvariants::TSnapshot before = CirculationInvariants::Take();
        TRecordingNotifier notes;
        TLoanEditFrm form;
        form.show();
        // B001 is listed while reader 1 is shown and B002 while reader 2 is shown.
        enter(form, u"edtReader1"_s, u"R001"_s);
        enter(form, u"edtBook1"_s, u"B001"_s);
        enter(form, u"edtReader1"_s, u"R002"_s);
        enter(form, u"edtBook1"_s, u"B002"_s);
        click(form, u"BitBtn1"_s);
        QCOMPARE(notes.Messages().size(), 0);
        QCOMPARE(Value(u"select count(*) from loans where ReaderId=2"_s).toInt(), 2);
        QCOMPARE(Value(u"select count(*) from loans where ReaderId<>2"_s).toInt(), 0);
        // Both loans are due at Day0 + 30, reader 2's BookDays, so the row listed under reader 1
        // was given to the reader shown at save time.
        for (int loanId : {1, 2})
            QCOMPARE(DateOf(LoanValue(loanId, u"ShldretDate"_s)), Day0.addDays(30));
        QCOMPARE(Value(u"select Loaning from readers where Id=1"_s).toInt(), 0);
        QCOMPARE(Value(u"select Loaning from readers where Id=2"_s).toInt(), 2);
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }

    // Journals are lent on the date in the loan-date box, due after the kind's JourDays, also when
    // the book tab was saved first: the reader stays shown while journals wait, and goes with them.
    void journalsOnChosenDate_data() { EngineRows(); }
    void journalsOnChosenDate()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        const CirculationInvariants::TSnapshot before = CirculationInvariants::Take();
        TRecordingNotifier notes;
        TLoanEditFrm form;
        form.show();
        enter(form, u"edtReader1"_s, u"R003"_s);
        enter(form, u"edtBook1"_s, u"B005"_s);
        form.Tabs()->setCurrentIndex(1);
        enter(form, u"edtJour1"_s, u"J001"_s);
        enter(form, u"edtJour1"_s, u"J002"_s);
        form.Tabs()->setCurrentIndex(0);
        // Books are saved while the journals wait on the other tab. The reader label stays because
        // the journals still need it.
        click(form, u"BitBtn1"_s);
        QCOMPARE(label(form, u"txtReaderName1"_s), u"读者3"_s);
        // the date changed after the rows were listed still dates them all
        child<TlwDateTimePicker>(form, u"edtLoandate1"_s)->setDate(Day0.addDays(-3));
        form.Tabs()->setCurrentIndex(1);
        click(form, u"BitBtn3"_s);
        QCOMPARE(notes.Messages().size(), 0);
        QCOMPARE(label(form, u"txtReaderName1"_s), QString());
        QCOMPARE(
            Value(u"select count(*) from loans where ReaderId=3 and not (JourId is null) and BookId is null"_s).toInt(),
            2);
        // The book lent on day 0 is due on day 15, the BookDays of reader 3's kind.
        QCOMPARE(DateOf(LoanValue(1, u"ShldretDate"_s)), Day0.addDays(15));
        for (int loanId : {2, 3}) {
            // Journals are lent on day -3 as set after listing, and due on day 7, which is 10 days
            // of JourDays later.
            QCOMPARE(DateOf(LoanValue(loanId, u"LoanDate"_s)), Day0.addDays(-3));
            QCOMPARE(DateOf(LoanValue(loanId, u"ShldretDate"_s)), Day0.addDays(7));
        }
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }

    // A fine due asks for the pay type before anything is saved; "以后再罚" leaves the fine unpaid.
    void payTypeDemanded_data() { EngineRows(); }
    void payTypeDemanded()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        // Loan 1 starts on day 0 and is due on day 15, so with the clock at day 16 it is one day
        // overdue and the form shows 0.50.
        QVERIFY(LendBooks({1}, 1, 0));
        const CirculationInvariants::TSnapshot before = CirculationInvariants::Take();
        Clock::SetFixed(At(16));
        TRecordingNotifier notes;
        TReturnEditFrm form;
        form.show();
        enter(form, u"edtReader1"_s, u"R001"_s);
        QCOMPARE(label(form, u"txtOverfund1"_s), u"0.50"_s);

        // With a fine due and no pay type chosen, the save is refused: the row stays listed and
        // the loan stays open.
        click(form, u"BitBtn1"_s);
        QCOMPARE(notes.LastText(), u"请选择罚款支付方式!"_s);
        QCOMPARE(form.Books().DataSet()->RecordCount(), 1);
        QVERIFY(LoanValue(1, u"ReturnDate"_s).isNull());

        auto* paytype = child<TLookupComboBox>(form, u"edtPaymethod1"_s);
        paytype->setCurrentIndex(paytype->findText(u"以后再罚"_s));
        child<QLineEdit>(form, u"edtFinenote1"_s)->setText(u"下次再交"_s);
        notes.Clear();
        click(form, u"BitBtn1"_s);
        QCOMPARE(notes.Messages().size(), 0);
        QCOMPARE(LoanValue(1, u"OverDays"_s).toInt(), 1);
        // "以后再罚" stores the fine with PaytypeId 1 and no Finedate, so it is left unpaid and reader
        // 1's deposit stays at 10.
        QCOMPARE(Value(u"select count(*) from fines where LoanId=1 and PaytypeId=1 and Finedate is null and "
                       u"Finefund=0.5"_s)
                     .toInt(),
                 1);
        QCOMPARE(Value(u"select Deposit from readers where Id=1"_s).toDouble(), 10.0);
        // After a save the pay type and note are reset, so the next reader's return starts blank.
        QCOMPARE(paytype->currentIndex(), -1);
        QCOMPARE(child<QLineEdit>(form, u"edtFinenote1"_s)->text(), QString());
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }

    // The return lists open showing every column up to the overdue days and fine, without scrolling,
    // and no column narrower than its caption.
    void returnColumnsFit_data() { EngineRows(); }
    void returnColumnsFit()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        QVERIFY(LendBooks({1}, 1, 0));
        QVERIFY(LendJournals({1}, 1, 0));
        // At day 40 both the book and the journal are overdue, so the overdue-days and fine
        // columns hold values.
        Clock::SetFixed(At(40));
        TReturnEditFrm form;
        form.show();
        // Section widths are only known once the window is laid out on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        enter(form, u"edtReader1"_s, u"R001"_s);
        for (int tab = 0; tab < 2; ++tab) {
            form.Tabs()->setCurrentIndex(tab);
            auto* grid = form.Tabs()->widget(tab)->findChild<TlwGridcx*>();
            QVERIFY(grid);
            // Lets the tab switch lay out its grid before the sizes are read.
            QCoreApplication::processEvents();
            const TLwDataSet* rows = tab == 0 ? form.Books().DataSet() : form.Journals().DataSet();
            QHeaderView* header = grid->horizontalHeader();
            for (const QString& field : {u"Overdays"_s, u"Overfund"_s}) {
                // The data set's field index is used as the header's logical section, so the two
                // must match one for one.
                const int logical = rows->FieldIndex(field);
                QVERIFY(!header->isSectionHidden(logical));
                // A right edge within the viewport width means the column is visible without
                // horizontal scrolling.
                QVERIFY2(header->sectionViewportPosition(logical) + header->sectionSize(logical) <=
                             grid->viewport()->width(),
                         qPrintable(field));
            }
            for (int logical = 0; logical < header->count(); ++logical) {
                if (header->isSectionHidden(logical))
                    continue;
                const QString caption = rows->headerData(logical, Qt::Horizontal).toString();
                // Each visible column must be at least as wide as its caption drawn in the
                // header's font.
                QVERIFY2(header->sectionSize(logical) >= header->fontMetrics().horizontalAdvance(caption),
                         qPrintable(caption));
            }
        }
    }

    // Removing the overdue loan from the list leaves no fine to pay: the total follows the list and
    // the rest is taken back without a pay type. Journals in time need none either.
    void removedFineNeedsNoPayType_data() { EngineRows(); }
    void removedFineNeedsNoPayType()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        // At day 20, book 1 (lent day 0, due day 15) is five days overdue, giving 2.50. Book 2 and
        // the journal were lent on day 10 and are not yet overdue.
        QVERIFY(LendBooks({1}, 2, 0));
        QVERIFY(LendBooks({2}, 2, 10));
        QVERIFY(LendJournals({1}, 2, 10));
        const CirculationInvariants::TSnapshot before = CirculationInvariants::Take();
        Clock::SetFixed(At(20));
        TRecordingNotifier notes;
        TReturnEditFrm form;
        form.show();
        enter(form, u"edtReader1"_s, u"R002"_s);
        QCOMPARE(column(form.Books().DataSet(), u"BookId"_s), (QList<int>{1, 2}));
        QCOMPARE(label(form, u"txtOverfund1"_s), u"2.50"_s);
        QVERIFY(child<QWidget>(form, u"edtPaymethod1"_s)->isEnabled());
        QCOMPARE(label(form, u"txtOverfund2"_s), u"0.00"_s);
        QVERIFY(!child<QWidget>(form, u"edtPaymethod2"_s)->isEnabled());

        // Removing book 1 drops the total to 0.00 and disables the pay type, so the save goes
        // through without one.
        remove(form, u"TabSheet1"_s, form.Books().DataSet(), u"BookId"_s, 1);
        QCOMPARE(label(form, u"txtOverfund1"_s), u"0.00"_s);
        QVERIFY(!child<QWidget>(form, u"edtPaymethod1"_s)->isEnabled());
        click(form, u"BitBtn1"_s);
        QCOMPARE(notes.Messages().size(), 0);
        // The removed loan stays open. Only loan 2 is returned, dated day 20 with no overdue days.
        QVERIFY(LoanValue(1, u"ReturnDate"_s).isNull());
        QCOMPARE(DateOf(LoanValue(2, u"ReturnDate"_s)), Day0.addDays(20));
        QCOMPARE(LoanValue(2, u"OverDays"_s).toInt(), 0);

        // the journal list stays for its own save, and with it the reader it belongs to
        QCOMPARE(form.Journals().DataSet()->RecordCount(), 1);
        QCOMPARE(label(form, u"txtReaderName1"_s), u"读者2"_s);
        click(form, u"BitBtn3"_s);
        QCOMPARE(notes.Messages().size(), 0);
        QCOMPARE(label(form, u"txtReaderName1"_s), QString());
        QCOMPARE(DateOf(LoanValue(3, u"ReturnDate"_s)), Day0.addDays(20));
        // No fine row is written, because neither saved return was overdue.
        QCOMPARE(Count(u"fines"_s), 0);
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }

    // The renewal date is the day the window opened, also when saved after midnight; the new due
    // date adds the kind's renewal period.
    void renewalDates_data() { EngineRows(); }
    void renewalDates()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        QVERIFY(LendBooks({1, 2}, 1, 0));
        QVERIFY(LendJournals({1}, 1, 0));
        const CirculationInvariants::TSnapshot before = CirculationInvariants::Take();
        // The window opens at 23:50 on day 30, and the clock is moved past midnight before saving.
        Clock::SetFixed(QDateTime(Day0.addDays(30), QTime(23, 50)));
        TRecordingNotifier notes;
        TRenewEditFrm form;
        form.show();
        QCOMPARE(label(form, u"txtRenewDate1"_s), Day0.addDays(30).toString(u"yyyy-MM-dd"_s));
        enter(form, u"edtReader1"_s, u"R001"_s);
        QCOMPARE(column(form.Books().DataSet(), u"Id"_s), (QList<int>{1, 2}));
        QCOMPARE(form.Journals().DataSet()->RecordCount(), 1);
        Clock::SetFixed(At(31, 0));

        click(form, u"BitBtn1"_s);
        // After the book save the reader stays shown because the journal list is still waiting; it
        // is cleared only after the journal save.
        QCOMPARE(label(form, u"txtReaderName1"_s), u"读者1"_s);
        form.Tabs()->setCurrentIndex(1);
        click(form, u"BitBtn4"_s);
        QCOMPARE(notes.Messages().size(), 0);
        QCOMPARE(label(form, u"txtReaderName1"_s), QString());
        for (int loanId : {1, 2}) {
            // The renewal is dated day 30, the day the window opened, not day 31 when it was
            // saved.
            QCOMPARE(DateOf(LoanValue(loanId, u"RenewDate"_s)), Day0.addDays(30));
            QCOMPARE(LoanValue(loanId, u"Renewman"_s).toString(), Operator);
            QCOMPARE(DateOf(LoanValue(loanId, u"ShldretDate"_s)), Day0.addDays(45));
        }
        QCOMPARE(DateOf(LoanValue(3, u"ShldretDate"_s)), Day0.addDays(35));
        QVERIFY(LoanValue(1, u"ReturnDate"_s).isNull());
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }

    // A loan taken back at another desk after it was listed fails the renewal and keeps the list.
    void renewalOfReturnedLoanFails_data() { EngineRows(); }
    void renewalOfReturnedLoanFails()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        QVERIFY(LendBooks({1, 2}, 1, 0));
        Clock::SetFixed(At(5));
        TRecordingNotifier notes;
        TRenewEditFrm form;
        form.show();
        enter(form, u"edtReader1"_s, u"R001"_s);
        // Reader 1's loans are taken back outside the form after they were listed.
        QVERIFY(ReturnBooks(1, 3));
        click(form, u"BitBtn1"_s);
        QCOMPARE(notes.LastText(), Circulation::RenewFailedText);
        QCOMPARE(form.Books().DataSet()->RecordCount(), 2);
        // Loan 2 was still open, yet it was not renewed either, so the failed renewal wrote
        // nothing for the whole list.
        QVERIFY(LoanValue(2, u"RenewDate"_s).isNull());
    }
};

// The widget tests need a full QApplication, unlike the GUI-less test mains.
QTEST_MAIN(tst_CirculationFrms)
#include "tst_circulationfrms.moc"

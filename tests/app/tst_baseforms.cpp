/*
 * Tests the shared window and dialog bases: where a window opens relative to the pointer or its
 * owner, the font its controls inherit, F1 and help buttons opening the page named after the
 * window, OK asking CloseQuery while Cancel and Escape do not, and how work windows stack and free
 * themselves. TCodeDlg is a small derived dialog that counts each CloseQuery call in Asked and
 * refuses while Code is empty. cleanup deletes any help viewer a test opened, so the next test
 * starts without one.
 */
#include "app/ADlgFrm.h"
#include "app/AInfoDlgFrm.h"
#include "app/HelpViewer.h"
#include "app/controls/LwEdit.h"
#include "app/WinFrm.h"
#include "app/aFrm.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A dialog that refuses OK until its code edit holds something, as derived dialogs do.
class TCodeDlg : public TADlgFrm
{
public:
    // Both edits go into Body(), so Other gives a second control to hold focus when OK is pressed;
    // tests that need another help page rename the dialog.
    TCodeDlg()
    {
        setObjectName(u"CodeDlgFrm"_s);
        Code = new TlwEdit(Body());
        Other = new TlwEdit(Body());
        auto* layout = new QVBoxLayout(Body());
        layout->addWidget(Code);
        layout->addWidget(Other);
    }

    TlwEdit* Code;
    TlwEdit* Other;
    int Asked = 0;

protected:
    // Counted on every call, so a test can tell whether OK asked at all; on empty Code it moves
    // focus there and refuses, which keeps the dialog open.
    bool CloseQuery() override
    {
        ++Asked;
        if (!Code->text().isEmpty())
            return true;
        Code->setFocus();
        return false;
    }
};

// The resource URL a topic's page is expected at: topic Login gives qrc:/help/Login.htm.
QUrl helpPage(const QString& topic)
{
    return QUrl(u"qrc:/help/%1.htm"_s.arg(topic));
}

// Deleting the current viewer keeps its owner and page from carrying into the next test.
void closeHelp()
{
    if (THelpViewer* viewer = THelpViewer::Current())
        delete viewer;
}

} // namespace

class tst_BaseForms : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { closeHelp(); }

    void placeAtCursor_data();
    void placeAtCursor();
    void firstShowCentredThenAtCursor();
    void workWindowFollowsCursorEveryTime();
    void windowFont();

    void f1OpensTopicOfWindow_data();
    void f1OpensTopicOfWindow();
    void helpButtons();

    void modalDialogOpensAboveWorkWindows();
    void okAsksCloseQuery();
    void cancelAndEscape();
    void infoDialogCloses();
    void workWindowFreesItselfAndKeepsEscape();
};

// Rows trace the placement rule: centred on the pointer (500,400 with 200x100 gives 400,350), a
// negative x or y becomes 20, x is capped at screen width minus window width minus 20
// (1366-200-20=1146) and y at screen height minus window height minus 50 (768-100-50=618); the
// corner row hits both caps, 1265 and 717 becoming 1146 and 618.
void tst_BaseForms::placeAtCursor_data()
{
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPoint>("expected");

    // On a 1366 x 768 screen; a 200 x 100 window unless the row says otherwise.
    const QSize normal(200, 100);
    QTest::newRow("centred on the pointer") << QPoint(500, 400) << normal << QPoint(400, 350);
    QTest::newRow("left edge: 0 stays") << QPoint(100, 400) << normal << QPoint(0, 350);
    QTest::newRow("left edge: negative becomes 20") << QPoint(99, 400) << normal << QPoint(20, 350);
    QTest::newRow("right edge: exactly the limit stays") << QPoint(1246, 400) << normal << QPoint(1146, 350);
    QTest::newRow("right edge: past the limit") << QPoint(1300, 400) << normal << QPoint(1146, 350);
    QTest::newRow("top edge: negative becomes 20") << QPoint(500, 20) << normal << QPoint(400, 20);
    QTest::newRow("bottom: exactly 50 above the edge") << QPoint(500, 668) << normal << QPoint(400, 618);
    QTest::newRow("bottom: past it") << QPoint(500, 740) << normal << QPoint(400, 618);
    QTest::newRow("corner") << QPoint(1365, 767) << normal << QPoint(1146, 618);
    // Wider than the screen: the right-edge rule comes last and wins.
    QTest::newRow("wider than the screen") << QPoint(683, 384) << QSize(1400, 100) << QPoint(-54, 334);
}

// PlaceAtCursor takes pointer, window size and screen size as arguments, so each row is checked
// without showing a window.
void tst_BaseForms::placeAtCursor()
{
    QFETCH(QPoint, cursor);
    QFETCH(QSize, window);
    QFETCH(QPoint, expected);

    QCOMPARE(TaFrm::PlaceAtCursor(cursor, window, QSize(1366, 768)), expected);
}

// The first show centres the dialog on its owner; after hiding, the next show places it by the
// pointer, so the second expected position comes from PlaceAtCursor with the size read at the
// first show.
void tst_BaseForms::firstShowCentredThenAtCursor()
{
    QWidget owner;
    owner.setGeometry(100, 100, 600, 400);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));

    TCodeDlg dialog;
    // Passing the dialog's own flags keeps it a top-level window, since setParent without flags
    // would reset them and make it a child widget.
    dialog.setParent(&owner, dialog.windowFlags());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Read while shown, for the expected placement after the second show.
    const QSize size = dialog.frameGeometry().size();
    // Centred to the pixel; an odd size difference rounds one way.
    QVERIFY2((dialog.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength() <= 1,
             qPrintable(u"dialog at %1,%2"_s.arg(dialog.x()).arg(dialog.y())));
    dialog.hide();

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Offset by the available area's origin, because PlaceAtCursor works in coordinates relative
    // to that area and the expected result is shifted back below.
    QCursor::setPos(screen.topLeft() + QPoint(300, 300));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.frameGeometry().topLeft(),
             screen.topLeft() + TaFrm::PlaceAtCursor(QPoint(300, 300), size, screen.size()));
}

// Unlike a dialog, a work window is placed at the pointer on every show including the first, which
// the loop checks at two pointer positions.
void tst_BaseForms::workWindowFollowsCursorEveryTime()
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Held by QPointer because a work window frees itself on close; here it is only hidden, so it
    // is deleted by hand at the end.
    QPointer<TWinFrm> window = new TWinFrm;
    window->resize(300, 200);
    for (const QPoint cursor : {QPoint(400, 300), QPoint(700, 500)}) {
        QCursor::setPos(screen.topLeft() + cursor);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->frameGeometry().topLeft(),
                 screen.topLeft() + TaFrm::PlaceAtCursor(cursor, window->frameGeometry().size(), screen.size()));
        window->hide();
    }
    delete window;
}

// pixelSize is -1 for a font set in points, so these checks also require the font to be set in
// pixels.
void tst_BaseForms::windowFont()
{
    TCodeDlg dialog;
    QCOMPARE(dialog.font().pixelSize(), 12);
    QCOMPARE(dialog.font().families().value(0), u"宋体"_s);
    // Every control inherits it.
    QCOMPARE(dialog.Code->font().pixelSize(), 12);
}

// The expected topic is the object name without its trailing Frm; a name with no page of its own,
// or nothing left once Frm is removed, leads to index.
void tst_BaseForms::f1OpensTopicOfWindow_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QUrl>("page");

    QTest::newRow("operators window") << u"OperatorsFrm"_s << helpPage(u"Operators"_s);
    QTest::newRow("login dialog") << u"LoginFrm"_s << helpPage(u"Login"_s);
    QTest::newRow("main window") << u"mainFrm"_s << helpPage(u"main"_s);
    QTest::newRow("operator editor") << u"OperatorEditorFrm"_s << helpPage(u"OperatorEditor"_s);
    QTest::newRow("window without a page of its own") << u"NoSuchListFrm"_s << helpPage(u"index"_s);
    QTest::newRow("name too short for a topic") << u"Frm"_s << helpPage(u"index"_s);
}

// The window must be active before F1 so the key reaches it through the focused edit.
void tst_BaseForms::f1OpensTopicOfWindow()
{
    QFETCH(QString, objectName);
    QFETCH(QUrl, page);

    TCodeDlg window;
    window.setObjectName(objectName);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // From inside an edit: the window sees F1 after the control has had it.
    window.Other->setFocus();
    QTRY_VERIFY(window.Other->hasFocus());
    QTest::keyClick(window.Other, Qt::Key_F1);

    // The viewer opens while the window stays visible, so F1 neither closes nor hides it.
    QVERIFY(THelpViewer::Current());
    QCOMPARE(THelpViewer::Current()->Source(), page);
    QVERIFY(THelpViewer::Current()->isVisible());
    QVERIFY(window.isVisible());
}

// Both dialog bases carry a help button that opens the page for the object name and leaves the
// dialog open; the second check reads the current viewer again and finds the info dialog's topic.
void tst_BaseForms::helpButtons()
{
    TCodeDlg dialog;
    dialog.setObjectName(u"PasswordChangerFrm"_s);
    dialog.show();
    QTest::mouseClick(dialog.HelpBtn1(), Qt::LeftButton);
    QVERIFY(THelpViewer::Current());
    QCOMPARE(THelpViewer::Current()->Source(), helpPage(u"PasswordChanger"_s));
    QVERIFY(dialog.isVisible());

    TAInfoDlgFrm info;
    info.setObjectName(u"OperatorsFrm"_s);
    info.show();
    QTest::mouseClick(info.HelpBtn1(), Qt::LeftButton);
    QCOMPARE(THelpViewer::Current()->Source(), helpPage(u"Operators"_s));
    QVERIFY(info.isVisible());
}

// open() shows the dialog window-modal and returns at once, so the test can click and inspect
// between steps.
void tst_BaseForms::okAsksCloseQuery()
{
    TCodeDlg dialog;
    dialog.open();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.Other->setFocus();

    // With Code empty, OK calls CloseQuery once; the refusal keeps the dialog up and focus moves
    // from Other to Code.
    QTest::mouseClick(dialog.OkBtn1(), Qt::LeftButton);
    QCOMPARE(dialog.Asked, 1);
    QVERIFY(dialog.isVisible());
    // QTRY because the focus change arrives through events.
    QTRY_COMPARE(QApplication::focusWidget(), dialog.Code);

    dialog.Code->setText(u"A001"_s);
    // With text in Code the same button is accepted: CloseQuery asked a second time, the dialog
    // hidden with Accepted.
    QTest::mouseClick(dialog.OkBtn1(), Qt::LeftButton);
    QCOMPARE(dialog.Asked, 2);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void tst_BaseForms::cancelAndEscape()
{
    TCodeDlg dialog;
    dialog.open();
    // Cancel hides the dialog and sets Rejected in one click.
    QTest::mouseClick(dialog.CancelBtn1(), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));

    dialog.open();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Escape is sent to the edit, so the dialog must still reject when the key starts in a child
    // control.
    QTest::keyClick(dialog.Code, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Leaving without OK never asks whether the input is right.
    QCOMPARE(dialog.Asked, 0);
}

// Both its close button and Escape on the dialog itself hide the info dialog, and it can be opened
// again after the first close.
void tst_BaseForms::infoDialogCloses()
{
    TAInfoDlgFrm info;
    QCOMPARE(info.CloseBtn1()->text(), u"关闭"_s);
    info.open();
    QTest::mouseClick(info.CloseBtn1(), Qt::LeftButton);
    QVERIFY(!info.isVisible());

    info.open();
    QVERIFY(QTest::qWaitForWindowActive(&info));
    QTest::keyClick(&info, Qt::Key_Escape);
    QVERIFY(!info.isVisible());
}

// A work window stays on top, ignores Escape from its controls and deletes itself when closed,
// which the QPointer sees as null.
void tst_BaseForms::workWindowFreesItselfAndKeepsEscape()
{
    QPointer<TWinFrm> window = new TWinFrm;
    auto* edit = new TlwEdit(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);

    // Unlike the dialogs above, Escape leaves it visible.
    QTest::keyClick(edit, Qt::Key_Escape);
    QVERIFY(window->isVisible());

    window->close();
    // QTRY lets pending events run before the pointer is expected to read null.
    QTRY_VERIFY(window.isNull());
}

// A dialog a command opens from the main window while a work window is open (which stays on top)
// opens above it; with no work window open it stays an ordinary dialog.
void tst_BaseForms::modalDialogOpensAboveWorkWindows()
{
    QWidget main;
    main.show();
    // Runs one modal dialog owned by main and reports its flags; the zero-delay timer fires inside
    // exec's event loop, reads the flags while the dialog is modal, then rejects so exec returns.
    const auto stackedOnTop = [&main] {
        TaFrm dialog(&main);
        bool onTop = false;
        QTimer::singleShot(0, &dialog, [&] {
            onTop = dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            // and still modal: the program waits for it, and scripts find it
            QCOMPARE(QApplication::activeModalWidget(), &dialog);
            dialog.reject();
        });
        dialog.exec();
        return onTop;
    };
    QVERIFY(!stackedOnTop());

    // A shown work window owned by main is what the next modal dialog is expected to open above.
    QPointer<TWinFrm> work = new TWinFrm(&main);
    work->show();
    QVERIFY(stackedOnTop());

    // shown without being modal, a dialog keeps its own flags
    TaFrm plain(&main);
    plain.show();
    QVERIFY(!plain.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    plain.close();
    // Once the work window is closed and freed, a modal dialog is ordinary again.
    work->close();
    QTRY_VERIFY(work.isNull());
    QVERIFY(!stackedOnTop());
}

// Creates the QApplication the widgets need and runs every slot.
QTEST_MAIN(tst_BaseForms)
#include "tst_baseforms.moc"

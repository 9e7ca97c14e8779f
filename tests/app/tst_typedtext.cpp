#include "app/LwComboBox.h"
#include "app/LwEdit.h"
#include "app/LwMemo.h"
#include "app/TypedText.h"
#include "holdings/titles/BookEditFrm.h"
#include "holdings/titles/BookSet.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString kNul = QString(QChar(u'\0'));
const QString kClef = u"\U0001D11E"_s; // a character outside the basic plane: a surrogate pair
const QString kLoneHigh = QString(QChar(char16_t(0xD834)));
const QString kLoneLow = QString(QChar(char16_t(0xDD1E)));

// Focus as the operator's click gives it, so the editor takes what follows as typed.
void focus(QWidget* editor)
{
    QWidget* window = editor->window();
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    editor->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(editor->hasFocus());
}

} // namespace

// What an operator pastes into an editor never carries a character the database cannot keep: NUL,
// other controls, lone surrogates; and no editor takes more than its column holds.
class tst_TypedText : public QObject
{
    Q_OBJECT

private slots:
    void clean_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("memo");
        QTest::newRow("plain") << u"图书馆 A-1"_s << u"图书馆 A-1"_s << u"图书馆 A-1"_s;
        QTest::newRow("NUL") << (u"ab"_s + kNul + u"c"_s) << u"abc"_s << u"abc"_s;
        QTest::newRow("lone NUL") << kNul << QString() << QString();
        QTest::newRow("C0, DEL, C1") << u"a\x01\x1b\x7f\u0085\u009fb"_s << u"ab"_s << u"ab"_s;
        QTest::newRow("tab") << u"a\tb"_s << u"a b"_s << u"a b"_s;
        QTest::newRow("CRLF, CR, LF") << u"a\r\nb\rc\nd"_s << u"a b c d"_s << u"a\nb\nc\nd"_s;
        QTest::newRow("pair kept") << (u"x"_s + kClef + u"y"_s) << (u"x"_s + kClef + u"y"_s)
                                   << (u"x"_s + kClef + u"y"_s);
        QTest::newRow("lone surrogates") << (kLoneLow + u"a"_s + kLoneHigh) << u"a"_s << u"a"_s;
        QTest::newRow("high then high") << (kLoneHigh + kClef) << kClef << kClef;
    }
    void clean()
    {
        QFETCH(QString, typed);
        QFETCH(QString, line);
        QFETCH(QString, memo);
        QCOMPARE(TypedText::Clean(typed, false), line);
        QCOMPARE(TypedText::Clean(typed, true), memo);
    }

    void pastedIntoAnEdit()
    {
        TlwEdit edit;
        focus(&edit);
        edit.setText(u"前后"_s);
        edit.setCursorPosition(1);
        QApplication::clipboard()->setText(u"a\tb"_s + kNul + u"\r\nc"_s);
        edit.paste();
        QCOMPARE(edit.text(), u"前a b c后"_s);
        QCOMPARE(edit.cursorPosition(), 6);

        // the widest column unless the window set a limit of its own
        QCOMPARE(edit.maxLength(), TypedText::LineLimit);
        edit.clear();
        QApplication::clipboard()->setText(QString(50000, u'x'));
        edit.paste();
        QCOMPARE(edit.text().size(), qsizetype(TypedText::LineLimit));

        // typed keys pass as before
        edit.clear();
        QTest::keyClicks(&edit, u"abc"_s);
        QCOMPARE(edit.text(), u"abc"_s);

        // text the program sets is shown as it is
        edit.setText(u"a\tb"_s);
        QCOMPARE(edit.text(), u"a\tb"_s);

        TlwEdit narrow;
        narrow.setMaxLength(12);
        QCOMPARE(narrow.maxLength(), 12);
    }

    void pastedIntoAComboBox()
    {
        TlwComboBox combo;
        combo.SetEditable(true);
        focus(&combo);
        QLineEdit* edit = combo.lineEdit();
        QApplication::clipboard()->setText(u"商务"_s + kNul + u"印书馆\t"_s);
        edit->paste();
        QCOMPARE(combo.currentText(), u"商务印书馆 "_s);
        QCOMPARE(edit->maxLength(), TypedText::LineLimit);
    }

    void pastedIntoAMemo()
    {
        TlwMemo memo;
        focus(&memo);
        QApplication::clipboard()->setText(u"第一行\r\n第二"_s + kNul + u"行\t完"_s);
        memo.paste();
        QCOMPARE(memo.Text(), u"第一行\n第二行 完"_s);

        // a paste beyond the limit stops at it; a paste over a selection counts what it replaces
        memo.selectAll();
        QApplication::clipboard()->setText(QString(TypedText::MemoLimit + 500, u'y'));
        memo.paste();
        QCOMPARE(memo.Text().size(), qsizetype(TypedText::MemoLimit));
        memo.paste();
        QCOMPARE(memo.Text().size(), qsizetype(TypedText::MemoLimit));

        // a stored memo is shown whole, whatever it holds, so saving it again loses nothing
        const QString stored = QString(TypedText::MemoLimit + 10, u'z') + u"\t"_s;
        memo.SetText(stored);
        QCOMPARE(memo.Text(), stored);
    }

    // The title dialog's memo is held to the same rules.
    void titleDialogMemo()
    {
        QVERIFY(TTestDatabase::OpenWithSchema(TTestDatabase::SQLite));
        RBook book;
        book.Contents = u"目录\t一"_s;
        TBookEditFrm frm(book, {});
        auto* contents = qobject_cast<QPlainTextEdit*>(frm.Editor(u"Contents"_s));
        QVERIFY(contents);
        QCOMPARE(contents->toPlainText(), u"目录\t一"_s);
        focus(contents);
        contents->moveCursor(QTextCursor::End);
        QApplication::clipboard()->setText(kNul + u"二"_s);
        contents->paste();
        QCOMPARE(contents->toPlainText(), u"目录\t一二"_s);
    }
};

QTEST_MAIN(tst_TypedText)
#include "tst_typedtext.moc"

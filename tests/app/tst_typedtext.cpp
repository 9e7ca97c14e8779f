#include "app/controls/LwComboBox.h"
#include "app/controls/LwEdit.h"
#include "app/controls/LwMemo.h"
#include "app/controls/TextGuard.h"
#include "app/controls/TypedText.h"
#include "holdings/catalog/CatalogClassFrm.h"
#include "holdings/lookups/PublisherEditFrm.h"
#include "holdings/readers/ReaderEditFrm.h"
#include "holdings/readers/ReaderskindEditFrm.h"
#include "holdings/titles/BookEditFrm.h"
#include "holdings/titles/BookSet.h"
#include "holdings/titles/JournalEditFrm.h"
#include "holdings/titles/JournalSet.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QLabel>
#include <QtTest>

#include <memory>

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

    // An edit at its limit says so under itself, when typing or a paste reaches the limit and at
    // each key it refuses; below the limit it stays quiet. A memo says so when a paste is cut.
    void fullEditorSaysSo_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("kept");
        QTest::addColumn<bool>("told");
        QTest::newRow("typed below the limit") << u"type 9"_s << 9 << false;
        QTest::newRow("typed to the limit") << u"type 10"_s << 10 << true;
        QTest::newRow("typed past the limit") << u"type 14"_s << 10 << true;
        QTest::newRow("pasted past the limit") << u"paste 30"_s << 10 << true;
        QTest::newRow("memo pasted past the limit") << u"memo"_s << TypedText::MemoLimit << true;
    }
    void fullEditorSaysSo()
    {
        QFETCH(QString, how);
        QFETCH(int, kept);
        QFETCH(bool, told);
        QWidget window;
        auto* edit = new TlwEdit(&window);
        edit->setMaxLength(10);
        auto* memo = new TlwMemo(&window);
        QWidget* editor = how == u"memo"_s ? static_cast<QWidget*>(memo) : edit;
        focus(editor);
        QString text;
        if (how == u"memo"_s) {
            QApplication::clipboard()->setText(QString(TypedText::MemoLimit + 1, u'm'));
            memo->paste();
            text = memo->Text();
        } else if (how.startsWith(u"paste"_s)) {
            QApplication::clipboard()->setText(QString(how.mid(6).toInt(), u'p'));
            edit->paste();
            text = edit->text();
        } else {
            QTest::keyClicks(edit, QString(how.mid(5).toInt(), u't'));
            text = edit->text();
        }
        QCOMPARE(text.size(), qsizetype(kept));
        QLabel* tip = TextGuard::FullTip(editor);
        QCOMPARE(tip && tip->isVisible(), told);
        if (told) {
            QCOMPARE(tip->text(), how == u"memo"_s ? u"此处最多可输入 20000 个字符"_s : u"此处最多可输入 10 个字符"_s);
            // the note stays through the release of the refused key, and goes with the focus
            QTest::keyRelease(editor, Qt::Key_T);
            QVERIFY(tip->isVisible());
            editor->clearFocus();
            QVERIFY(!tip->isVisible());
        }
    }

    // Every edit of the reader, title, publisher, reader-kind and class dialogs takes what its column
    // holds: typing past it keeps exactly the column's width, and the operator is told.
    void dialogsTakeTheirColumnWidths_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<int>("width");
        QTest::newRow("reader notes") << u"reader"_s << u"edtNotes1"_s << 50;
        QTest::newRow("reader name") << u"reader"_s << u"edtName1"_s << 50;
        QTest::newRow("reader address") << u"reader"_s << u"edtAddress1"_s << 50;
        QTest::newRow("reader sex") << u"reader"_s << u"cbxSex1"_s << 50;
        QTest::newRow("reader department") << u"reader"_s << u"cbxDept1"_s << 50;
        QTest::newRow("book notes") << u"book"_s << u"edtNotes1"_s << 250;
        QTest::newRow("book series") << u"book"_s << u"edtBelongs1"_s << 250;
        QTest::newRow("book name") << u"book"_s << u"edtName1"_s << 50;
        QTest::newRow("book publisher") << u"book"_s << u"edtPublisher1"_s << 50;
        QTest::newRow("book format") << u"book"_s << u"edtKai1"_s << 50;
        QTest::newRow("book language") << u"book"_s << u"edtLanguage1"_s << 50;
        QTest::newRow("book place") << u"book"_s << u"edtLocation1"_s << 50;
        QTest::newRow("journal period") << u"journal"_s << u"edtPubPeriod1"_s << 50;
        QTest::newRow("journal language") << u"journal"_s << u"edtLang1"_s << 50;
        QTest::newRow("publisher name") << u"publisher"_s << u"edtName1"_s << 50;
        QTest::newRow("publisher place") << u"publisher"_s << u"edtAddr1"_s << 50;
        QTest::newRow("kind name") << u"kind"_s << u"edtName1"_s << 30;
        QTest::newRow("class name") << u"class"_s << u"edtName1"_s << 50;
        QTest::newRow("class note") << u"class"_s << u"edtNote1"_s << 50;
    }
    void dialogsTakeTheirColumnWidths()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, editor);
        QFETCH(int, width);
        QVERIFY(TTestDatabase::OpenWithSchema(TTestDatabase::SQLite));
        std::unique_ptr<QWidget> frm;
        if (dialog == u"reader"_s)
            frm = std::make_unique<TReaderEditFrm>();
        else if (dialog == u"book"_s)
            frm = std::make_unique<TBookEditFrm>(RBook(), TBookEditFrm::TSaveCallback());
        else if (dialog == u"journal"_s)
            frm = std::make_unique<TJournalEditFrm>(RJournal(), TJournalEditFrm::TSaveCallback());
        else if (dialog == u"publisher"_s)
            frm = std::make_unique<TPublisherEditFrm>(RPublisher(), TPublisherEditFrm::TSaveCallback());
        else if (dialog == u"kind"_s)
            frm = std::make_unique<TReaderskindEditFrm>();
        else
            frm = std::make_unique<TCatalogClassFrm>(RCatalog(), TCatalogClassFrm::TSaveCallback());
        QWidget* control = frm->findChild<QWidget*>(editor);
        QVERIFY2(control, qPrintable(editor));
        auto* combo = qobject_cast<QComboBox*>(control);
        auto* edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(control);
        QVERIFY(edit);
        focus(edit);
        edit->clear();
        QTest::keyClicks(edit, QString(300, u'w'));
        QCOMPARE(edit->text().size(), qsizetype(width));
        QLabel* tip = TextGuard::FullTip(edit);
        QVERIFY(tip && tip->isVisible());
        QCOMPARE(tip->text(), TextGuard::FullText(width));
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

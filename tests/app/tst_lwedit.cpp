/*
 * Drives TlwEdit and the Enter handling of TADlgFrm through QtTest. Slots that have a _data twin
 * run once per row: each row feeds typed keys, text or values into a fresh edit and compares what
 * the edit shows or returns. The dialog slots build a TFormDlg, give one control the focus, send
 * Return and follow where the focus goes. The type helper turns a string into key events so the
 * edit's key filter judges every character. conversionErrors instead uses insert, so its text
 * never passes that filter.
 */
#include "app/ADlgFrm.h"
#include "app/controls/LwComboBox.h"
#include "app/controls/LwDateTimePicker.h"
#include "app/controls/LwEdit.h"
#include "data/DbError.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

// Registers the edit-type enum with the meta-type system so addColumn and QFETCH can carry it as a
// column value.
Q_DECLARE_METATYPE(TlwEdit::TEditType)

namespace {

// Types `keys` into `edit` one key at a time; "\b" is Backspace.
void type(QWidget* edit, const QString& keys)
{
    // Each character is its own event, so the filter judges it against the text typed so far; for
    // example "1.\b.5" ends as "1.5" because the Backspace removes the first point before the
    // second one arrives.
    for (const QChar key : keys) {
        if (key == u'\b') {
            QTest::keyClick(edit, Qt::Key_Backspace);
        } else if (key.unicode() < 128) {
            // ASCII characters go through QTest::keyClicks, which builds the key event from the
            // character itself.
            QTest::keyClicks(edit, QString(key));
        } else {
            // What a keyboard layout sends for a character beyond ASCII: no key code, just the text.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(key));
            // Only a press is sent, delivered straight to the edit without going through focus
            // handling.
            QApplication::sendEvent(edit, &press);
        }
    }
}

// A dialog with the controls an operator moves through with Enter, in tab order.
class TFormDlg : public TADlgFrm
{
public:
    // Controls are created in the order Enter should visit them; Qt's default tab order follows
    // construction order, and the layout adds them in the same order.
    TFormDlg()
    {
        setObjectName(u"FormDlgFrm"_s);
        Code = new TlwEdit(Body());
        Name = new TlwEdit(Body());
        Kind = new TlwComboBox(Body());
        Kind->addItems({u"学生"_s, u"教师"_s});
        Date = new TlwDateTimePicker(Body());
        Plain = new QLineEdit(Body());
        // A button of the dialog's own: Qt would make it the default button and press it on Enter.
        Browse = new QPushButton(u"浏览..."_s, Body());
        auto* layout = new QVBoxLayout(Body());
        for (QWidget* control : std::initializer_list<QWidget*>{Code, Name, Kind, Date, Plain, Browse})
            layout->addWidget(control);
    }

    // Public so the tests can focus each control and compare it with QApplication::focusWidget.
    TlwEdit* Code;
    TlwEdit* Name;
    TlwComboBox* Kind;
    TlwDateTimePicker* Date;
    QLineEdit* Plain;
    QPushButton* Browse;
};

} // namespace

// Each private slot is one test function; QtTest runs a slot once per row added by the slot of the
// same name ending in _data.
class tst_LwEdit : public QObject
{
    Q_OBJECT

private slots:
    void keyRules_data();
    void keyRules();
    void readNumbers_data();
    void readNumbers();
    void readDates_data();
    void readDates();
    void conversionErrors_data();
    void conversionErrors();
    void writeValues();
    void asVariant_data();
    void asVariant();
    void focusColours_data();
    void focusColours();

    void enterMovesThroughDialog();
    void shiftEnterMovesBack();
    void enterNeverClosesDialog();
    void enterPressesFocusedButton();
    void enterWithoutTabOnEnter();
};

void tst_LwEdit::keyRules_data()
{
    QTest::addColumn<TlwEdit::TEditType>("editType");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");

    // A number may not begin with two zeros, but a point after the lone zero and digits after that
    // point are allowed.
    QTest::newRow("number: 0 then 0 refused") << TlwEdit::etNumber << u"00"_s << u"0"_s;
    QTest::newRow("number: 0 then . accepted") << TlwEdit::etNumber << u"0."_s << u"0."_s;
    QTest::newRow("number: 0. then 0 accepted") << TlwEdit::etNumber << u"0.0"_s << u"0.0"_s;
    // A point with nothing before it is refused, so only the 5 lands.
    QTest::newRow("number: . in empty refused") << TlwEdit::etNumber << u".5"_s << u"5"_s;
    QTest::newRow("number: second . refused") << TlwEdit::etNumber << u"1.2.3"_s << u"1.23"_s;
    QTest::newRow("number: - refused") << TlwEdit::etNumber << u"-12"_s << u"12"_s;
    QTest::newRow("number: - refused after digits") << TlwEdit::etNumber << u"12-"_s << u"12"_s;
    QTest::newRow("number: zeros after other digits") << TlwEdit::etNumber << u"100"_s << u"100"_s;
    // Only a 0 right after a lone leading 0 is refused; "05" keeps both digits.
    QTest::newRow("number: only a second 0 is refused") << TlwEdit::etNumber << u"05"_s << u"05"_s;
    QTest::newRow("number: letters and spaces refused") << TlwEdit::etNumber << u"1a 2e3"_s << u"123"_s;
    // The full-width digit takes the non-ASCII path in type() and is refused like any other
    // character that is not an ASCII digit.
    QTest::newRow("number: full-width digit refused") << TlwEdit::etNumber << u"1２"_s << u"1"_s;
    // "1\b" leaves the text empty, so the point counts as leading and is refused, and only 7
    // remains.
    QTest::newRow("number: backspace then . refused") << TlwEdit::etNumber << u"1\b.7"_s << u"7"_s;
    QTest::newRow("number: backspace over . allows it again") << TlwEdit::etNumber << u"1.\b.5"_s << u"1.5"_s;
    QTest::newRow("integer: digits") << TlwEdit::etInteger << u"120"_s << u"120"_s;
    QTest::newRow("integer: . refused") << TlwEdit::etInteger << u"1.5"_s << u"15"_s;
    QTest::newRow("integer: - refused") << TlwEdit::etInteger << u"-3"_s << u"3"_s;
    // Unlike etNumber, etInteger has no rule against a second leading zero.
    QTest::newRow("integer: 0 then 0 accepted") << TlwEdit::etInteger << u"00"_s << u"00"_s;
    QTest::newRow("free: anything") << TlwEdit::etFree << u"-a.0 图"_s << u"-a.0 图"_s;
}

void tst_LwEdit::keyRules()
{
    QFETCH(TlwEdit::TEditType, editType);
    QFETCH(QString, keys);
    QFETCH(QString, text);

    // The edit is never shown: keyClick sends its events directly to the widget, so it needs
    // neither a window nor the focus.
    TlwEdit edit;
    edit.SetEditType(editType);
    type(&edit, keys);
    QCOMPARE(edit.text(), text);
}

void tst_LwEdit::readNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("asDouble");
    QTest::addColumn<int>("asInteger");

    // Empty text reads as zero rather than raising a conversion error.
    QTest::newRow("empty") << QString() << 0.0 << 0;
    QTest::newRow("whole") << u"12"_s << 12.0 << 12;
    QTest::newRow("leading zero") << u"007"_s << 7.0 << 7;
    // Surrounding spaces are tolerated by both readers.
    QTest::newRow("spaces around") << u" 42 "_s << 42.0 << 42;
}

void tst_LwEdit::readNumbers()
{
    QFETCH(QString, text);
    QFETCH(double, asDouble);
    QFETCH(int, asInteger);

    TlwEdit edit;
    edit.setText(text);
    QCOMPARE(edit.AsDouble(), asDouble);
    QCOMPARE(edit.AsInteger(), asInteger);
}

void tst_LwEdit::readDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("asDate");
    QTest::addColumn<QVariant>("asDateTime");

    // AsDate drops the time part, so every row expects midnight in the date column, even for a
    // text that carries a time.
    const QDateTime day(QDate(2013, 1, 17), QTime(0, 0));
    const QDateTime moment(QDate(2013, 1, 17), QTime(8, 5, 9));
    // Empty text reads as an invalid QVariant rather than as a date.
    QTest::newRow("empty is null") << QString() << QVariant() << QVariant();
    QTest::newRow("date") << u"2013-01-17"_s << QVariant(day) << QVariant(day);
    QTest::newRow("short month and day") << u"2013-1-17"_s << QVariant(day) << QVariant(day);
    QTest::newRow("date and time") << u"2013-01-17 08:05:09"_s << QVariant(day) << QVariant(moment);
}

void tst_LwEdit::readDates()
{
    QFETCH(QString, text);
    QFETCH(QVariant, asDate);
    QFETCH(QVariant, asDateTime);

    TlwEdit edit;
    edit.setText(text);
    QCOMPARE(edit.AsDate(), asDate);
    QCOMPARE(edit.AsDateTime(), asDateTime);
}

void tst_LwEdit::conversionErrors_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    // Each message quotes the text in double quotes and then names the kind of value expected.
    QTest::newRow("integer with a letter") << u"integer"_s << u"1a"_s << u"\"1a\" 不是有效的整数."_s;
    QTest::newRow("integer with a point") << u"integer"_s << u"2.5"_s << u"\"2.5\" 不是有效的整数."_s;
    QTest::newRow("number with a comma") << u"double"_s << u"1,5"_s << u"\"1,5\" 不是有效的数字."_s;
    QTest::newRow("number that is a word") << u"double"_s << u"abc"_s << u"\"abc\" 不是有效的数字."_s;
    // "inf" and "nan" name double values, yet AsDouble rejects them as it rejects words.
    QTest::newRow("number that is infinity") << u"double"_s << u"inf"_s << u"\"inf\" 不是有效的数字."_s;
    QTest::newRow("number that is not a number") << u"double"_s << u"nan"_s << u"\"nan\" 不是有效的数字."_s;
    QTest::newRow("date that does not exist") << u"date"_s << u"2013-02-30"_s << u"\"2013-02-30\" 不是有效的日期."_s;
    QTest::newRow("date in words") << u"date"_s << u"今天"_s << u"\"今天\" 不是有效的日期."_s;
    // The date-and-time reader reports a bad time with the same message ending as the date rows.
    QTest::newRow("date and time, bad time")
        << u"datetime"_s << u"2013-01-17 25:00:00"_s << u"\"2013-01-17 25:00:00\" 不是有效的日期."_s;
}

void tst_LwEdit::conversionErrors()
{
    QFETCH(QString, reader);
    QFETCH(QString, text);
    QFETCH(QString, message);

    TlwEdit edit;
    // Pasted: the key filter never saw it.
    edit.insert(text);
    // Checks that insert left the text unchanged, so any error comes from the reader and not from
    // the key filter.
    QCOMPARE(edit.text(), text);
    try {
        if (reader == u"integer"_s)
            edit.AsInteger();
        else if (reader == u"double"_s)
            edit.AsDouble();
        else if (reader == u"date"_s)
            edit.AsDate();
        else
            edit.AsDateTime();
        // Reached only when the reader returned instead of throwing EConvertError.
        QFAIL("no conversion error");
    } catch (const EConvertError& error) {
        QCOMPARE(error.Message(), message);
    }
}

void tst_LwEdit::writeValues()
{
    TlwEdit edit;
    edit.setText(u"12.5"_s);
    // Zero is written as empty text, not "0", by both SetAsDouble and SetAsInteger.
    edit.SetAsDouble(0);
    QCOMPARE(edit.text(), QString());
    edit.SetAsDouble(2.5);
    QCOMPARE(edit.text(), u"2.5"_s);
    edit.SetAsDouble(1234567.125);
    // The value is written in full, with no exponent and no digit grouping.
    QCOMPARE(edit.text(), u"1234567.125"_s);

    edit.SetAsInteger(0);
    QCOMPARE(edit.text(), QString());
    // A sign is written even though the key filter refuses '-' when it is typed.
    edit.SetAsInteger(-30);
    QCOMPARE(edit.text(), u"-30"_s);

    edit.SetAsDate(QDate(2013, 1, 17));
    QCOMPARE(edit.text(), u"2013-01-17"_s);
    // A date-and-time value loses its time part when written through SetAsDate.
    edit.SetAsDate(QDateTime(QDate(2013, 1, 17), QTime(23, 59, 59)));
    QCOMPARE(edit.text(), u"2013-01-17"_s);
    // A null QVariant empties the text for both date writers.
    edit.SetAsDate(QVariant());
    QCOMPARE(edit.text(), QString());
    edit.SetAsDateTime(QDateTime(QDate(2013, 1, 17), QTime(8, 5, 9)));
    QCOMPARE(edit.text(), u"2013-01-17 08:05:09"_s);
    edit.SetAsDateTime(QVariant());
    QCOMPARE(edit.text(), QString());
}

void tst_LwEdit::asVariant_data()
{
    QTest::addColumn<TlwEdit::TEditType>("editType");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("value");

    // The variant's type follows the edit type: double for etNumber, int for etInteger, and the
    // raw string for etFree, which keeps its leading zeros.
    QTest::newRow("number") << TlwEdit::etNumber << u"2.5"_s << QVariant(2.5);
    QTest::newRow("integer") << TlwEdit::etInteger << u"12"_s << QVariant(12);
    QTest::newRow("free") << TlwEdit::etFree << u"0012"_s << QVariant(u"0012"_s);
    QTest::newRow("empty number is null") << TlwEdit::etNumber << QString() << QVariant();
    QTest::newRow("empty free is null") << TlwEdit::etFree << QString() << QVariant();
}

void tst_LwEdit::asVariant()
{
    QFETCH(TlwEdit::TEditType, editType);
    QFETCH(QString, text);
    QFETCH(QVariant, value);

    TlwEdit edit;
    edit.SetEditType(editType);
    edit.setText(text);
    const QVariant read = edit.AsVariant();
    QCOMPARE(read, value);
    // QVariant comparison can match an int with an equal double, so the type id is checked on its
    // own whenever a value is expected.
    if (value.isValid())
        QCOMPARE(read.typeId(), value.typeId());

    // Written back according to the type, null empties.
    edit.SetAsVariant(QVariant());
    QCOMPARE(edit.text(), QString());
    // Writing the value back and reading it again must give the same variant.
    edit.SetAsVariant(value);
    QCOMPARE(edit.AsVariant(), value);
}

void tst_LwEdit::focusColours_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QColor>("focused");

    // The focused background is cyan for an editable edit and yellow for a read-only one.
    QTest::newRow("editable: cyan") << false << QColor(0, 255, 255);
    QTest::newRow("read-only: yellow") << true << QColor(255, 255, 0);
}

void tst_LwEdit::focusColours()
{
    QFETCH(bool, readOnly);
    QFETCH(QColor, focused);

    // Focus only works in an active window, so both edits sit in a shown window and the focus is
    // moved between them.
    QWidget window;
    auto* edit = new TlwEdit(&window);
    auto* other = new TlwEdit(&window);
    other->move(0, 40);
    edit->setReadOnly(readOnly);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    // QTRY waits because focus changes arrive through events.
    QTRY_VERIFY(other->hasFocus());
    const QColor before = edit->palette().color(QPalette::Base);
    // Makes sure the focused colour differs from the normal one, so the later comparisons show a
    // real change.
    QVERIFY(before != focused);

    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    QCOMPARE(edit->palette().color(QPalette::Base), focused);
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    // Leaving the edit restores the colour it had before it got the focus.
    QCOMPARE(edit->palette().color(QPalette::Base), before);
    // The edit follows its window's palette again once it has left.
    QVERIFY(!edit->testAttribute(Qt::WA_SetPalette));
}

// Return moves the focus from Code to Plain through the line edits, the combo box and the date
// picker.
void tst_LwEdit::enterMovesThroughDialog()
{
    TFormDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.Code->setFocus();
    QTRY_VERIFY(dialog.Code->hasFocus());

    const QList<QWidget*> chain{dialog.Name, dialog.Kind, dialog.Date, dialog.Plain};
    for (QWidget* next : chain) {
        // The key goes to whichever widget holds the focus now, so each step starts where the
        // previous one ended.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), next);
    }
    // The keypad's Enter does the same.
    dialog.Code->setFocus();
    QTest::keyClick(dialog.Code, Qt::Key_Enter, Qt::KeypadModifier);
    QTRY_COMPARE(QApplication::focusWidget(), dialog.Name);
    // Moving the focus must not close the dialog.
    QVERIFY(dialog.isVisible());
}

void tst_LwEdit::shiftEnterMovesBack()
{
    TFormDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.Date->setFocus();
    QTRY_VERIFY(dialog.Date->hasFocus());

    // Shift+Return walks the same order backwards, from Date to Code.
    const QList<QWidget*> chain{dialog.Kind, dialog.Name, dialog.Code};
    for (QWidget* previous : chain) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ShiftModifier);
        QTRY_COMPARE(QApplication::focusWidget(), previous);
    }
}

void tst_LwEdit::enterNeverClosesDialog()
{
    TFormDlg dialog;
    bool browsed = false;
    // The lambda counts Browse clicks by reference; browsed outlives the dialog's signals because
    // both live to the end of this slot.
    connect(dialog.Browse, &QPushButton::clicked, this, [&browsed] { browsed = true; });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    // Enter in the last edit before the buttons, in a plain edit, in a date picker: the dialog stays
    // open and no button is pressed.
    for (QWidget* control : std::initializer_list<QWidget*>{dialog.Name, dialog.Plain, dialog.Date, dialog.Kind}) {
        // Plain is followed directly by Browse, the button the comment in TFormDlg says Qt would
        // make the default.
        control->setFocus();
        QTRY_VERIFY(control->hasFocus());
        QTest::keyClick(control, Qt::Key_Return);
        // Nothing changes to poll for, so a short wait gives a queued close or click the chance to
        // run before the checks.
        QTest::qWait(20);
        QVERIFY(dialog.isVisible());
        // result() stays Rejected, the value a QDialog holds until it is accepted.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
    QVERIFY(!browsed);
}

void tst_LwEdit::enterPressesFocusedButton()
{
    TFormDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // OkBtn1 belongs to TADlgFrm itself; when it has the focus, Return presses it, which accepts
    // the dialog and hides it.
    dialog.OkBtn1()->setFocus();
    QTRY_VERIFY(dialog.OkBtn1()->hasFocus());

    QTest::keyClick(dialog.OkBtn1(), Qt::Key_Return);
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void tst_LwEdit::enterWithoutTabOnEnter()
{
    // An edit that keeps Enter for itself (a search field) reports it and keeps the focus.
    TFormDlg dialog;
    // Set before the dialog is shown, so the first Return already finds Code keeping Enter.
    dialog.Code->SetTabOnEnter(false);
    int searches = 0;
    connect(dialog.Code, &QLineEdit::returnPressed, this, [&searches] { ++searches; });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.Code->setFocus();
    QTRY_VERIFY(dialog.Code->hasFocus());

    QTest::keyClick(dialog.Code, Qt::Key_Return);
    QTest::qWait(20);
    // returnPressed fires exactly once, and the focus stays on Code instead of moving to Name.
    QCOMPARE(searches, 1);
    QCOMPARE(QApplication::focusWidget(), dialog.Code);
    QVERIFY(dialog.isVisible());
}

QTEST_MAIN(tst_LwEdit)
#include "tst_lwedit.moc"

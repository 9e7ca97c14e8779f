/*
 * Tests the login dialog TLoginFrm and the whole login sequence TLoginFrm::Login. QStandardPaths
 * test mode is switched on, and the configuration file is removed before and after each test, so
 * the remembered last login name starts unset; the current operator is reset the same way. Every
 * test opens a fresh schema per engine and adds three operators through openWithOperators. Input
 * comes from typeAndEnter, called directly or from a TModalScript step when the dialog runs
 * modally. Results are read from the dialog's result and visibility, CurrentOperator(), the
 * remembered name and the TRecordingNotifier messages.
 */
#include "ModalScript.h"
#include "app/controls/LwComboBox.h"
#include "app/controls/LwEdit.h"
#include "data/config/Configer.h"
#include "data/Database.h"
#include "project/LoginFrm.h"
#include "project/Operator.h"
#include "project/OperatorSet.h"
#include "support/AsSuperUser.h"
#include "support/RecordingNotifier.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The reminder that login expects only after a login with an empty password.
const QString EmptyPasswordNotice = u"当前操作员尚未设置密码, 请通过 \"文件 - 更改密码\" 设置密码."_s;

QStringList comboItems(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

// The combo's edit text is set rather than an item chosen, so names missing from the list and
// names in other cases can be entered.
void typeAndEnter(TLoginFrm* dialog, const QString& login, const QString& password)
{
    dialog->edtLoginId1()->setEditText(login);
    // Clearing first keeps text from an earlier attempt from staying in front of the new password.
    dialog->edtPassword1()->clear();
    // one key event carrying the whole text, as an input method delivers Chinese
    if (!password.isEmpty())
        QTest::sendKeyEvent(QTest::Click, dialog->edtPassword1(), Qt::Key_unknown, password, Qt::NoModifier);
    // Return in the password field is expected to act like pressing OK.
    QTest::keyClick(dialog->edtPassword1(), Qt::Key_Return);
}

} // namespace

class tst_LoginFrm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        QFile::remove(TConfiger().FilePath());
        CurrentOperator() = TOperator();
    }

    void cleanup()
    {
        QFile::remove(TConfiger().FilePath());
        CurrentOperator() = TOperator();
    }

    void looks_data() { engines(); }
    void looks()
    {
        QFETCH(QString, engine);
        openWithOperators(engine);
        TLoginFrm dialog;
        // TModalScript steps find the dialog by this object name.
        QCOMPARE(dialog.objectName(), u"LoginFrm"_s);
        QCOMPARE(dialog.windowTitle(), u"登陆"_s);
        QCOMPARE(dialog.HelpTopic(), u"Login"_s);
        // Without close or help buttons, the dialog can only be left through OK or Cancel.
        QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        QCOMPARE(dialog.Position(), TaFrm::TPosition::CenterScreen);
        auto* heading = dialog.findChild<QLabel*>(u"lblProduct1"_s);
        QVERIFY(heading);
        QCOMPARE(heading->text(), u"澄岳图书管理系统"_s);
        QVERIFY(heading->font().bold());
        QCOMPARE(dialog.edtPassword1()->echoMode(), QLineEdit::Password);

        // the drop-down offers every operator but never "sa"; with nothing remembered the text is "sa"
        QCOMPARE(comboItems(dialog.edtLoginId1()), (QStringList{u"bob"_s, u"carol"_s, u"张三"_s}));
        QCOMPARE(dialog.edtLoginId1()->currentText(), u"sa"_s);

        // the caret starts in the password
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        // Focus arrives through events after activation, so it is polled with QTRY_COMPARE.
        QTRY_COMPARE(QApplication::focusWidget(), dialog.edtPassword1());
    }

    void lastLoginNameOffered_data() { engines(); }
    void lastLoginNameOffered()
    {
        QFETCH(QString, engine);
        openWithOperators(engine);
        // The remembered name written to the configuration is preselected in the combo.
        QVERIFY(TConfiger::WriteLastLoginId(u"carol"_s));
        TLoginFrm dialog;
        QCOMPARE(dialog.edtLoginId1()->currentText(), u"carol"_s);
    }

    // Enter in the password presses OK; the operator found becomes the current one and is remembered.
    void enterLogsIn_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("loggedIn");
        for (const QString& engine : TTestDatabase::Engines()) {
            const QByteArray name = engine.toUtf8();
            const char* e = name.constData();
            QTest::addRow("%s bob", e) << engine << u"bob"_s << u"pw"_s << u"bob"_s;
            // The name matches in any case, but the stored form bob is the one that becomes
            // current and is remembered.
            QTest::addRow("%s other case", e) << engine << u"BOB"_s << u"pw"_s << u"bob"_s;
            QTest::addRow("%s chinese", e) << engine << u"张三"_s << u"密码"_s << u"张三"_s;
            // On a fresh schema, sa logs in with an empty password.
            QTest::addRow("%s sa empty", e) << engine << u"sa"_s << QString() << u"sa"_s;
        }
    }
    void enterLogsIn()
    {
        QFETCH(QString, engine);
        QFETCH(QString, typed);
        QFETCH(QString, password);
        QFETCH(QString, loggedIn);
        openWithOperators(engine);
        TRecordingNotifier notifier;
        TLoginFrm dialog;
        dialog.show();
        typeAndEnter(&dialog, typed, password);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(CurrentOperator().LoginId, loggedIn);
        QCOMPARE(TConfiger::ReadLastLoginId(), loggedIn);
        // The empty-password reminder comes from Login, not from the dialog, so even the sa row
        // records no message here.
        QVERIFY(notifier.Messages().isEmpty());
    }

    // A wrong name or password says nothing: the password is selected for retyping and the dialog stays.
    void wrongLoginStaysOpen_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("password");
        for (const QString& engine : TTestDatabase::Engines()) {
            const QByteArray name = engine.toUtf8();
            const char* e = name.constData();
            QTest::addRow("%s wrong password", e) << engine << u"bob"_s << u"PW"_s;
            QTest::addRow("%s empty password", e) << engine << u"bob"_s << QString();
            QTest::addRow("%s unknown name", e) << engine << u"eve"_s << u"pw"_s;
            // sa with any text fails, since its password is empty.
            QTest::addRow("%s sa with text", e) << engine << u"sa"_s << u"x"_s;
            QTest::addRow("%s empty name", e) << engine << QString() << u"pw"_s;
        }
    }
    void wrongLoginStaysOpen()
    {
        QFETCH(QString, engine);
        QFETCH(QString, typed);
        QFETCH(QString, password);
        openWithOperators(engine);
        // A name is remembered first so that a failed attempt can be shown to leave it unchanged.
        QVERIFY(TConfiger::WriteLastLoginId(u"carol"_s));
        TRecordingNotifier notifier;
        TLoginFrm dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        typeAndEnter(&dialog, typed, password);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // The typed password stays and is fully selected, so the next typing replaces it.
        QCOMPARE(dialog.edtPassword1()->text(), password);
        QCOMPARE(dialog.edtPassword1()->selectedText(), password);
        QTRY_COMPARE(QApplication::focusWidget(), dialog.edtPassword1());
        QVERIFY(notifier.Messages().isEmpty());
        QVERIFY(CurrentOperator().LoginId.isEmpty());
        QCOMPARE(TConfiger::ReadLastLoginId(), u"carol"_s);
    }

    // Each attempt starts afresh: a name tried before does not lend its password to an unknown one.
    void attemptsDoNotMix_data() { engines(); }
    void attemptsDoNotMix()
    {
        QFETCH(QString, engine);
        openWithOperators(engine);
        TLoginFrm dialog;
        dialog.show();
        typeAndEnter(&dialog, u"bob"_s, u"wrong"_s);
        // pw is bob's password: after bob's failed attempt, eve must not log in with it. The later
        // bob/pw shows the dialog still works.
        typeAndEnter(&dialog, u"eve"_s, u"pw"_s);
        QVERIFY(dialog.isVisible());
        QVERIFY(CurrentOperator().LoginId.isEmpty());
        typeAndEnter(&dialog, u"bob"_s, u"pw"_s);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(CurrentOperator().LoginId, u"bob"_s);
    }

    // The whole login: command line first (only at the first login), then the dialog, then the
    // reminder for an empty password.
    void login_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("first");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("dialogPassword"); // "<cancel>" cancels; empty: the dialog must not show
        QTest::addColumn<QString>("loggedIn");
        QTest::addColumn<bool>("reminded");
        const QString cancel = u"<cancel>"_s;
        for (const QString& engine : TTestDatabase::Engines()) {
            const QByteArray name = engine.toUtf8();
            const char* e = name.constData();
            // Name, password and "-" log in from the command line; the two-element row shows that
            // two arguments are not enough.
            const QStringList bobArgs{u"bob"_s, u"pw"_s, u"-"_s};
            QTest::addRow("%s command line", e) << engine << true << bobArgs << QString() << u"bob"_s << false;
            QTest::addRow("%s command line sa", e)
                << engine << true << QStringList{u"sa"_s, QString(), u"-"_s} << QString() << u"sa"_s << true;
            // On a re-login the arguments are ignored and the dialog appears with carol
            // preselected, so typing cpw logs carol in.
            QTest::addRow("%s re-login ignores it", e) << engine << false << bobArgs << u"cpw"_s << u"carol"_s << false;
            QTest::addRow("%s two arguments", e)
                << engine << true << QStringList{u"bob"_s, u"pw"_s} << u"cpw"_s << u"carol"_s << false;
            // A wrong command-line password falls back to the dialog without a notice.
            QTest::addRow("%s wrong password", e)
                << engine << true << QStringList{u"bob"_s, u"x"_s, u"-"_s} << u"cpw"_s << u"carol"_s << false;
            QTest::addRow("%s dialog cancelled", e) << engine << true << QStringList{} << cancel << QString() << false;
        }
    }
    void login()
    {
        QFETCH(QString, engine);
        QFETCH(bool, first);
        QFETCH(QStringList, arguments);
        QFETCH(QString, dialogPassword);
        QFETCH(QString, loggedIn);
        QFETCH(bool, reminded);
        openWithOperators(engine);
        QVERIFY(TConfiger::WriteLastLoginId(u"carol"_s));
        TRecordingNotifier notifier;

        TModalScript script(10000);
        bool dialogShown = false;
        script.Then(u"LoginFrm"_s, [&](QWidget* window) {
            dialogShown = true;
            auto* dialog = static_cast<TLoginFrm*>(window);
            // An empty dialogPassword marks rows where the dialog must not appear; cancelling
            // there keeps a wrongly shown dialog from blocking, and the dialogShown check then
            // fails.
            if (dialogPassword == u"<cancel>"_s || dialogPassword.isEmpty())
                dialog->CancelBtn1()->click();
            else
                typeAndEnter(dialog, dialog->edtLoginId1()->currentText(), dialogPassword);
        });
        // Login returns true exactly when somebody ends up logged in.
        QCOMPARE(TLoginFrm::Login(first, arguments), !loggedIn.isEmpty());
        QCOMPARE(dialogShown, !dialogPassword.isEmpty());
        QCOMPARE(CurrentOperator().LoginId, loggedIn);

        QStringList texts;
        for (const auto& message : notifier.Messages())
            texts.append(message.Text);
        // Only the command-line sa row ends with the reminder.
        QCOMPARE(texts, reminded ? QStringList{EmptyPasswordNotice} : QStringList{});
    }

    // A cancelled re-login keeps whoever was working.
    void cancelledReloginKeepsOperator_data() { engines(); }
    void cancelledReloginKeepsOperator()
    {
        QFETCH(QString, engine);
        openWithOperators(engine);
        // bob is logged in first, so there is an operator working when the re-login is cancelled.
        QVERIFY(LoginFromCommandLine({u"bob"_s, u"pw"_s, u"-"_s}));
        TModalScript script(10000);
        script.Then(u"LoginFrm"_s, [](QWidget* window) {
            auto* dialog = static_cast<TLoginFrm*>(window);
            // A failed attempt followed by Cancel: the failure must not clear the current operator
            // either.
            typeAndEnter(dialog, u"carol"_s, u"wrong"_s);
            dialog->CancelBtn1()->click();
        });
        QVERIFY(!TLoginFrm::Login(false, {}));
        QVERIFY(script.Finished());
        QCOMPARE(CurrentOperator().LoginId, u"bob"_s);
        // bob was added with ",10002,", so this right shows the current record is still bob's own.
        QVERIFY(CurrentOperator().HasRight(10002));
        // Nothing was remembered: init removed the file, and neither the command-line login nor
        // the cancelled dialog wrote the name.
        QCOMPARE(TConfiger::ReadLastLoginId(), QString());
    }

private:
    // Shared _data function for tests whose only column is the engine.
    static void engines()
    {
        QTest::addColumn<QString>("engine");
        TTestDatabase::AddEngineRows();
    }

    static void openWithOperators(const QString& engine)
    {
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        // Operators are added while the super-user guard is held for this scope.
        TAsSuperUser administrator;
        TOperatorSet set;
        // Only bob gets a rights string; 张三 also covers a non-ASCII name and a password typed in
        // one key event.
        QVERIFY(set.AddOperator(u"bob"_s, u"pw"_s, u",10002,"_s, QString(), QString(), QString()));
        QVERIFY(set.AddOperator(u"carol"_s, u"cpw"_s, QString(), QString(), QString(), QString()));
        QVERIFY(set.AddOperator(u"张三"_s, u"密码"_s, QString(), QString(), QString(), QString()));
    }
};

QTEST_MAIN(tst_LoginFrm)
#include "tst_loginfrm.moc"

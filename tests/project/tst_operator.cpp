/*
 * Checks the operator record: the comma-wrapped rights text and its lookup, refusal of a missing
 * right through the notifier, loading a row by login name, password hashing, storing and checking,
 * the upgrade of plain-text rows, and command-line login. Cases that touch the table fetch an
 * engine and open a database first. CurrentOperator() is shared by all cases: init makes it the
 * super user and cleanup clears it, so one case's login cannot reach the next.
 */
#include "data/Database.h"
#include "data/DbError.h"
#include "project/Operator.h"
#include "project/PasswordHash.h"
#include "support/RecordingNotifier.h"
#include "support/TestDatabase.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The Password column as the table holds it.
QString storedPassword(const QString& login)
{
    // Reads the column directly, not through TOperator, to see what was really written; a missing
    // row gives a marker, not the empty text an empty password gives.
    QSqlQuery query =
        Database().Select(u"select Password from operator where LoginId=:LoginId"_s, {MakeParam(u"LoginId"_s, login)});
    return query.next() ? query.value(0).toString() : u"<no row>"_s;
}

// Writes the password as given, unhashed, so a case can plant a row from before hashing or a ready
// hash; going straight to the table, only the schema's key can refuse a doubled name.
void addOperator(const QString& login, const QString& password, const QString& rights = QString())
{
    Database().Execute(
        u"insert into operator(LoginId,Password,Name,Contact,Note,Rights)"
        u"values(:LoginId,:Password,'','','',:Rights)"_s,
        {MakeParam(u"LoginId"_s, login), MakeParam(u"Password"_s, password), MakeParam(u"Rights"_s, rights)});
}

// In memory only, with no row, which suffices for the cases that vary just the login and the
// rights text.
TOperator someone(const QString& login, const QString& rights)
{
    TOperator op;
    op.LoginId = login;
    op.Rights = rights;
    return op;
}

} // namespace

class tst_Operator : public QObject
{
    Q_OBJECT

private slots:
    // operators are managed by the super user unless a case logs in someone else
    void init()
    {
        CurrentOperator() = TOperator();
        CurrentOperator().LoginId = TOperator::SuperUser;
    }
    void cleanup() { CurrentOperator() = TOperator(); }

    // The commas around each number make the test exact: no right is found inside another.
    void hasRight_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("held");
        // With each right written as ",N,", a lookup of 100 means ",100,", which ",1001," lacks
        // though a bare "100" would match; likewise 10010 against 1001, and 10000 or 1000 inside
        // 100001.
        QTest::newRow("1001 held") << u"bob"_s << u",1001,"_s << 1001 << true;
        QTest::newRow("1001 is not 100") << u"bob"_s << u",1001,"_s << 100 << false;
        QTest::newRow("1001 is not 10010") << u"bob"_s << u",1001,"_s << 10010 << false;
        QTest::newRow("100001 is not 10000") << u"bob"_s << u",100001,"_s << 10000 << false;
        QTest::newRow("100001 is not 1000") << u"bob"_s << u",100001,"_s << 1000 << false;
        // Neighbouring rights each keep both commas, hence the doubled comma; the second must
        // still be found.
        QTest::newRow("second of two") << u"bob"_s << u",10000,,10002,"_s << 10002 << true;
        QTest::newRow("empty rights") << u"bob"_s << QString() << 100 << false;
        // The super user holds every right with an empty rights text, but only under the exact
        // lower-case login; "SA" and "Sa" are judged on their own rights text.
        QTest::newRow("sa holds all") << u"sa"_s << QString() << 1001 << true;
        QTest::newRow("SA is not sa") << u"SA"_s << QString() << 100 << false;
        QTest::newRow("Sa only own rights") << u"Sa"_s << u",10002,"_s << 10004 << false;
        QTest::newRow("nobody") << QString() << QString() << 100 << false;
    }
    void hasRight()
    {
        QFETCH(QString, login);
        QFETCH(QString, rights);
        QFETCH(int, number);
        QFETCH(bool, held);
        QCOMPARE(someone(login, rights).HasRight(number), held);
    }

    void rightsText_data()
    {
        QTest::addColumn<QList<int>>("rights");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QList<int>{} << QString();
        // Each number becomes ",N,", in the given order rather than sorted; an empty list gives a
        // null string.
        QTest::newRow("one") << QList<int>{100} << u",100,"_s;
        QTest::newRow("two") << QList<int>{10000, 10002} << u",10000,,10002,"_s;
        QTest::newRow("order kept") << QList<int>{10008, 10006, 10005} << u",10008,,10006,,10005,"_s;
    }
    void rightsText()
    {
        QFETCH(QList<int>, rights);
        QFETCH(QString, text);
        QCOMPARE(TOperator::RightsText(rights), text);
        // Round trip: each number RightsText writes must be found again by HasRight.
        for (int number : rights)
            QVERIFY(someone(u"bob"_s, text).HasRight(number));
    }

    void requireRightRefuses()
    {
        TRecordingNotifier notifier;
        const TOperator bob = someone(u"bob"_s, u",10002,"_s);

        QVERIFY(bob.RequireRight(10002));
        QVERIFY(notifier.Messages().isEmpty());

        // With false as the second argument, a refusal shows one info message ending in the
        // bracketed right number and returns false instead of throwing.
        QVERIFY(!bob.RequireRight(10004, false));
        QCOMPARE(notifier.Messages().size(), 1);
        QCOMPARE(notifier.Messages().at(0).Kind, u"info"_s);
        QCOMPARE(notifier.LastText(), u"对不起,您没有该功能的操作权限,请与管理员联系(10004)."_s);

        notifier.Clear();
        // The one-argument form shows the same kind of message and then throws EAbort.
        QVERIFY_THROWS_EXCEPTION(EAbort, bob.RequireRight(1001));
        QCOMPARE(notifier.Messages().size(), 1);
        QCOMPARE(notifier.LastText(), u"对不起,您没有该功能的操作权限,请与管理员联系(1001)."_s);
    }

    void loadByLoginId_data() { engines(); }
    void loadByLoginId()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        Database().Execute(u"insert into operator(LoginId,Password,Name,Contact,Note,Rights,Menus)"
                           u"values('bob','pw','鲍勃','电话 1','夜班',',10002,','x=1,1')"_s);

        TOperator op;
        QVERIFY(op.LoadByLoginId(u"bob"_s));
        QCOMPARE(op.LoginId, u"bob"_s);
        QCOMPARE(op.Password, u"pw"_s);
        QCOMPARE(op.Name, u"鲍勃"_s);
        QCOMPARE(op.Contact, u"电话 1"_s);
        QCOMPARE(op.Note, u"夜班"_s);
        QCOMPARE(op.Rights, u",10002,"_s);

        // an unknown name leaves the object as it was
        QVERIFY(!op.LoadByLoginId(u"alice"_s));
        // The failed lookup kept bob's values, so callers must test the return value, not the
        // fields.
        QCOMPARE(op.LoginId, u"bob"_s);
        QCOMPARE(op.Rights, u",10002,"_s);

        // the table finds names without regard to case; the name loaded is the stored one, so "SA"
        // typed at login is the real super user, who had to know his password
        TOperator sa;
        QVERIFY(sa.LoadByLoginId(u"SA"_s));
        QCOMPARE(sa.LoginId, u"sa"_s);
        QCOMPARE(sa.Name, u"系统管理员"_s);
        QVERIFY(sa.Password.isEmpty());
    }

    // The key forbids a second row differing only in case, so a name can never be doubled in a
    // database the program made.
    void schemaRefusesDoubledName_data() { engines(); }
    void schemaRefusesDoubledName()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        addOperator(u"bob"_s, u""_s);
        // Must throw EDatabaseError from the schema's key, since addOperator bypasses TOperator.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, addOperator(u"BOB"_s, u""_s));
    }

    // A table made by hand without the key may hold a name twice: that name identifies nobody.
    void doubledNameLoadsNobody_data() { engines(); }
    void doubledNameLoadsNobody()
    {
        QFETCH(QString, engine);
        // OpenEmpty gives no schema, so the table made here has no key on LoginId and takes the
        // doubled row.
        QVERIFY(TTestDatabase::OpenEmpty(engine));
        Database().Execute(u"create table operator (LoginId varchar(50), Password varchar(200), Name varchar(50), "
                           u"Contact varchar(50), Note varchar(50), Rights varchar(200), Menus varchar(200))"_s);
        addOperator(u"twin"_s, u"a"_s, u",100,"_s);
        addOperator(u"twin"_s, u"b"_s, u",10002,"_s);
        addOperator(u"single"_s, u"c"_s);

        TOperator op;
        QVERIFY(op.LoadByLoginId(u"single"_s));
        // Two rows for one name make the load fail, and the values loaded for "single" stay.
        QVERIFY(!op.LoadByLoginId(u"twin"_s));
        QCOMPARE(op.LoginId, u"single"_s);
        QCOMPARE(op.Password, u"c"_s);

        // Clearing first lets the empty LoginId prove nobody was logged in; the password matches
        // the first twin row, yet the login still fails.
        CurrentOperator() = TOperator();
        QVERIFY(!LoginFromCommandLine({u"twin"_s, u"a"_s, u"x"_s}));
        QVERIFY(CurrentOperator().LoginId.isEmpty());
    }

    void passwordHash()
    {
        // Same text, different hashes, both verifying: stored hashes can only be compared through
        // Verify, never as strings.
        const QString first = TPasswordHash::Hash(u"密码 secret"_s);
        const QString second = TPasswordHash::Hash(u"密码 secret"_s);
        QVERIFY(first.startsWith(u"$argon2id$"_s));
        QVERIFY(TPasswordHash::IsHash(first));
        QVERIFY2(first != second, "every hash has its own salt");
        QVERIFY(TPasswordHash::Verify(first, u"密码 secret"_s));
        QVERIFY(TPasswordHash::Verify(second, u"密码 secret"_s));
        // Verify is case sensitive, rejects empty input, and returns false on a malformed value
        // that merely carries the prefix.
        QVERIFY(!TPasswordHash::Verify(first, u"密码 Secret"_s));
        QVERIFY(!TPasswordHash::Verify(first, QString()));
        QVERIFY(!TPasswordHash::NeedsRehash(first));
        QVERIFY(!TPasswordHash::IsHash(u"secret"_s));
        QVERIFY(!TPasswordHash::Verify(u"$argon2id$broken"_s, u"secret"_s));
    }

    void storePassword_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("password");
        for (const QString& engine : TTestDatabase::Engines()) {
            // ASCII, non-ASCII with a space, and the empty password, which is stored differently.
            QTest::addRow("%s text", qPrintable(engine)) << engine << u"s3cret"_s;
            QTest::addRow("%s chinese", qPrintable(engine)) << engine << u"借书 证"_s;
            QTest::addRow("%s empty", qPrintable(engine)) << engine << QString();
        }
    }
    void storePassword()
    {
        QFETCH(QString, engine);
        QFETCH(QString, password);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        addOperator(u"bob"_s, u"old"_s);
        TOperator bob;
        QVERIFY(bob.LoadByLoginId(u"bob"_s));

        bob.StorePassword(password);
        const QString stored = storedPassword(u"bob"_s);
        QCOMPARE(bob.Password, stored);
        // An empty password is stored as empty text, not hashed, so HasEmptyPassword holds; any
        // other becomes a hash that does not contain the password, and the object holds the same
        // value as the table.
        if (password.isEmpty()) {
            QVERIFY(stored.isEmpty());
            QVERIFY(bob.HasEmptyPassword());
        } else {
            QVERIFY(TPasswordHash::IsHash(stored));
            QVERIFY(!stored.contains(password));
        }

        TOperator again;
        QVERIFY(again.LoadByLoginId(u"bob"_s));
        // A fresh load accepts the new password only; checking an already hashed password leaves
        // the row unchanged, as the last comparison shows.
        QVERIFY(again.CheckPassword(password));
        QVERIFY(!again.CheckPassword(u"old"_s));
        QVERIFY(!again.CheckPassword(password + u"x"_s));
        QCOMPARE(storedPassword(u"bob"_s), stored);
    }

    // Rows from before hashing hold the password as typed: the first matching login hashes it.
    void plainPasswordUpgrade_data() { engines(); }
    void plainPasswordUpgrade()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        addOperator(u"bob"_s, u"Secret"_s);
        TOperator bob;
        QVERIFY(bob.LoadByLoginId(u"bob"_s));

        // Failed checks, a case difference and empty input included, leave the plain text in
        // place.
        QVERIFY(!bob.CheckPassword(u"secret"_s));
        QVERIFY(!bob.CheckPassword(QString()));
        QCOMPARE(storedPassword(u"bob"_s), u"Secret"_s);

        // The matching check rewrites the row with a hash, which the object now holds too.
        QVERIFY(bob.CheckPassword(u"Secret"_s));
        const QString stored = storedPassword(u"bob"_s);
        QVERIFY(TPasswordHash::IsHash(stored));
        QCOMPARE(bob.Password, stored);

        TOperator again;
        QVERIFY(again.LoadByLoginId(u"bob"_s));
        QVERIFY(again.CheckPassword(u"Secret"_s));
        QVERIFY(!again.CheckPassword(u"secret"_s));
        QCOMPARE(storedPassword(u"bob"_s), stored);
    }

    // The fixed "sa" row of a new database has no password: only the empty text opens it.
    void emptyPassword_data() { engines(); }
    void emptyPassword()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        TOperator sa;
        QVERIFY(sa.LoadByLoginId(u"sa"_s));
        QVERIFY(sa.HasEmptyPassword());
        // Only the empty text opens an empty password: a space or the login name does not.
        QVERIFY(!sa.CheckPassword(u" "_s));
        QVERIFY(!sa.CheckPassword(u"sa"_s));
        QVERIFY(sa.CheckPassword(QString()));
        QVERIFY(storedPassword(u"sa"_s).isEmpty());

        // nobody loaded: not even the empty text passes
        TOperator nobody;
        QVERIFY(!nobody.CheckPassword(QString()));
        QVERIFY(!nobody.HasEmptyPassword());
    }

    void storePasswordForVanishedOperator_data() { engines(); }
    void storePasswordForVanishedOperator()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        addOperator(u"bob"_s, u"old"_s);
        TOperator bob;
        QVERIFY(bob.LoadByLoginId(u"bob"_s));
        // The row vanishes behind the object's back: StorePassword must throw and keep the old
        // password in memory rather than claim one the table lacks.
        Database().Execute(u"delete from operator where LoginId='bob'"_s);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, bob.StorePassword(u"new"_s));
        QCOMPARE(bob.Password, u"old"_s);
    }

    void commandLineLogin_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("loggedIn");
        for (const QString& engine : TTestDatabase::Engines()) {
            // Held in a named variable so the pointer e stays valid for each addRow below.
            const QByteArray name = engine.toUtf8();
            const char* e = name.constData();
            // Only exactly three arguments log in, the third ignored even when empty; two or four
            // arguments, a password differing in case, or an unknown name leave the prior
            // operator.
            QTest::addRow("%s three", e) << engine << QStringList{u"bob"_s, u"pw"_s, u"x"_s} << u"bob"_s;
            QTest::addRow("%s third ignored", e) << engine << QStringList{u"bob"_s, u"pw"_s, QString()} << u"bob"_s;
            QTest::addRow("%s empty password", e) << engine << QStringList{u"sa"_s, QString(), u"x"_s} << u"sa"_s;
            QTest::addRow("%s two", e) << engine << QStringList{u"bob"_s, u"pw"_s} << QString();
            QTest::addRow("%s four", e) << engine << QStringList{u"bob"_s, u"pw"_s, u"x"_s, u"y"_s} << QString();
            QTest::addRow("%s wrong password", e) << engine << QStringList{u"bob"_s, u"PW"_s, u"x"_s} << QString();
            QTest::addRow("%s unknown", e) << engine << QStringList{u"eve"_s, QString(), u"x"_s} << QString();
            QTest::addRow("%s none", e) << engine << QStringList{} << QString();
        }
    }
    void commandLineLogin()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, arguments);
        QFETCH(QString, loggedIn);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        // bob's row holds a real hash, so the login must verify rather than compare text.
        addOperator(u"bob"_s, TPasswordHash::Hash(u"pw"_s), u",10002,"_s);

        // whoever was logged in before stays when the command line does not log in
        CurrentOperator() = someone(u"before"_s, u",100,"_s);
        // With a hashed password, the prior operator still reports no empty password after a
        // refused login; only a login as sa flips it.
        CurrentOperator().Password = TPasswordHash::Hash(u"before"_s);
        QCOMPARE(LoginFromCommandLine(arguments), !loggedIn.isEmpty());
        QCOMPARE(CurrentOperator().LoginId, loggedIn.isEmpty() ? u"before"_s : loggedIn);
        if (loggedIn == u"bob"_s) {
            QVERIFY(CurrentOperator().HasRight(10002));
            QVERIFY(!CurrentOperator().HasRight(100));
        }
        QCOMPARE(CurrentOperator().HasEmptyPassword(), loggedIn == u"sa"_s);
        CurrentOperator() = TOperator();
    }

private:
    static void engines()
    {
        QTest::addColumn<QString>("engine");
        TTestDatabase::AddEngineRows();
    }
};

QTEST_GUILESS_MAIN(tst_Operator)
#include "tst_operator.moc"

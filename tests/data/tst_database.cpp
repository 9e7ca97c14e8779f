/*
 * Tests TDatabase on each engine TTestDatabase offers: a SQLite file and a PostgreSQL server. They
 * cover the dialect helpers, reading connection strings and passing quoted values, connect
 * failures and private file modes, and reuse of prepared statements. Parameter binding, error
 * messages, refused text, nested transactions with the TTransaction guard, NextId allocation and
 * automatic reconnects are tested too. Most tests take one row per engine through AddEngineRows
 * and start with OpenEmpty, which gives an empty database reached through Database(). makeTable
 * then builds the shared table t with each engine's column types.
 */
#include "data/config/Configer.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/Transaction.h"
#include "support/RecordingNotifier.h"
#include "support/TestDatabase.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Every group and other bit; a private file or folder must have none of them.
constexpr QFileDevice::Permissions GroupOrOther = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                  | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                  | QFileDevice::WriteOther | QFileDevice::ExeOther;
constexpr QFileDevice::Permissions OwnerBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// The owner's and everybody else's bits of a file's mode, as "rw-" and "---", so a failure shows the mode.
QString modeOf(const QString& path)
{
    // Only the nine rwx bits are kept, then spelled out in order; owner read and write alone give
    // "rw-------".
    const QFileDevice::Permissions p = QFileInfo(path).permissions() & (OwnerBits | GroupOrOther);
    QString mode;
    const QFileDevice::Permission bits[] = {QFileDevice::ReadOwner, QFileDevice::WriteOwner, QFileDevice::ExeOwner,
                                            QFileDevice::ReadGroup, QFileDevice::WriteGroup, QFileDevice::ExeGroup,
                                            QFileDevice::ReadOther, QFileDevice::WriteOther, QFileDevice::ExeOther};
    // Nine letters plus the terminator; letters[i] is shown when bits[i] is set.
    const char16_t letters[] = u"rwxrwxrwx";
    for (int i = 0; i < 9; ++i)
        mode += p.testFlag(bits[i]) ? QChar(letters[i]) : u'-';
    return mode;
}

} // namespace

class TestDatabase : public QObject
{
    Q_OBJECT

private:
    // Returns the first column of the first row, or -1 when there is no row, so a failed select
    // cannot pass as a count of 0.
    static int count(const QString& sql, const TDBParameters& params = {})
    {
        QSqlQuery q = Database().Select(sql, params);
        return q.next() ? q.value(0).toInt() : -1;
    }
    // One table text for both engines: PostgreSQL gets bytea and timestamp(0), which keeps no
    // fractional seconds, and other engines get blob and datetime.
    static void makeTable()
    {
        Database().Execute(u"create table t (Id integer primary key, Name varchar(50), At timestamp, Amount float, "
                           u"Data blob)"_s
                               .replace(u"blob"_s, Database().Engine() == TEngine::PostgreSQL ? u"bytea"_s : u"blob"_s)
                               .replace(u"timestamp"_s, Database().Engine() == TEngine::PostgreSQL
                                                            ? u"timestamp(0)"_s
                                                            : u"datetime"_s));
    }

private slots:
    // PostgreSQL's expected literal is a bare date, other engines' a date with midnight; only the
    // PostgreSQL row counts as a server.
    void dialect_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("literal");
        QTest::addColumn<bool>("server");
        for (const QString& engine : TTestDatabase::Engines()) {
            const bool pg = engine == TTestDatabase::PostgreSQL;
            QTest::newRow(qPrintable(engine))
                << engine << (pg ? u"'2013-01-17'"_s : u"'2013-01-17 00:00:00'"_s) << pg;
        }
    }
    void dialect()
    {
        QFETCH(QString, engine);
        QFETCH(QString, literal);
        QFETCH(bool, server);
        QVERIFY(TTestDatabase::OpenEmpty(engine));
        TDatabase& db = Database();
        QCOMPARE(db.DateLiteral(QDate(2013, 1, 17)), literal);
        // A date-time gives the same literal as its date: the 15:30 is dropped.
        QCOMPARE(db.DateLiteral(QDateTime(QDate(2013, 1, 17), QTime(15, 30))), literal);
        QCOMPARE(db.IsSqlServer(), server);

        // the server's clock, read back through its own function
        QSqlQuery now = db.Select(u"select "_s + db.NowFunction());
        QVERIFY(now.next());
        // Takes the first 19 characters and turns a "T" into a blank, so ISO and space-separated
        // times both parse.
        const QDateTime serverNow = QDateTime::fromString(now.value(0).toString().left(19).replace(u'T', u' '),
                                                          u"yyyy-MM-dd hh:mm:ss"_s);
        // Allows two minutes of difference between the server's clock and the local one.
        QVERIFY2(qAbs(serverNow.secsTo(QDateTime::currentDateTime())) < 120, qPrintable(now.value(0).toString()));

        // whole and fractional day counts between stored dates and literals
        makeTable();
        // The stored value is 2013-01-20 at noon, so DaysBetween it and the 17th must give 3.5:
        // three days and twelve hours.
        db.ExecSQL(u"insert into t(Id, At) values(:Id, :At)"_s,
                   {MakeParam(u"Id"_s, 1), MakeParam(u"At"_s, QDateTime(QDate(2013, 1, 20), QTime(12, 0)))});
        QSqlQuery days = db.Select(u"select "_s + db.DaysBetween(u"At"_s, db.DateLiteral(QDate(2013, 1, 17))) +
                                   u" from t"_s);
        QVERIFY(days.next());
        QCOMPARE(days.value(0).toDouble(), 3.5);
        // A date literal stands for midnight: noon on the 20th is at or after the 20th, before the
        // 21st, and not before the 20th.
        QCOMPARE(count(u"select count(*) from t where At>="_s + db.DateLiteral(QDate(2013, 1, 20))), 1);
        QCOMPARE(count(u"select count(*) from t where At<"_s + db.DateLiteral(QDate(2013, 1, 21))), 1);
        QCOMPARE(count(u"select count(*) from t where At<"_s + db.DateLiteral(QDate(2013, 1, 20))), 0);
        // A count returns one row anyway; this checks that LimitClause adds valid syntax for the
        // engine.
        QCOMPARE(count(u"select count(*) from t"_s + db.LimitClause(1)), 1);
    }

    void providerAndValues_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("server");
        // IsSqlServer is false only for the exact "QSQLITE". A lowercase name or no provider at
        // all counts as a server, and ProviderName keeps the case as written.
        QTest::newRow("file") << u"Provider=QSQLITE;Data Source=/nowhere/q.db"_s << u"QSQLITE"_s << u"/nowhere/q.db"_s
                              << false;
        QTest::newRow("other case counts as server")
            << u"Provider=qsqlite;Data Source=/nowhere/q.db"_s << u"qsqlite"_s << u"/nowhere/q.db"_s << true;
        QTest::newRow("server") << u"Provider=QPSQL;Data Source=db.example;Port=1;Initial Catalog=lib"_s
                                << u"QPSQL"_s << u"db.example"_s << true;
        QTest::newRow("no provider") << u"Data Source=x;"_s << QString() << u"x"_s << true;
    }
    void providerAndValues()
    {
        QFETCH(QString, connection);
        QFETCH(QString, provider);
        QFETCH(QString, source);
        QFETCH(bool, server);
        TDatabase db;
        QString error;
        // Every row fails to connect, yet the provider, source and kind stay readable afterwards,
        // and the error text is filled in.
        QVERIFY(!db.TryConnect(connection, &error)); // none of them can be reached
        QVERIFY(!error.isEmpty());
        QCOMPARE(db.ProviderName(), provider);
        QCOMPARE(db.DataSourceName(), source);
        QCOMPARE(db.IsSqlServer(), server);
        QCOMPARE(db.Connected(), false);
    }

    // Connection strings are read key by key: a key is never found inside another key or inside a value,
    // quoted values come back exactly, and strings stored without quotes read as they always have.
    void connectionValues_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // A quoted value holding a semicolon and text that looks like a key, followed by a real
        // Port key.
        const QString hidden = u"Provider=X;Password=\"x;Schema=other\";Port=1"_s;
        QTest::newRow("plain") << u"Provider=X;Data Source=/srv/a b.db;Port=5433"_s << u"Data Source"_s
                               << u"/srv/a b.db"_s;
        QTest::newRow("the last value runs to the end") << u"Provider=X;Port=5433"_s << u"Port"_s << u"5433"_s;
        // When a key repeats, the first value is taken.
        QTest::newRow("first occurrence wins") << u"Provider=X;Port=1;Port=2"_s << u"Port"_s << u"1"_s;
        // "Source" does not match the tail of "Data Source", so the result is null.
        QTest::newRow("key is the tail of another key")
            << u"Provider=X;Data Source=/srv/a.db"_s << u"Source"_s << QString();
        QTest::newRow("key text inside a value")
            << u"Provider=X;Password=Port=1;Port=5433"_s << u"Port"_s << u"5433"_s;
        QTest::newRow("keys ignore letter case and blanks") << u"Provider=X; port = 7 "_s << u"Port"_s << u"7"_s;
        QTest::newRow("quoted semicolon") << hidden << u"Password"_s << u"x;Schema=other"_s;
        QTest::newRow("quoted value adds no key") << hidden << u"Schema"_s << QString();
        QTest::newRow("after a quoted value") << hidden << u"Port"_s << u"1"_s;
        QTest::newRow("quoted blanks kept") << u"Provider=X;Password=\" a b \""_s << u"Password"_s << u" a b "_s;
        QTest::newRow("doubled quote") << u"Provider=X;Password=\"say \"\"hi\"\"\";Port=1"_s << u"Password"_s
                                       << u"say \"hi\""_s;
        // The blank after the closing quote lies outside the value and is dropped.
        QTest::newRow("single quotes") << u"Provider=X;Password='a;b' ;Port=1"_s << u"Password"_s << u"a;b"_s;
        QTest::newRow("stored quote inside a value") << u"Provider=X;Password=a\"b;Port=1"_s << u"Password"_s
                                                     << u"a\"b"_s;
        // An unclosed quote is not a quote: the value is read as stored, up to the next semicolon.
        QTest::newRow("stored unclosed quote") << u"Provider=X;Password=\"ab;Port=1"_s << u"Password"_s
                                               << u"\"ab"_s;
        QTest::newRow("stored equals sign") << u"Provider=X;Password=a=b;Port=1"_s << u"Password"_s << u"a=b"_s;
    }
    void connectionValues()
    {
        QFETCH(QString, connection);
        QFETCH(QString, key);
        QFETCH(QString, value);
        TDatabase db;
        QVERIFY(!db.TryConnect(connection)); // an unknown provider: nothing is reached
        QCOMPARE(db.ConnectionValue(key), value);
        // A missing key must give a null string, not just an empty one, so callers can tell a
        // missing key from an empty value.
        QCOMPARE(db.ConnectionValue(key).isNull(), value.isNull());
    }

    // Values that need quoting reach the engine exactly: a database file whose path holds ";" and blanks is
    // made where it was named, and a server password holding ";Schema=" is a password and nothing else.
    void connectsWithQuotedValues_data() { QTest::addColumn<QString>("engine"); TTestDatabase::AddEngineRows(); }
    void connectsWithQuotedValues()
    {
        QFETCH(QString, engine);
        QString error;
        if (engine == TTestDatabase::SQLite) {
            QTemporaryDir dir;
            // The name holds ";", a fake Provider key, a "/" that makes a subfolder, Chinese text
            // and blanks, one of them at the end. With true as the third argument, the file is
            // expected to be created.
            const QString file = dir.filePath(u"a;Provider=x/ 书 库.db "_s);
            TDatabase db;
            QVERIFY2(db.TryConnect(TConfiger::FileConnectionString(file), &error, true), qPrintable(error));
            db.Execute(u"create table x(a integer)"_s);
            QCOMPARE(db.ProviderName(), TDatabase::FileProvider);
            QCOMPARE(db.DataSourceName(), file);
            QVERIFY(QFileInfo(file).isFile());
            // The only entry is the folder named before the "/": the database was made inside it
            // and not at a cut-short path.
            QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                     QStringList{u"a;Provider=x"_s});
            return;
        }
        // The server's own settings, rebuilt the way the configuration builds them, still connect.
        QVERIFY(TTestDatabase::OpenEmpty(engine));
        // The test server's own settings, read back one by one through ConnectionValue.
        const QString host = Database().ConnectionValue(u"Data Source"_s);
        const QString port = Database().ConnectionValue(u"Port"_s);
        const QString catalog = Database().ConnectionValue(u"Initial Catalog"_s);
        const QString user = Database().ConnectionValue(u"User ID"_s);
        const QString password = Database().ConnectionValue(u"Password"_s);
        TDatabase rebuilt;
        QVERIFY2(rebuilt.TryConnect(TConfiger::ServerConnectionString(host, port, catalog, user, password), &error),
                 qPrintable(error));

        // Blanks at both ends, a semicolon and a Schema key, all inside the password.
        const QString tricky = u" x;Schema=other "_s;
        TDatabase db;
        const bool connected = db.TryConnect(TConfiger::ServerConnectionString(host, port, catalog, user, tricky));
        // The driver gets the whole text as the password and the host unchanged, and the parsed
        // string holds no Schema key.
        QCOMPARE(db.Connection().password(), tricky);
        QCOMPARE(db.Connection().hostName(), host);
        QCOMPARE(db.ConnectionValue(u"Schema"_s), QString());
        // A server that does not ask for the password lets it in: the search path is still the usual one.
        if (connected) {
            QSqlQuery path = db.Select(u"show search_path"_s);
            QVERIFY(path.next());
            QVERIFY2(!path.value(0).toString().contains(u"other"_s), qPrintable(path.value(0).toString()));
        }
    }

    void connectFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing file") << u"missing"_s;
        QTest::newRow("not a database") << u"garbage"_s;
        QTest::newRow("a folder") << u"folder"_s;
        QTest::newRow("server down") << u"server"_s;
        QTest::newRow("unknown provider") << u"provider"_s;
    }
    void connectFailures()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString connection;
        if (kind == u"missing"_s) {
            connection = u"Provider=QSQLITE;Data Source=%1"_s.arg(dir.filePath(u"none.db"_s));
        } else if (kind == u"garbage"_s) {
            QFile file(dir.filePath(u"text.db"_s));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 4096 bytes of "x" with no SQLite header, so the file cannot be opened as a database.
            file.write(QByteArray(4096, 'x'));
            file.close();
            connection = u"Provider=QSQLITE;Data Source=%1"_s.arg(file.fileName());
        } else if (kind == u"folder"_s) {
            connection = u"Provider=QSQLITE;Data Source=%1"_s.arg(dir.path());
        } else if (kind == u"server"_s) {
            // Port 1 on the loopback refuses connections at once.
            connection = u"Provider=QPSQL;Data Source=127.0.0.1;Port=1;Initial Catalog=x;User ID=u;Password=p"_s;
        } else {
            // A provider with no Qt driver behind it.
            connection = u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb"_s;
        }
        TRecordingNotifier notifier;
        TDatabase db;
        // Connect reports through the notifier: exactly one message, made of the fixed prefix
        // followed by the driver's own text.
        QVERIFY(!db.Connect(connection));
        QVERIFY(!db.Connected());
        QCOMPARE(notifier.Messages().size(), 1);
        const QString text = notifier.LastText();
        QVERIFY2(text.startsWith(u"连接时失败,提示如下:\r\n"_s), qPrintable(text));
        QVERIFY2(text.size() > u"连接时失败,提示如下:\r\n"_s.size(), "the driver's message follows");
        // a missing file is not created by a plain connect
        if (kind == u"missing"_s)
            QVERIFY(!QFile::exists(dir.filePath(u"none.db"_s)));
    }

    void readOnlyFolder()
    {
        // The superuser ignores permission bits, so the read-only folder would not stop the
        // connect.
        if (::geteuid() == 0)
            QSKIP("file permissions do not bind the superuser");
        QTemporaryDir dir;
        const QString file = dir.filePath(u"ro.db"_s);
        {
            // The inner scope closes the first connection before the folder loses its write right.
            TDatabase db;
            QVERIFY(db.TryConnect(u"Provider=QSQLITE;Data Source=%1"_s.arg(file), nullptr, true));
            db.Execute(u"create table x(a integer)"_s);
        }
        // The folder can be listed and entered but not written; the test expects the connect to
        // fail with a message.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        TDatabase db;
        QString error;
        QVERIFY(!db.TryConnect(u"Provider=QSQLITE;Data Source=%1"_s.arg(file), &error));
        QVERIFY(!error.isEmpty());
        // Puts the write right back so QTemporaryDir can delete the folder's contents.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // The database holds password hashes and readers' personal details: its file, the files SQLite keeps
    // beside it and the folders made for it are the user's alone, and an older file readable by others is
    // closed on connect.
    void databaseFilesArePrivate()
    {
        // With umask 022 new files would normally be readable by group and others, so owner-only
        // modes show that TDatabase sets them itself. The guard restores the previous umask.
        const mode_t previous = ::umask(022);
        const auto restore = qScopeGuard([previous] { ::umask(previous); });
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"new/data"_s);
        const QString file = folder + u"/library.db"_s;
        // The database file and the -wal and -shm files SQLite keeps beside it; the test expects
        // all three after the writes.
        const QStringList files{file, file + u"-wal"_s, file + u"-shm"_s};
        TDatabase first;
        QVERIFY(first.TryConnect(TConfiger::FileConnectionString(file), nullptr, true));
        first.Execute(u"create table x(a integer)"_s);
        first.Execute(u"insert into x(a) values(1)"_s);
        // Both the made parent folder and the data folder must be rwx------.
        for (const QString& made : {dir.filePath(u"new"_s), folder})
            QCOMPARE(modeOf(made), u"rwx------"_s);
        for (const QString& path : files) {
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
            QCOMPARE(modeOf(path), u"rw-------"_s);
        }

        // a database made before, readable by everyone, while another connection keeps its log files
        for (const QString& path : files)
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                    | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        TDatabase second;
        QVERIFY(second.TryConnect(TConfiger::FileConnectionString(file)));
        // A new connection must close all three files again.
        for (const QString& path : files)
            QCOMPARE(modeOf(path), u"rw-------"_s);
        // Tightening the modes leaves the data readable.
        QSqlQuery rows = second.Select(u"select count(*) from x"_s);
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toInt(), 1);
    }

    void updateThenInsertByRowsAffected_data() { QTest::addColumn<QString>("engine"); TTestDatabase::AddEngineRows(); }
    void updateThenInsertByRowsAffected()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenEmpty(engine));
        makeTable();
        TDatabase& db = Database();
        const TDBParameters params{MakeParam(u"Name"_s, u"甲"_s), MakeParam(u"Id"_s, 5)};
        // ExecSQL returns the number of rows affected: an update that finds nothing returns 0, so
        // the caller inserts, and the same update then returns 1.
        QCOMPARE(db.ExecSQL(u"update t set Name=:Name where Id=:Id"_s, params), 0);
        QCOMPARE(db.ExecSQL(u"insert into t(Name, Id) values(:Name, :Id)"_s, params), 1);
        QCOMPARE(db.ExecSQL(u"update t set Name=:Name where Id=:Id"_s, params), 1);
        // one name bound in two places
        QCOMPARE(db.ExecSQL(u"update t set Amount=:Id where Id=:Id"_s, {MakeParam(u"id"_s, 5)}), 1);
        QCOMPARE(count(u"select count(*) from t where Amount=5 and Name=:N"_s, {MakeParam(u"N"_s, u"甲"_s)}), 1);
    }

    // Write statements are prepared once and run again: a failure, a reconnect or a rolled-back
    // transaction in between must not leave a stale statement behind.
    void repeatedStatements_data() { QTest::addColumn<QString>("engine"); TTestDatabase::AddEngineRows(); }
    void repeatedStatements()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenEmpty(engine));
        makeTable();
        TDatabase& db = Database();
        const QString insert = u"insert into t(Id, Name) values(:Id, :Name)"_s;
        for (int id = 1; id <= 3; ++id)
            QCOMPARE(db.ExecSQL(insert, {MakeParam(u"Id"_s, id), MakeParam(u"Name"_s, u"n%1"_s.arg(id))}), 1);
        // A duplicate key throws, and the next run of the same text must still work.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 db.ExecSQL(insert, {MakeParam(u"Id"_s, 2), MakeParam(u"Name"_s, u"dup"_s)}));
        QCOMPARE(db.ExecSQL(insert, {MakeParam(u"Id"_s, 4), MakeParam(u"Name"_s, u"n4"_s)}), 1);

        db.BeginTrans();
        QCOMPARE(db.ExecSQL(insert, {MakeParam(u"Id"_s, 5), MakeParam(u"Name"_s, u"gone"_s)}), 1);
        // The rolled-back row is gone, so inserting Id 5 again succeeds and only "n5" remains.
        db.RollbackTrans();
        QCOMPARE(db.ExecSQL(insert, {MakeParam(u"Id"_s, 5), MakeParam(u"Name"_s, u"n5"_s)}), 1);

        // After reconnecting, and after closing with SetConnected(false), the same insert runs
        // again; the closed connection is reopened on its own.
        QVERIFY(db.TryConnect(TTestDatabase::LastConnectionString()));
        QCOMPARE(db.ExecSQL(insert, {MakeParam(u"Id"_s, 6), MakeParam(u"Name"_s, u"n6"_s)}), 1);
        db.SetConnected(false);
        QCOMPARE(db.ExecSQL(insert, {MakeParam(u"Id"_s, 7), MakeParam(u"Name"_s, u"n7"_s)}), 1);

        // Seven rows, ids 1 to 7; the duplicate and the rolled-back row left nothing behind.
        QCOMPARE(count(u"select count(*) from t"_s), 7);
        QCOMPARE(count(u"select count(*) from t where Name=:N"_s, {MakeParam(u"N"_s, u"n5"_s)}), 1);
        // the same text as a select, read while the write statement runs again, keeps its own rows
        QSqlQuery rows = db.Select(u"select Id from t where Id<:Top order by Id"_s, {MakeParam(u"Top"_s, 3)});
        QSqlQuery all = db.Select(u"select Id from t order by Id"_s);
        QCOMPARE(db.ExecSQL(u"update t set Name=:Name where Id<:Top"_s,
                            {MakeParam(u"Name"_s, u"x"_s), MakeParam(u"Top"_s, 3)}), 2);
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toInt(), 1);
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toInt(), 2);
        QVERIFY(!rows.next());
        int seen = 0;
        while (all.next())
            QCOMPARE(all.value(0).toInt(), ++seen);
        QCOMPARE(seen, 7);
    }

    // Selects of one text, run while earlier results of it are still being read: each keeps its own
    // rows and values, small results and large ones alike; on a server the statement is prepared once.
    void repeatedSelectsKeepTheirRows_data() { QTest::addColumn<QString>("engine"); TTestDatabase::AddEngineRows(); }
    void repeatedSelectsKeepTheirRows()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenEmpty(engine));
        makeTable();
        TDatabase& db = Database();
        // 600 rows inserted in one transaction. Every seventh Name is null, At is 2026-01-01 08:00
        // plus id days, and Amount is id / 4.
        const int total = 600;
        db.BeginTrans();
        for (int id = 1; id <= total; ++id)
            db.Execute(u"insert into t(Id, Name, At, Amount) values(:Id, :Name, :At, :Amount)"_s,
                       {MakeParam(u"Id"_s, id), MakeParam(u"Name"_s, id % 7 ? u"名%1"_s.arg(id) : QString()),
                        MakeParam(u"At"_s, QDateTime(QDate(2026, 1, 1), QTime(8, 0)).addDays(id)),
                        MakeParam(u"Amount"_s, id / 4.0)});
        db.CommitTrans();
        const QString sql = u"select Id, Name, At, Amount from t where Id<=:Top order by Id"_s;
        auto select = [&](int top) { return db.Select(sql, {MakeParam(u"Top"_s, top)}); };
        // Checks every column of every row, including null Names and reading Id by field name
        // through record(), then checks the row count.
        auto readAll = [](QSqlQuery& query, int expected) {
            int id = 0;
            while (query.next()) {
                ++id;
                QCOMPARE(query.value(0).toInt(), id);
                QCOMPARE(query.isNull(1), id % 7 == 0);
                if (id % 7)
                    QCOMPARE(query.value(1).toString(), u"名%1"_s.arg(id));
                QCOMPARE(query.value(2).toString().left(10), QDate(2026, 1, 1).addDays(id).toString(Qt::ISODate));
                QCOMPARE(query.value(3).toDouble(), id / 4.0);
                QCOMPARE(query.record().value(u"Id"_s).toInt(), id);
            }
            QCOMPARE(id, expected);
        };

        // three is started, one row read, before the other results of the same text exist; it is
        // read on only after they are used up.
        QSqlQuery three = select(3);
        QVERIFY(three.next());
        QSqlQuery every = select(total);
        QSqlQuery two = select(2);
        QSqlQuery again = select(3);
        QCOMPARE(three.value(0).toInt(), 1);
        QCOMPARE(three.record().fieldName(3).toLower(), u"amount"_s);
        readAll(two, 2);
        readAll(every, total);
        readAll(again, 3);
        // three picks up at its second row and ends after its third, whatever the other results
        // did in between.
        QVERIFY(three.next());
        QCOMPARE(three.value(0).toInt(), 2);
        QVERIFY(three.next());
        QVERIFY(!three.next());
        // Top 0 gives an empty result.
        QSqlQuery none = select(0);
        QVERIFY(!none.next());

        if (db.Engine() != TEngine::PostgreSQL)
            return;
        // a server result can be read again from the start
        QSqlQuery scroll = select(5);
        // A server result knows its size and can be moved through with last() and first().
        QCOMPARE(scroll.size(), 5);
        QVERIFY(scroll.last());
        QCOMPARE(scroll.value(0).toInt(), 5);
        QVERIFY(scroll.first());
        QCOMPARE(scroll.value(0).toInt(), 1);
        // small results leave one prepared statement behind, however many were asked for
        for (int run = 0; run < 5; ++run)
            QCOMPARE(count(u"select count(*) from (%1) s"_s.arg(sql), {MakeParam(u"Top"_s, 4)}), 4);
        QCOMPARE(count(u"select count(*) from pg_prepared_statements where statement like :Text"_s,
                       {MakeParam(u"Text"_s, u"% AS select count(*) from (select Id, Name, At, Amount from t where Id<=$1%"_s)}),
                 1);
    }

    void errorsCarryTheStatement_data() { QTest::addColumn<QString>("engine"); TTestDatabase::AddEngineRows(); }
    void errorsCarryTheStatement()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenEmpty(engine));
        makeTable();
        TDatabase& db = Database();
        // Id 1 exists first, so the insert below hits a duplicate key.
        db.Execute(u"insert into t(Id) values(1)"_s);
        const QString sql = u"insert into t(Id, Name) values(:Id, :Name)"_s;
        try {
            db.ExecSQL(sql, {MakeParam(u"Id"_s, 1), MakeParam(u"Name"_s, u"x"_s)});
            QFAIL("a duplicate key must raise");
        } catch (const EDatabaseError& e) {
            // The message ends with a line break and the statement text, while the engine's own
            // text is kept apart in DriverMessage.
            QVERIFY2(e.Message().endsWith(u"\r\n"_s + sql), qPrintable(e.Message()));
            QVERIFY(!e.DriverMessage().isEmpty());
        }
        // a parameter the statement does not hold stops it before it runs
        try {
            // A parameter not in the statement is named in the error, and the statement never
            // runs, so the count stays 1.
            db.ExecSQL(u"insert into t(Id) values(:Id)"_s, {MakeParam(u"Id"_s, 2), MakeParam(u"Nope"_s, 1)});
            QFAIL("an unknown parameter must raise");
        } catch (const EDatabaseError& e) {
            QVERIFY(e.Message().contains(u"Nope"_s));
        }
        QCOMPARE(count(u"select count(*) from t"_s), 1);
        // the connection is still usable after errors
        QVERIFY(db.Connected());
        // a colon inside a quoted text is not a parameter; a doubled quote stays text
        QCOMPARE(db.ExecSQL(u"insert into t(Id, Name) values(3, 'a:b''c')"_s), 1);
        QCOMPARE(count(u"select count(*) from t where Name=:N"_s, {MakeParam(u"N"_s, u"a:b'c"_s)}), 1);
    }

    void valuesRoundTrip_data() { QTest::addColumn<QString>("engine"); TTestDatabase::AddEngineRows(); }
    void valuesRoundTrip()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenEmpty(engine));
        makeTable();
        TDatabase& db = Database();
        // The length is given because the bytes start with a NUL, and building the array from the
        // pointer alone would stop there.
        QByteArray bytes("\x00\x01\xffphoto", 8);
        QBuffer stream(&bytes);
        // The blob is passed separately, as a QBuffer stream in a TxDBParameter, next to the plain
        // parameters.
        db.ExecSQL(u"insert into t(Id, Name, At, Amount, Data) values(:Id, :Name, :At, :Amount, :Data)"_s,
                   {MakeParam(u"Id"_s, 1), MakeParam(u"Name"_s, u"O'Brien \"引号\""_s),
                    MakeParam(u"At"_s, QDate(2024, 2, 29)), MakeParam(u"Amount"_s, 12.35)},
                   {TxDBParameter{u"Data"_s, &stream}});
        QSqlQuery q = db.Select(u"select Name, At, Amount, Data from t where Id=1"_s);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), u"O'Brien \"引号\""_s);
        // A date is stored as midnight; the text is cut and normalised the same way as in dialect.
        QCOMPARE(q.value(1).toString().left(19).replace(u'T', u' '), u"2024-02-29 00:00:00"_s);
        QCOMPARE(q.value(2).toDouble(), 12.35);
        QCOMPARE(q.value(3).toByteArray(), bytes);
        // null parameters write nulls
        db.ExecSQL(u"update t set Name=:Name, At=:At where Id=1"_s,
                   {MakeNullParam(u"Name"_s), MakeNullParam(u"At"_s)});
        QCOMPARE(count(u"select count(*) from t where Name is null and At is null"_s), 1);
    }

    // Text an engine cannot keep as it is never leaves the program: PostgreSQL ends a statement's text at a
    // NUL, SQLite's LIKE ends its pattern there (so a search for it matched every row), and a lone surrogate
    // comes back as a different character. Writes and searches alike are refused with one clear message.
    void refusesUnstorableText_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // The messages the refusals must carry; for a lone surrogate the %1 is the code unit in
        // hex.
        const QString nul = u"文本中含有空字符 (U+0000), 不能保存, 也不能用来查找."_s;
        const QString lone = u"文本中含有无效的字符 (不成对的代理项 U+%1), 不能保存, 也不能用来查找."_s;
        for (const QString& engine : TTestDatabase::Engines()) {
            auto row = [&](const char* name, const QString& text, const QString& message) {
                QTest::newRow(qPrintable(engine + u" "_s + QString::fromUtf8(name))) << engine << text << message;
            };
            row("NUL alone", QString(QChar(0)), nul);
            row("NUL inside", u"数据"_s + QChar(0) + u"库"_s, nul);
            row("NUL at the end", u"abc"_s + QChar(0), nul);
            row("lone high surrogate", u"a"_s + QChar(0xD834), lone.arg(u"D834"_s));
            row("lone low surrogate", QChar(0xDD1E) + u"b"_s, lone.arg(u"DD1E"_s));
            // With the halves reversed, the first unit is a low surrogate with no high one before
            // it, so D DD1E is the one reported.
            row("pair in the wrong order", QString(QChar(0xDD1E)) + QChar(0xD834), lone.arg(u"DD1E"_s));
        }
    }
    void refusesUnstorableText()
    {
        QFETCH(QString, engine);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QVERIFY(TTestDatabase::OpenEmpty(engine));
        makeTable();
        TDatabase& db = Database();
        const QString insert = u"insert into t(Id, Name) values(:Id, :Name)"_s;
        QCOMPARE(db.ExecSQL(insert, {MakeParam(u"Id"_s, 1), MakeParam(u"Name"_s, u"数据库原理"_s)}), 1);

        // Runs a select or a write depending on the text, expects EDatabaseError with the refusal
        // message and the statement text in Sql(), and fails if nothing is thrown.
        auto refused = [&](const QString& sql, const TDBParameters& params) {
            try {
                if (sql.startsWith(u"select"_s))
                    db.Select(sql, params);
                else
                    db.ExecSQL(sql, params);
            } catch (const EDatabaseError& e) {
                QCOMPARE(e.DriverMessage(), message);
                QCOMPARE(e.Sql(), sql);
                return;
            }
            QFAIL(qPrintable(u"the text must be refused: "_s + sql));
        };
        refused(insert, {MakeParam(u"Id"_s, 2), MakeParam(u"Name"_s, text)});
        refused(u"update t set Name=:Name where Id=1"_s, {MakeParam(u"Name"_s, text)});
        // The search pattern wraps the text in "%", so a NUL in it must also be caught inside a
        // LIKE pattern.
        refused(u"select Id from t where Name like :Name"_s, {MakeParam(u"Name"_s, u"%"_s + text + u"%"_s)});
        refused(u"select Id from t where Name=:Name"_s, {MakeParam(u"Name"_s, text)});
        // Stops once a refusal check failed, so the checks below do not pile further failures on
        // top.
        if (QTest::currentTestFailed())
            return;

        // nothing was written, and the connection goes on working
        QCOMPARE(count(u"select count(*) from t"_s), 1);
        QCOMPARE(count(u"select count(*) from t where Name=:N"_s, {MakeParam(u"N"_s, u"数据库原理"_s)}), 1);
        // characters outside the basic plane are two halves of one pair and are kept as they are
        const QString outside = u"𝄞𠀀 ok"_s;
        QCOMPARE(db.ExecSQL(insert, {MakeParam(u"Id"_s, 3), MakeParam(u"Name"_s, outside)}), 1);
        QSqlQuery back = db.Select(u"select Name from t where Id=3"_s);
        QVERIFY(back.next());
        QCOMPARE(back.value(0).toString(), outside);
    }

    void transactions_data() { QTest::addColumn<QString>("engine"); TTestDatabase::AddEngineRows(); }
    void transactions()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenEmpty(engine));
        makeTable();
        TDatabase& db = Database();

        // a failing statement inside a transaction leaves nothing behind
        db.BeginTrans();
        // The first insert succeeds, the second fails, and after the rollback not even the first
        // row remains.
        db.ExecSQL(u"insert into t(Id) values(1)"_s);
        try {
            db.ExecSQL(u"insert into t(Id) values(1)"_s);
            QFAIL("duplicate key");
        } catch (const EDatabaseError&) {
            db.RollbackTrans();
        }
        QVERIFY(!db.InTransaction());
        QCOMPARE(count(u"select count(*) from t"_s), 0);

        // the guard rolls back when an error leaves the scope
        try {
            // Leaving the scope by an exception without Commit rolls back, so the row with Id 2 is
            // gone.
            TTransaction guard(db);
            db.ExecSQL(u"insert into t(Id) values(2)"_s);
            throw EDatabaseError(u"step failed"_s);
        } catch (const EDatabaseError&) {
        }
        QCOMPARE(count(u"select count(*) from t"_s), 0);

        // an inner rollback undoes the whole step and the outer commit refuses
        db.BeginTrans();
        db.ExecSQL(u"insert into t(Id) values(3)"_s);
        // BeginTrans returns the nesting depth, 2 for this inner call.
        QCOMPARE(db.BeginTrans(), 2);
        // The test expects statements and the outer commit to throw after the inner rollback, and
        // no rows to remain.
        db.RollbackTrans();
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, db.ExecSQL(u"insert into t(Id) values(4)"_s));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, db.CommitTrans());
        QCOMPARE(count(u"select count(*) from t"_s), 0);

        // and a committed one stays
        {
            // Commit before the guard goes out of scope keeps the row.
            TTransaction guard(db);
            db.ExecSQL(u"insert into t(Id) values(5)"_s);
            guard.Commit();
        }
        QCOMPARE(count(u"select count(*) from t"_s), 1);
    }

    void identifiers_data() { QTest::addColumn<QString>("engine"); TTestDatabase::AddEngineRows(); }
    void identifiers()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenEmpty(engine));
        makeTable();
        TDatabase& db = Database();
        // NextId throws when no transaction is open.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, db.NextId(u"t"_s)); // only under a transaction
        {
            TTransaction guard(db);
            // An empty table gives 1; after a row with Id 41 it gives 42, one past the highest Id.
            QCOMPARE(db.NextId(u"t"_s), 1);
            db.ExecSQL(u"insert into t(Id) values(41)"_s);
            QCOMPARE(db.NextId(u"t"_s), 42);
            // On PostgreSQL this session holds exactly one advisory lock while allocating.
            if (db.Engine() == TEngine::PostgreSQL)
                QCOMPARE(count(u"select count(*) from pg_locks where locktype='advisory' and pid=pg_backend_pid()"_s),
                         1);
            guard.Commit();
        }
        // A table name holding SQL is refused with an exception.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, db.NextId(u"t; drop table t"_s));
    }

    void allocationLockMakesOthersWait()
    {
        // a second workstation on the same file cannot start writing while the first allocates
        QVERIFY(TTestDatabase::OpenEmpty(TTestDatabase::SQLite));
        makeTable();
        TDatabase other;
        // The second connection waits at most 200 ms for a lock before it gives up.
        QVERIFY(other.TryConnect(TTestDatabase::LastConnectionString() + u";Busy Timeout=200"_s));
        TTransaction guard(Database());
        QCOMPARE(Database().NextId(u"t"_s), 1);
        // While the first connection holds the allocation inside its transaction, the second
        // cannot start one.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, other.BeginTrans());
        guard.Commit();
        // Once the first commits, the second's BeginTrans succeeds with depth 1.
        QCOMPARE(other.BeginTrans(), 1);
        other.RollbackTrans();
    }

    void reopensWhenClosed_data() { QTest::addColumn<QString>("engine"); TTestDatabase::AddEngineRows(); }
    void reopensWhenClosed()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenEmpty(engine));
        makeTable();
        TDatabase& db = Database();
        // With the connection closed, the next ExecSQL and the select inside count reopen it on
        // their own.
        db.SetConnected(false);
        QVERIFY(!db.Connected());
        QCOMPARE(db.ExecSQL(u"insert into t(Id) values(1)"_s), 1);
        QVERIFY(db.Connected());
        db.SetConnected(false);
        QCOMPARE(count(u"select count(*) from t"_s), 1);
    }
};

// Runs under QCoreApplication without a GUI.
QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"

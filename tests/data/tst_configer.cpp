/*
 * Tests the configuration layer against real files and a loopback HTTP server: byte scrambling,
 * where the config file and default database live, and how TConfiger loads, saves and validates
 * its settings. They also cover how it turns the settings into a connection string for each
 * provider kind, and how the last login name is kept. init() gives every test function and every
 * data row a fresh temporary directory, so each starts without a config file. QStandardPaths test
 * mode, switched on once in initTestCase, keeps the user's real locations out of reach.
 * TFakeHttpServer answers the lookup and form-post requests and records the last request so the
 * tests can check what was sent.
 */
#include "data/config/AppPaths.h"
#include "data/config/Configer.h"
#include "data/Database.h"
#include "data/config/HttpClient.h"
#include "data/config/IniFile.h"
#include "data/config/Scramble.h"
#include "support/RecordingNotifier.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The exact info text lookupFailure expects the notifier to receive, once, for every kind of
// failed lookup.
const QString LookupInfo = u"无法获得DIP连接信息,请检查网络是否畅通."_s;

// A one-page HTTP server on the loopback interface: answers every request with the same status and
// body, or never answers at all.
class TFakeHttpServer : public QObject
{
public:
    // Listening starts in the constructor, so Url() is usable at once; accept() is connected here
    // and handles every later connection.
    TFakeHttpServer()
    {
        // No port is given, so the system picks a free one; Url() reads it back through
        // serverPort(), and parallel runs never clash on a fixed port.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, &TFakeHttpServer::accept);
    }

    // Status and body apply to every request that arrives afterwards; until this is called the
    // server sends 200 with an empty body.
    void Answer(int status, const QByteArray& body)
    {
        m_status = status;
        m_body = body;
    }
    // The request is still recorded in LastRequest, but no reply is written, so the client waits
    // until its own timeout.
    void StaySilent() { m_silent = true; }
    QString Url(const QString& path) const { return u"http://127.0.0.1:%1%2"_s.arg(m_server.serverPort()).arg(path); }
    // The raw bytes of the most recent complete request, headers and body together; empty until
    // one has fully arrived.
    const QByteArray& LastRequest() const { return m_lastRequest; }

private:
    // One newConnection signal can stand for several waiting sockets, so the loop drains them all;
    // each socket gets its own readyRead handler that captures it.
    void accept()
    {
        while (QTcpSocket* socket = m_server.nextPendingConnection())
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
    }

    // A request may arrive over several readyRead calls, so bytes pile up per socket and nothing
    // is answered until the headers and the declared body are complete.
    void read(QTcpSocket* socket)
    {
        // operator[] inserts an empty buffer the first time a socket is seen.
        QByteArray& request = m_pending[socket];
        request += socket->readAll();
        const qsizetype headerEnd = request.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        // Stays 0 when no Content-Length header is sent, as for a GET, so the request is complete
        // once the headers end.
        qsizetype length = 0;
        for (const QByteArray& line : request.left(headerEnd).split('\n')) {
            // The match is on a lowercased copy, so any header case counts; mid(15) skips the 15
            // characters of "content-length:". For "Content-Length: 42\r" that leaves " 42\r",
            // which trims to 42.
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        // A complete request is the headers, the 4-byte blank line and the body. With headers
        // ending at 100 and a length of 42, at least 146 bytes must be buffered.
        if (request.size() < headerEnd + 4 + length)
            return;
        m_lastRequest = request;
        // The request is recorded before this check, so silent tests can still inspect it.
        if (m_silent)
            return;
        // The reply carries its Content-Length and says Connection: close. Disconnecting
        // afterwards lets the client see the end of the response either way.
        socket->write("HTTP/1.1 " + QByteArray::number(m_status) + " Status\r\nContent-Type: text/plain; charset=utf-8\r\n"
                      "Content-Length: " + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    // Partial request bytes per socket, keyed by the socket pointer until the request is complete.
    QHash<QTcpSocket*, QByteArray> m_pending;
    QByteArray m_lastRequest;
    QByteArray m_body;
    int m_status = 200;
    bool m_silent = false;
};

// A file that cannot be opened reads as an empty array, so a missing file compares equal to an
// empty one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncate makes the new content replace any earlier file exactly, so tests can compare the whole
// file afterwards.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// The ConnStr the file holds, unscrambled.
QString savedConnStr(const QString& path)
{
    // Reads the key straight from the INI file rather than through TConfiger. A missing key gives
    // an empty default, so a kind that saves no ConnStr reads as an empty string.
    TIniFile ini;
    ini.Load(path);
    return UnscrambleText(ini.Value(u"db"_s, u"ConnStr"_s, {}));
}

// A configuration with every field set to something other than its default.
void fillServerSettings(TConfiger& config)
{
    config.mssqlServer = u"db.local"_s;
    config.mssqlPort = 5433;
    config.mssqlDb = u"图书馆"_s;
    config.mssqlUser = u"librarian"_s;
    config.mssqlPw = u"秘密"_s;
    config.jetfile = u"/srv/books.db"_s;
    config.jetUser = u"admin"_s;
    config.jetPw = u"pw12"_s;
    config.dipUrl = u"http://dip.local/lookup"_s;
    config.dipUser = u"reader01"_s;
    // writtenFileLayout expects this kind to be written as providerIdx=0.
    config.providerIdx = TConfiger::ServerKind;
    config.defaultCon = false;
}

// The connection the file kind gives when defaultCon is set: a QSQLITE provider pointing at
// quorin.db in AppDataLocation, which test mode redirects.
QString defaultFileConnection()
{
    return u"Provider=QSQLITE;Data Source="_s
           + QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(u"quorin.db"_s);
}

// Every group and other bit; a private file's permissions masked with this must come out empty.
constexpr QFileDevice::Permissions GroupOrOther = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                  | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                  | QFileDevice::WriteOther | QFileDevice::ExeOther;

} // namespace

class tst_Configer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void scramble_data();
    void scramble();
    void configFileLocation();

    void defaultsWithoutUsableFile_data();
    void defaultsWithoutUsableFile();
    void saveLoadRoundTrip();
    void writtenFileLayout();
    void saveKeepsOtherLines();
    void leadingByteOrderMarks_data();
    void leadingByteOrderMarks();
    void duplicateSections();
    void filesAreOwnerOnly_data();
    void filesAreOwnerOnly();
    void saveRefusesInvalidSettings_data();
    void saveRefusesInvalidSettings();
    void parsePort_data();
    void parsePort();

    void connectionString_data();
    void connectionString();
    void connectionValuesReadBackExactly_data();
    void connectionValuesReadBackExactly();
    void defaultFileIgnoresDamagedConnStr();
    void serverKindReadsConnStrOnly();

    void lookupAnswer_data();
    void lookupAnswer();
    void lookupFailure_data();
    void lookupFailure();
    void postForm();

    void lastLoginId();

private:
    // Lives in the per-test temporary directory, so every test and data row starts with no config
    // file.
    QString configPath() const { return m_dir->filePath(u"cfg.ini"_s); }

    // Replaced by init() before each test and row; dropping the old QTemporaryDir deletes it
    // together with everything written into it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_Configer::initTestCase()
{
    // Test mode sends AppConfigLocation and AppDataLocation to test-only folders, so the path
    // tests never read or write the user's real config or data.
    QStandardPaths::setTestModeEnabled(true);
}

void tst_Configer::init()
{
    // A new directory per test and per data row; the previous one is removed as the pointer lets
    // go of it.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_Configer::scramble_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("scrambled");

    // Twelve bytes run past the ten-letter key and wrap around.
    QTest::newRow("ascii across the key") << "abcdefghijkl"_ba << "`jeeaanm`kjd"_ba;
    // The expected bytes are given as hex because they are not printable; the three characters
    // make nine UTF-8 bytes, scrambled one by one.
    QTest::newRow("chinese bytes") << u"图书馆"_s.toUtf8() << QByteArray::fromHex("e493b8e5bda1e0a38f");
    // Empty input gives empty output.
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void tst_Configer::scramble()
{
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, scrambled);

    // The test expects Scramble to undo itself: applied to its own output it gives the input back.
    QCOMPARE(Scramble(plain), scrambled);
    QCOMPARE(Scramble(scrambled), plain);
    // The text wrappers must round-trip too, so text goes through UTF-8 and back unchanged.
    QCOMPARE(UnscrambleText(ScrambleText(QString::fromUtf8(plain))), QString::fromUtf8(plain));
}

void tst_Configer::configFileLocation()
{
    // Expected when no file sits beside the program.
    const QString userFile =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(u"cfg.ini"_s);
    const QString besideProgram = QDir(QCoreApplication::applicationDirPath()).filePath(u"cfg.ini"_s);
    // A leftover file from an earlier run would change which path ConfigFilePath picks, so the
    // test insists there is none.
    QVERIFY2(!QFile::exists(besideProgram), "a stray cfg.ini beside the test program");

    QCOMPARE(AppPaths::ConfigFilePath(), userFile);

    // The scope guard removes the written file even when a check fails and returns early, so a
    // later run does not see it and fail the check above.
    const auto removeBeside = qScopeGuard([&] { QFile::remove(besideProgram); });
    writeFile(besideProgram, "[db]\n");
    // Once a cfg.ini exists beside the program, that one is chosen over the user's config folder.
    QCOMPARE(AppPaths::ConfigFilePath(), besideProgram);

    QCOMPARE(AppPaths::DefaultDatabasePath(),
             QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(u"quorin.db"_s));
    // The test expects the database's folder to exist once its path has been asked for.
    QVERIFY(QFileInfo(AppPaths::DefaultDatabasePath()).dir().exists());
}

void tst_Configer::defaultsWithoutUsableFile_data()
{
    QTest::addColumn<QString>("setup");

    QTest::newRow("missing file") << u"none"_s;
    QTest::newRow("folder in its place") << u"folder"_s;
    QTest::newRow("empty file") << u"empty"_s;
    QTest::newRow("numbers that are not numbers") << u"garbage"_s;
}

void tst_Configer::defaultsWithoutUsableFile()
{
    QFETCH(QString, setup);
    // "none" writes nothing. "folder" puts a directory where the file should be, so the file
    // cannot be read as settings.
    if (setup == u"folder"_s)
        QVERIFY(QDir().mkpath(configPath()));
    else if (setup == u"empty"_s)
        writeFile(configPath(), {});
    else if (setup == u"garbage"_s)
        writeFile(configPath(), "[db]\nproviderIdx=two\nmssqlPort=fast\ndefaultCon=yes\n");

    const TConfiger config(configPath());
    // The defaults: server kind, the default-file flag on, port 5432, SmartConnect off and every
    // text field empty.
    QCOMPARE(config.providerIdx, TConfiger::ServerKind);
    QCOMPARE(config.defaultCon, true);
    QCOMPARE(config.mssqlPort, 5432);
    QCOMPARE(config.SmartConnect, false);
    for (const QString& text : {config.mssqlServer, config.mssqlDb, config.mssqlUser, config.mssqlPw, config.jetfile,
                                config.jetUser, config.jetPw, config.dipUrl, config.dipUser})
        QCOMPARE(text, QString());
    // No ConnStr is stored, and a server kind reads only that key, so the connection string is
    // empty; no [Login] section means no login name.
    QCOMPARE(config.ConnectionString(), QString());
    QCOMPARE(TConfiger::ReadLastLoginId(configPath()), QString());
}

void tst_Configer::saveLoadRoundTrip()
{
    // The values test the format's edges: quotes, surrounding blanks, Chinese text, a path with a
    // space, and a URL holding "?" and "=".
    TConfiger saved(configPath());
    saved.mssqlServer = u"db.local"_s;
    saved.mssqlPort = 6543;
    saved.mssqlDb = u"\"quoted\""_s;
    saved.mssqlUser = u" 馆员 "_s;
    // Scrambles to bytes that are not valid UTF-8.
    saved.mssqlPw = u"口令一二三"_s;
    saved.SmartConnect = true;
    saved.jetfile = u"/home/李/书 库.db"_s;
    saved.jetUser = u"admin"_s;
    // Scrambles to a leading blank.
    saved.jetPw = u"!secret "_s;
    saved.dipUrl = u"http://dip.local/?a=1"_s;
    saved.dipUser = u"读者"_s;
    saved.providerIdx = TConfiger::LookupKind;
    saved.defaultCon = false;
    QString error;
    // SaveConfig fills the error text when it refuses, so a failure shows its reason.
    QVERIFY2(saved.SaveConfig(&error), qPrintable(error));

    const TConfiger loaded(configPath());
    QCOMPARE(loaded.mssqlServer, saved.mssqlServer);
    QCOMPARE(loaded.mssqlPort, saved.mssqlPort);
    QCOMPARE(loaded.mssqlDb, saved.mssqlDb);
    QCOMPARE(loaded.mssqlUser, saved.mssqlUser);
    QCOMPARE(loaded.mssqlPw, saved.mssqlPw);
    // Set to true before saving but read back as false: SmartConnect is not among the saved
    // settings.
    QCOMPARE(loaded.SmartConnect, false);
    QCOMPARE(loaded.jetfile, saved.jetfile);
    QCOMPARE(loaded.jetUser, saved.jetUser);
    QCOMPARE(loaded.jetPw, saved.jetPw);
    QCOMPARE(loaded.dipUrl, saved.dipUrl);
    QCOMPARE(loaded.dipUser, saved.dipUser);
    QCOMPARE(loaded.providerIdx, saved.providerIdx);
    QCOMPARE(loaded.defaultCon, saved.defaultCon);
}

// Checks the exact bytes written: one [db] section with the keys in a fixed order. Text is written
// raw with no quoting. The jetfile, mssqlPw and jetPw lines hold scrambled bytes, not the plain
// values. ConnStr comes last, built from the server fields.
void tst_Configer::writtenFileLayout()
{
    TConfiger config(configPath());
    fillServerSettings(config);
    QVERIFY(config.SaveConfig());

    // The jetPw literal is split after \x7f because a hex escape runs on through any following hex
    // digits, so "\x7f73" would be read as a single escape.
    const QList<QByteArray> expected = {
        "[db]",
        "mssqlServer=db.local",
        "mssqlPort=5433",
        "mssqlDb=" + u"图书馆"_s.toUtf8(),
        "mssqlUser=librarian",
        "mssqlPw=" + QByteArray::fromHex("e6af9ee4ab81"),
        "jetfile=.{tw+efjbr/ld",
        "jetUser=admin",
        "jetPw=q\x7f" "73",
        "dipUrl=http://dip.local/lookup",
        "dipUser=reader01",
        "providerIdx=0",
        "defaultCon=0",
        "ConnStr=" + ScrambleText(u"Provider=QPSQL;Data Source=db.local;Port=5433;Initial Catalog=图书馆;"
                                  "User ID=librarian;Password=秘密"_s),
    };
    QList<QByteArray> lines = readFile(configPath()).split('\n');
    // The file ends with a line break, so the split leaves one empty last element; it is checked
    // and removed before the comparison.
    QCOMPARE(lines.takeLast(), QByteArray());
    QCOMPARE(lines, expected);
}

void tst_Configer::saveKeepsOtherLines()
{
    // A hand-written file with a comment line, a section before [db], a blank line, a key with
    // blanks around "=" and a key TConfiger does not know.
    writeFile(configPath(), "; written by hand\n"
                            "[Login]\n"
                            "LastLoginId=" + u"张三"_s.toUtf8() + "\n"
                            "\n"
                            "[db]\n"
                            "mssqlServer = old.host\n"
                            "custom=keep me\n");
    TConfiger config(configPath());
    // Blanks around the "=" and the value are dropped on reading.
    QCOMPARE(config.mssqlServer, u"old.host"_s);
    fillServerSettings(config);
    QVERIFY(config.SaveConfig());

    const QList<QByteArray> lines = readFile(configPath()).split('\n');
    // Lines already in the file keep their places: mssqlServer is rewritten where it stood,
    // without its blanks, and the unknown key stays. Keys the file lacked are appended after the
    // section's existing lines.
    const QList<QByteArray> head = {"; written by hand", "[Login]", "LastLoginId=" + u"张三"_s.toUtf8(), "",
                                    "[db]", "mssqlServer=db.local", "custom=keep me", "mssqlPort=5433"};
    QCOMPARE(lines.mid(0, head.size()), head);
    // size() - 2 skips the empty element after the final line break; ConnStr is the last line
    // written.
    QVERIFY(lines.at(lines.size() - 2).startsWith("ConnStr="));
    // The [Login] section and its name survive a settings save.
    QCOMPARE(TConfiger::ReadLastLoginId(configPath()), u"张三"_s);
}

void tst_Configer::leadingByteOrderMarks_data()
{
    QTest::addColumn<int>("marks");

    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("two") << 2;
    QTest::newRow("three") << 3;
}

// Editors that save "UTF-8 with signature" over a file that already has one stack the marks up.
void tst_Configer::leadingByteOrderMarks()
{
    QFETCH(int, marks);
    // EF BB BF is the UTF-8 byte order mark; each row stacks it 0 to 3 times in front of the
    // section header.
    writeFile(configPath(), QByteArray("\xEF\xBB\xBF").repeated(marks)
                                + "[db]\nmssqlServer=old.host\nmssqlPort=5433\nproviderIdx=0\n");
    TConfiger config(configPath());
    QCOMPARE(config.mssqlServer, u"old.host"_s);
    QCOMPARE(config.mssqlPort, 5433);

    // The save changes the section it read; no second one appears to shadow it.
    config.mssqlServer = u"new.host"_s;
    QVERIFY(config.SaveConfig());
    // Both the field and the ConnStr rebuilt from it read back the new host, so the save went into
    // the section that was read.
    QCOMPARE(TConfiger(configPath()).mssqlServer, u"new.host"_s);
    QVERIFY(TConfiger(configPath()).ConnectionString().contains(u"Data Source=new.host;"_s));
    const QByteArray content = readFile(configPath());
    // Exactly one [db] and no trace of the old value: no second section was added behind the
    // marks.
    QCOMPARE(content.count("[db]"), 1);
    QVERIFY(!content.contains("old.host"));
}

// A file with one section twice (a hand edit, or a save by a version that did not see the first) reads
// as one section and is saved as one, so the value read is always the value written.
void tst_Configer::duplicateSections()
{
    // [DB] and [login] differ from the first sections only in case, so section names are matched
    // without regard to case.
    writeFile(configPath(), "[db]\n"
                            "mssqlServer=first.host\n"
                            "mssqlPort=5433\n"
                            "\n"
                            "[Login]\n"
                            "LastLoginId=sa\n"
                            "\n"
                            "[DB]\n"
                            "; kept\n"
                            "mssqlServer=second.host\n"
                            "dipUser=reader01\n"
                            "\n"
                            "[login]\n"
                            "LastLoginId=stale\n");
    TConfiger config(configPath());
    // The first section's value wins where both copies hold a key, while a key only the later copy
    // holds (dipUser) is still read.
    QCOMPARE(config.mssqlServer, u"first.host"_s);
    QCOMPARE(config.mssqlPort, 5433);
    QCOMPARE(config.dipUser, u"reader01"_s);
    // The first [Login] wins in the same way; "stale" in the second copy is ignored.
    QCOMPARE(TConfiger::ReadLastLoginId(configPath()), u"sa"_s);

    config.mssqlServer = u"new.host"_s;
    config.dipUser = u"reader02"_s;
    QVERIFY(config.SaveConfig());
    QVERIFY(TConfiger::WriteLastLoginId(configPath(), u"张三"_s));
    const TConfiger loaded(configPath());
    QCOMPARE(loaded.mssqlServer, u"new.host"_s);
    QCOMPARE(loaded.dipUser, u"reader02"_s);
    QCOMPARE(TConfiger::ReadLastLoginId(configPath()), u"张三"_s);

    const QList<QByteArray> lines = readFile(configPath()).split('\n');
    // After the save the copies are merged into the first section. Its own lines come first, then
    // the later copy's comment and dipUser. The later mssqlServer, which the first one shadowed,
    // is dropped.
    QCOMPARE(lines.mid(0, 5), (QList<QByteArray>{"[db]", "mssqlServer=new.host", "mssqlPort=5433", "; kept",
                                                 "dipUser=reader02"}));
    // Counting both spellings shows that one section of each name is left.
    QCOMPARE(lines.count("[db]") + lines.count("[DB]"), 1);
    QCOMPARE(lines.count("[Login]") + lines.count("[login]"), 1);
    QVERIFY(!readFile(configPath()).contains("second.host"));
    QVERIFY(!readFile(configPath()).contains("stale"));
}

void tst_Configer::filesAreOwnerOnly_data()
{
    // existing: a readable file is there before the save. loginOnly: WriteLastLoginId writes the
    // file instead of SaveConfig.
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("loginOnly");

    QTest::newRow("settings, new file") << false << false;
    QTest::newRow("settings, existing readable file") << true << false;
    QTest::newRow("login name, new file") << false << true;
}

void tst_Configer::filesAreOwnerOnly()
{
    QFETCH(bool, existing);
    QFETCH(bool, loginOnly);
    // A file in a folder that does not exist yet also checks that the folder is created.
    const QString path = m_dir->filePath(u"config/cfg.ini"_s);
    if (existing) {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        writeFile(path, "[db]\n");
        // Group and others can read the file beforehand, so the row checks that a save takes those
        // rights away, not just that new files start private.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                                | QFileDevice::ReadGroup));
    }

    if (loginOnly) {
        QVERIFY(TConfiger::WriteLastLoginId(path, u"sa"_s));
    } else {
        TConfiger config(path);
        fillServerSettings(config);
        QVERIFY(config.SaveConfig());
    }

    const QFileDevice::Permissions permissions = QFileInfo(path).permissions();
    // The owner keeps read and write; every group and other bit must be cleared.
    QVERIFY(permissions.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(permissions & GroupOrOther, QFileDevice::Permissions());
}

void tst_Configer::saveRefusesInvalidSettings_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("error");

    // The exact messages SaveConfig reports; each row pairs a bad port or password with the
    // message it must produce.
    const QString portError = u"端口必须是 1 到 65535 之间的整数."_s;
    const QString controlError = u"连接参数中不能含有换行等控制字符."_s;
    QTest::newRow("port zero") << 0 << u"pw"_s << portError;
    QTest::newRow("port too large") << 65536 << u"pw"_s << portError;
    // A line break in a value would start a new line in the INI file, here smuggling in a
    // providerIdx key.
    QTest::newRow("line break in password") << 5432 << u"pw\nproviderIdx=1"_s << controlError;
    // Scrambles to a line feed.
    QTest::newRow("control character in password") << 5432 << u"\x0b"_s << controlError;
}

void tst_Configer::saveRefusesInvalidSettings()
{
    QFETCH(int, port);
    QFETCH(QString, password);
    QFETCH(QString, error);
    // Compared after the refused save: the file must be left byte for byte as it was.
    const QByteArray before = "[db]\nmssqlServer=db.local\n"_ba;
    writeFile(configPath(), before);

    TConfiger config(configPath());
    config.mssqlPort = port;
    config.mssqlPw = password;
    QString reason;
    // A refused save returns false and puts the reason in the string it is given.
    QVERIFY(!config.SaveConfig(&reason));
    QCOMPARE(reason, error);
    QCOMPARE(readFile(configPath()), before);
}

void tst_Configer::parsePort_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("port"); // 0: refused

    // Accepted: decimal digits with optional blanks around them, from 1 to 65535. Refused: a sign,
    // a fraction, letters, zero, out-of-range values, and values too large for an int.
    QTest::newRow("plain") << u"5432"_s << 5432;
    QTest::newRow("blanks around") << u" 6543 "_s << 6543;
    QTest::newRow("lowest") << u"1"_s << 1;
    QTest::newRow("highest") << u"65535"_s << 65535;
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("letters") << u"abc"_s << 0;
    QTest::newRow("trailing letter") << u"54a"_s << 0;
    QTest::newRow("decimal") << u"5432.0"_s << 0;
    QTest::newRow("signed") << u"+80"_s << 0;
    QTest::newRow("negative") << u"-1"_s << 0;
    QTest::newRow("zero") << u"0"_s << 0;
    QTest::newRow("too large") << u"65536"_s << 0;
    QTest::newRow("overflow") << u"99999999999"_s << 0;
}

void tst_Configer::parsePort()
{
    QFETCH(QString, text);
    QFETCH(int, port);

    QString error;
    // A refused text gives no value plus the port message; an accepted one leaves the error string
    // untouched.
    const std::optional<int> parsed = TConfiger::ParsePort(text, &error);
    if (port == 0) {
        QVERIFY(!parsed);
        QCOMPARE(error, u"端口必须是 1 到 65535 之间的整数."_s);
    } else {
        QCOMPARE(parsed, std::optional<int>(port));
        QCOMPARE(error, QString());
    }
}

void tst_Configer::connectionString_data()
{
    // kind is the providerIdx number: in these rows 0 is server, 1 file and 2 lookup, while 7
    // matches none of them. saved is what ConnStr holds after the save; connection is what
    // ConnectionString returns.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("defaultCon");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("connection");

    const QString server =
        u"Provider=QPSQL;Data Source=db.local;Port=5433;Initial Catalog=图书馆;User ID=librarian;Password=秘密"_s;
    const QString file = u"Provider=QSQLITE;Data Source=/srv/books.db"_s;
    const QString lookup =
        u"Provider=QPSQL;Data Source=pg.local;Port=5434;Initial Catalog=quorin;User ID=lib;Password=secret"_s;

    QTest::newRow("server") << 0 << false << server << server;
    // defaultCon matters only to the file kind; a server connection ignores it.
    QTest::newRow("server, default file flag ignored") << 0 << true << server << server;
    QTest::newRow("file") << 1 << false << file << file;
    // The saved ConnStr still names the chosen file, but with the flag set the connection goes to
    // the default database instead.
    QTest::newRow("default file") << 1 << true << file << defaultFileConnection();
    // The lookup kind stores no ConnStr; its connection comes from the server's five-line answer.
    QTest::newRow("lookup") << 2 << false << QString() << lookup;
    // An unknown kind gives an empty connection string and saves no ConnStr.
    QTest::newRow("unknown kind") << 7 << false << QString() << QString();
}

void tst_Configer::connectionString()
{
    QFETCH(int, kind);
    QFETCH(bool, defaultCon);
    QFETCH(QString, saved);
    QFETCH(QString, connection);
    TFakeHttpServer lookup;
    // Only the lookup row asks the server; every other kind must give its answer without it.
    lookup.Answer(200, "pg.local\n5434\nlib\nsecret\nquorin\n");

    TConfiger config(configPath());
    fillServerSettings(config);
    config.dipUrl = lookup.Url(u"/dip"_s);
    config.providerIdx = kind;
    config.defaultCon = defaultCon;
    QVERIFY(config.SaveConfig());

    // Checks the stored ConnStr first, then the connection from the object that saved and from a
    // fresh one loaded from the file.
    QCOMPARE(savedConnStr(configPath()), saved);
    QCOMPARE(config.ConnectionString(), connection);
    QCOMPARE(TConfiger(configPath()).ConnectionString(), connection);
}

void tst_Configer::connectionValuesReadBackExactly_data()
{
    QTest::addColumn<QString>("value");

    // Values that a naive "key=value;" reader would cut short, trim, unquote or split into extra
    // keys.
    QTest::newRow("plain") << u"secret"_s;
    QTest::newRow("semicolon") << u"a;b"_s;
    QTest::newRow("a key after a semicolon") << u"x;Schema=other"_s;
    QTest::newRow("leading blank") << u" pw"_s;
    QTest::newRow("trailing blank") << u"pw "_s;
    QTest::newRow("double quotes around") << u"\"q\""_s;
    QTest::newRow("double quote inside") << u"a\"b;c"_s;
    QTest::newRow("single quote first") << u"'q"_s;
    QTest::newRow("equals sign") << u"a=b"_s;
    QTest::newRow("chinese with blanks") << u" 秘密 口令 "_s;
}

// Every value typed into the settings comes back exactly from the connection string, and no value adds a
// key to it.
void tst_Configer::connectionValuesReadBackExactly()
{
    QFETCH(QString, value);

    // Port 1 on the loopback refuses at once; the values are read back from the string and the driver.
    TDatabase server;
    // Port 1 on the loopback refuses, so the connect fails. The same value goes into the catalog,
    // user and password, and each must be read back unchanged.
    QVERIFY(!server.TryConnect(TConfiger::ServerConnectionString(u"127.0.0.1"_s, u"1"_s, value, value, value)));
    QCOMPARE(server.ProviderName(), TDatabase::ServerProvider);
    QCOMPARE(server.DataSourceName(), u"127.0.0.1"_s);
    QCOMPARE(server.ConnectionValue(u"Port"_s), u"1"_s);
    QCOMPARE(server.ConnectionValue(u"Initial Catalog"_s), value);
    QCOMPARE(server.ConnectionValue(u"User ID"_s), value);
    QCOMPARE(server.ConnectionValue(u"Password"_s), value);
    // A value holding ";Schema=" must not turn into a Schema key.
    QCOMPARE(server.ConnectionValue(u"Schema"_s), QString());
    // The driver was given the exact values too, not only the parsed string.
    QCOMPARE(server.Connection().databaseName(), value);
    QCOMPARE(server.Connection().userName(), value);
    QCOMPARE(server.Connection().password(), value);

    // A missing file is not created by a plain connect.
    TDatabase file;
    // The value becomes a file name inside the temporary directory, so file names with ";", quotes
    // and blanks are tested as well.
    const QString path = m_dir->filePath(value);
    QVERIFY(!file.TryConnect(TConfiger::FileConnectionString(path)));
    QCOMPARE(file.ProviderName(), TDatabase::FileProvider);
    QCOMPARE(file.DataSourceName(), path);

    // The saved settings give the same string.
    TConfiger config(configPath());
    fillServerSettings(config);
    config.mssqlPw = value;
    QVERIFY(config.SaveConfig());
    // A saved password gives the same string ServerConnectionString builds directly from the
    // fields.
    QCOMPARE(TConfiger(configPath()).ConnectionString(),
             TConfiger::ServerConnectionString(u"db.local"_s, u"5433"_s, u"图书馆"_s, u"librarian"_s, value));
}

void tst_Configer::defaultFileIgnoresDamagedConnStr()
{
    // Bytes that are not valid UTF-8, standing in for a damaged ConnStr.
    const QByteArray damaged = "ConnStr=\xff\xfe\x01garbage\n";
    writeFile(configPath(), "[db]\nproviderIdx=1\ndefaultCon=1\n" + damaged);
    // With the file kind and the default flag set, ConnStr is never read, so damage to it does no
    // harm.
    QCOMPARE(TConfiger(configPath()).ConnectionString(), defaultFileConnection());

    // Without the default file the damaged text is what there is to connect with.
    writeFile(configPath(), "[db]\nproviderIdx=1\ndefaultCon=0\n" + damaged);
    // The expected result is simply what UnscrambleText makes of the damaged bytes.
    QCOMPARE(TConfiger(configPath()).ConnectionString(), UnscrambleText("\xff\xfe\x01garbage"));
}

void tst_Configer::serverKindReadsConnStrOnly()
{
    // For the server kind, the connection comes from the stored ConnStr and not from the separate
    // mssql fields.
    TConfiger config(configPath());
    fillServerSettings(config);
    QVERIFY(config.SaveConfig());
    const QString original = config.ConnectionString();
    QVERIFY(original.contains(u"Data Source=db.local;"_s));

    QByteArray content = readFile(configPath());
    // Only the mssqlServer line is edited; ConnStr stays as the save wrote it.
    content.replace("mssqlServer=db.local", "mssqlServer=other.host");
    writeFile(configPath(), content);
    const TConfiger edited(configPath());
    // The field shows the edit, but the connection string still carries the host that was saved.
    QCOMPARE(edited.mssqlServer, u"other.host"_s);
    QCOMPARE(edited.ConnectionString(), original);

    // The string is read when asked for, so a save by someone else since counts.
    TConfiger other(configPath());
    other.mssqlServer = u"third.host"_s;
    QVERIFY(other.SaveConfig());
    // config saved earlier and never reloaded, yet its ConnectionString shows third.host: the file
    // is read again on each call.
    QVERIFY(config.ConnectionString().contains(u"Data Source=third.host;"_s));
}

void tst_Configer::lookupAnswer_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("connection");

    const QString answer =
        u"Provider=QPSQL;Data Source=pg.local;Port=5434;Initial Catalog=quorin;User ID=lib;Password=secret"_s;
    // The answer is exactly five lines: host, port, user, password and catalog. One final line
    // break is allowed, and CRLF endings are accepted.
    QTest::newRow("five lines") << "pg.local\n5434\nlib\nsecret\nquorin"_ba << answer;
    QTest::newRow("five lines, final line break") << "pg.local\n5434\nlib\nsecret\nquorin\n"_ba << answer;
    QTest::newRow("five lines, CRLF") << "pg.local\r\n5434\r\nlib\r\nsecret\r\nquorin\r\n"_ba << answer;
    QTest::newRow("chinese password") << u"pg.local\n5434\nlib\n秘密\nquorin\n"_s.toUtf8()
                                      << u"Provider=QPSQL;Data Source=pg.local;Port=5434;Initial Catalog=quorin;"
                                         "User ID=lib;Password=秘密"_s;
    // An empty port line falls back to 5432.
    QTest::newRow("empty port line") << "pg.local\n\nlib\nsecret\nquorin\n"_ba
                                     << u"Provider=QPSQL;Data Source=pg.local;Port=5432;Initial Catalog=quorin;"
                                        "User ID=lib;Password=secret"_s;
    // Any other number of lines gives an empty connection; a trailing blank line counts as a sixth
    // line.
    QTest::newRow("four lines") << "pg.local\n5434\nlib\nsecret\n"_ba << QString();
    QTest::newRow("six lines") << "pg.local\n5434\nlib\nsecret\nquorin\nextra\n"_ba << QString();
    QTest::newRow("five lines and a blank one") << "pg.local\n5434\nlib\nsecret\nquorin\n\n"_ba << QString();
    QTest::newRow("empty answer") << QByteArray() << QString();
}

void tst_Configer::lookupAnswer()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, connection);
    TFakeHttpServer lookup;
    lookup.Answer(200, body);
    // Records notifications for the length of the test; a good answer must produce none.
    TRecordingNotifier notifier;

    TConfiger config(configPath());
    config.providerIdx = TConfiger::LookupKind;
    config.dipUrl = lookup.Url(u"/dip"_s);
    config.dipUser = u"reader01"_s;

    QCOMPARE(config.ConnectionString(), connection);
    // The lookup is a GET to the configured path, with the user name as the "user" query
    // parameter.
    QVERIFY(lookup.LastRequest().startsWith("GET /dip?user=reader01 HTTP/1.1\r\n"));
    QCOMPARE(notifier.Messages().size(), 0);
}

void tst_Configer::lookupFailure_data()
{
    QTest::addColumn<QString>("failure");

    QTest::newRow("server error") << u"500"_s;
    QTest::newRow("not found") << u"404"_s;
    QTest::newRow("closed port") << u"closed"_s;
    QTest::newRow("no answer in time") << u"silent"_s;
    QTest::newRow("local file address") << u"file"_s;
    QTest::newRow("no address") << u"empty"_s;
}

void tst_Configer::lookupFailure()
{
    QFETCH(QString, failure);
    TFakeHttpServer lookup;
    TRecordingNotifier notifier;
    TConfiger config(configPath());
    config.providerIdx = TConfiger::LookupKind;
    config.dipUser = u"reader01"_s;
    config.dipUrl = lookup.Url(u"/dip"_s);
    // Short timeout so the silent row fails in a fraction of a second.
    config.SetLookupTimeoutMs(300);

    // A failing server may still send five lines; they must not be used.
    const QByteArray fiveLines = "pg.local\n5434\nlib\nsecret\nquorin\n";
    // These statuses still carry five well-formed lines, so the row checks that the status alone
    // decides.
    if (failure == u"500"_s || failure == u"404"_s) {
        lookup.Answer(failure.toInt(), fiveLines);
    } else if (failure == u"closed"_s) {
        // Listening only reserves a free port. The QTcpServer is destroyed at the end of this
        // block, so by the time the lookup runs, that port refuses connections.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        config.dipUrl = u"http://127.0.0.1:%1/dip"_s.arg(closed.serverPort());
    } else if (failure == u"silent"_s) {
        lookup.StaySilent();
    } else if (failure == u"file"_s) {
        writeFile(m_dir->filePath(u"answer"_s), fiveLines);
        // A file: URL to a local file holding five good lines must not be used as an answer.
        config.dipUrl = QUrl::fromLocalFile(m_dir->filePath(u"answer"_s)).toString();
    } else {
        config.dipUrl.clear();
    }

    // Every failure gives an empty connection and exactly one "info" message with LookupInfo.
    QCOMPARE(config.ConnectionString(), QString());
    QCOMPARE(notifier.Messages().size(), 1);
    QCOMPARE(notifier.Messages().first().Kind, u"info"_s);
    QCOMPARE(notifier.Messages().first().Text, LookupInfo);
}

void tst_Configer::postForm()
{
    TFakeHttpServer server;
    server.Answer(200, "thanks");

    // Fields are sent in the order given, and the values include characters that form encoding
    // must escape.
    const RHttpResult result = THttpClient::PostForm(QUrl(server.Url(u"/feedback"_s)),
                                                     {{u"name"_s, u"张三"_s}, {u"note"_s, u"a&b=c d+e"_s}});

    QVERIFY2(result.Ok, qPrintable(result.Error));
    QCOMPARE(result.Status, 200);
    QCOMPARE(result.Body, "thanks"_ba);
    const QByteArray request = server.LastRequest();
    QVERIFY(request.startsWith("POST /feedback HTTP/1.1\r\n"));
    QVERIFY(request.toLower().contains("\r\ncontent-type: application/x-www-form-urlencoded"));
    // "&", "=", " " and "+" become %26, %3D, %20 and %2B, so a space is sent as %20 and not as
    // "+". The name is sent as its percent-encoded UTF-8 bytes.
    QVERIFY(request.endsWith("\r\n\r\nname=%E5%BC%A0%E4%B8%89&note=a%26b%3Dc%20d%2Be"));
}

void tst_Configer::lastLoginId()
{
    TConfiger config(configPath());
    fillServerSettings(config);
    QVERIFY(config.SaveConfig());
    // The settings as saved, so the test can check later that writing the login name left them
    // untouched.
    const QByteArray settings = readFile(configPath());

    QVERIFY(TConfiger::WriteLastLoginId(configPath(), u"张三"_s));
    // A second write replaces the name rather than adding a second entry.
    QVERIFY(TConfiger::WriteLastLoginId(configPath(), u"李四"_s));
    QCOMPARE(TConfiger::ReadLastLoginId(configPath()), u"李四"_s);

    const QByteArray content = readFile(configPath());
    QVERIFY(content.startsWith(settings));
    // The [Login] section is appended after the settings, set off by a blank line, with one
    // LastLoginId line and a final line break.
    QCOMPARE(content.mid(settings.size()), "\n[Login]\nLastLoginId="_ba + u"李四"_s.toUtf8() + "\n");

    QString error;
    // A name holding a line break and a section header is refused with an error, and the stored
    // name stays as it was.
    QVERIFY(!TConfiger::WriteLastLoginId(configPath(), u"sa\n[db]"_s, &error));
    QCOMPARE(TConfiger::ReadLastLoginId(configPath()), u"李四"_s);
}

// Runs under QCoreApplication without a GUI, which applicationDirPath and the network classes
// need.
QTEST_GUILESS_MAIN(tst_Configer)
#include "tst_configer.moc"

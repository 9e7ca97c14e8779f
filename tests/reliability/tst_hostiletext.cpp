/*
 * Pushes hostile text through the text search conditions of the book, journal, reader and loan
 * searches, through the operator-text writers, and through operator passwords, on every engine.
 * searches builds a read-only fixture once per engine with ensureSearchFixture. It runs each
 * condition with the hostile text and with a plain word, requires the same SQL, where text and
 * parameter count from both, then compares the rows found or the refusal message. saves and
 * passwords share a database opened by ensureSaveDatabase. searches clears savesEngine and
 * ensureSaveDatabase clears the fixture, so switching between the two kinds of case reopens a
 * fresh schema.
 */
#include "circulation/fines/FineQuery.h"
#include "circulation/queries/LoanQuery.h"
#include "data/Clock.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "holdings/catalog/CatalogSet.h"
#include "holdings/lookups/PublisherSet.h"
#include "holdings/readers/ReaderSet.h"
#include "holdings/readers/ReaderskindSet.h"
#include "holdings/titles/BookSet.h"
#include "holdings/titles/JournalSet.h"
#include "project/Company.h"
#include "project/KeyValue2.h"
#include "project/Operator.h"
#include "project/OperatorSet.h"
#include "project/PickListSet.h"
#include "support/AsSuperUser.h"
#include "support/RecordingNotifier.h"
#include "support/TestDatabase.h"

#include <algorithm>
#include <QHash>
#include <QSqlRecord>
#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;

// Text an operator may paste, or a caller may hand over, driven through every search condition and every
// writer of operator text on both engines. A search finds exactly the rows that hold the text (wildcards,
// quotes and blanks are letters), or is refused with the reason; a save keeps the text exactly, or is
// refused before anything is written.
namespace {

const QChar kNul(u'\0');
const QString kSqlLike = u"O'Neil \"q\" -- ; % _ \\ [x] /* c */"_s;
// Used both as a fixture value and as a hostile text, so the "=" conditions must find the "long"
// row.
const QString kLong = QString(50000, u'w');
// The reason text the database layer is expected to give for refusing a NUL.
const QString kNulReason = u"文本中含有空字符 (U+0000), 不能保存, 也不能用来查找."_s;
// %1 takes the unpaired surrogate's code unit in hexadecimal, for example "D834".
const QString kLoneReason = u"文本中含有无效的字符 (不成对的代理项 U+%1), 不能保存, 也不能用来查找."_s;
// SQLite's limit on a "like" pattern (50,000 bytes); the editors never let that much through.
const QString kTooComplex = u"LIKE or GLOB pattern too complex"_s;

// The fixture: one class, book, journal, reader kind, reader, book loan and journal loan per value, every
// text column of each holding the value itself, so the right answer of a search is known from the value.
struct TValue
{
    // The name of the fixture row that expected result lists use in place of an Id.
    const char16_t* Label;
    QString Text;
};

const QList<TValue>& fixtureValues()
{
    // The values come in near pairs that a careless search would merge: clef and clef2 share a
    // high surrogate, fullwidth and halfwidth differ only in character width, blanks is trimmed
    // plus outer spaces, and the percent and underscore values differ in the number and kind of
    // wildcards.
    static const QList<TValue> values{
        {u"pctus", u"折扣%_价"_s},
        {u"pct", u"100%"_s},
        {u"us", u"A_1"_s},
        {u"pctpct", u"利润%%"_s},
        {u"sql", kSqlLike},
        {u"clef", u"乐谱\U0001D11E"_s},
        {u"clef2", u"乐谱\U0001D11F"_s}, // shares the high half of the pair with "clef"
        {u"fullwidth", u"ＳＱＬ数据库\u3000原理"_s},
        {u"halfwidth", u"SQL数据库 原理"_s},
        {u"blanks", u"  两端空格  "_s},
        {u"trimmed", u"两端空格"_s},
        {u"long", kLong},
    };
    return values;
}

// One hostile text and what it must find: `exact` under the "=" conditions, `contains` under the ones that
// look inside a column; none of them is the prefix of a class code. A `refusal` refuses every condition.
struct THostile
{
    // The name of the data row.
    const char* Name;
    QString Text;
    // Labels expected under "=" conditions.
    QStringList Exact;
    // Labels expected under "like" conditions.
    QStringList Contains;
    // When set, every condition must be refused with this reason.
    QString Refusal;
    // Only "like" conditions on SQLite take the kTooComplex refusal for this text, as decided in
    // searches_data.
    bool TooComplexOnSQLite = false;
};

const QList<THostile>& hostileTexts()
{
    // Worked example: "_" read as a letter is found inside pctus, sql and us, and no other value
    // holds an underscore, whereas a wildcard "_" would match every row. In the same way "%%"
    // finds only pctpct, because "100%" has a single percent sign.
    static const QList<THostile> texts{
        {"lone NUL", QString(kNul), {}, {}, kNulReason},
        {"embedded NUL", u"数据"_s + kNul + u"库"_s, {}, {}, kNulReason},
        // without the refusal the half would be dropped or replaced and the search find both "乐谱" rows
        {"lone high surrogate", u"乐谱"_s + QChar(0xD834), {}, {}, kLoneReason.arg(u"D834"_s)},
        {"lone low surrogate", QChar(0xDD1E) + u"b"_s, {}, {}, kLoneReason.arg(u"DD1E"_s)},
        {"surrogate pair", u"乐谱\U0001D11E"_s, {u"clef"_s}, {u"clef"_s}, {}},
        {"50000 characters", kLong, {u"long"_s}, {u"long"_s}, {}, true},
        {"SQL-looking", kSqlLike, {u"sql"_s}, {u"sql"_s}, {}},
        {"quote", u"'"_s, {}, {u"sql"_s}, {}},
        {"backslash and brackets", u"\\ [x]"_s, {}, {u"sql"_s}, {}},
        {"percent underscore", u"%_"_s, {}, {u"pctus"_s}, {}},
        {"underscore", u"_"_s, {}, {u"pctus"_s, u"sql"_s, u"us"_s}, {}},
        {"only percent", u"%%"_s, {}, {u"pctpct"_s}, {}},
        {"full-width and CJK", u"ＳＱＬ数据库\u3000原理"_s, {u"fullwidth"_s}, {u"fullwidth"_s}, {}},
        {"blanks around", u"  两端空格  "_s, {u"blanks"_s}, {u"blanks"_s}, {}},
    };
    return texts;
}

// One value per search object that search() can build.
enum class TSearcher { Books, Journals, Readers, BookLoans, JournalLoans };
// How a condition compares: "=", "like" inside the column, or the prefix of a class code.
enum class TMatch { Exact, Contains, ClassPrefix };

struct TCondition
{
    // Selects the search object that search() builds for this condition.
    TSearcher Searcher;
    // Used only in data row names.
    const char* Set;
    // The field name passed to SetCondition.
    const char16_t* Field;
    TMatch Match;
};

// Every condition of the searches that takes text, the catalogue and publisher lookups among them.
const QList<TCondition>& textConditions()
{
    using enum TSearcher;
    using enum TMatch;
    // ClassPrefix conditions expect no rows, because no hostile text begins any class code.
    static const QList<TCondition> conditions{
        {Books, "books", u"Code", Exact},
        {Books, "books", u"Name", Contains},
        {Books, "books", u"ISBN", Exact},
        {Books, "books", u"Ping", Exact},
        {Books, "books", u"Location", Exact},
        {Books, "books", u"Author", Exact},
        {Books, "books", u"CataMark", Exact},
        {Books, "books", u"CataName", Contains},
        {Books, "books", u"CataCode", ClassPrefix},
        {Books, "books", u"Shou", Exact},
        {Books, "books", u"Publisher", Contains},
        {Books, "books", u"Kai", Exact},
        {Books, "books", u"Zhuang", Exact},
        {Books, "books", u"Lang", Contains},
        {Books, "books", u"Keyword", Contains},
        {Journals, "journals", u"Code", Exact},
        {Journals, "journals", u"Name", Contains},
        {Journals, "journals", u"ISSN", Exact},
        {Journals, "journals", u"Ping", Exact},
        {Journals, "journals", u"Location", Exact},
        {Journals, "journals", u"Editor", Contains},
        {Journals, "journals", u"CataMark", Exact},
        {Journals, "journals", u"CataName", Contains},
        {Journals, "journals", u"CataCode", ClassPrefix},
        {Journals, "journals", u"Pubperiod", Contains},
        {Journals, "journals", u"Publisher", Contains},
        {Journals, "journals", u"Kai", Exact},
        {Journals, "journals", u"TotalNo", Contains},
        {Journals, "journals", u"YearNo", Contains},
        {Journals, "journals", u"Lang", Contains},
        {Journals, "journals", u"Keyword", Contains},
        {Readers, "readers", u"Code", Exact},
        {Readers, "readers", u"Name", Contains},
        {Readers, "readers", u"Ping", Exact},
        {Readers, "readers", u"Tel", Contains},
        {Readers, "readers", u"Address", Contains},
        {Readers, "readers", u"Sex", Exact},
        {Readers, "readers", u"Dept", Exact},
        {Readers, "readers", u"IdCode", Contains},
        {Readers, "readers", u"Keyword", Contains},
        {BookLoans, "book loans", u"Loanman", Exact},
        {BookLoans, "book loans", u"Renewman", Exact},
        {BookLoans, "book loans", u"Returnman", Exact},
        {BookLoans, "book loans", u"BookCode", Contains},
        {BookLoans, "book loans", u"BookName", Contains},
        {BookLoans, "book loans", u"BookISBN", Contains},
        {BookLoans, "book loans", u"BookPublisher", Contains},
        {BookLoans, "book loans", u"ReaderCode", Contains},
        {BookLoans, "book loans", u"ReaderName", Contains},
        {BookLoans, "book loans", u"ReaderDept", Contains},
        {JournalLoans, "journal loans", u"Loanman", Exact},
        {JournalLoans, "journal loans", u"Renewman", Exact},
        {JournalLoans, "journal loans", u"Returnman", Exact},
        {JournalLoans, "journal loans", u"ReaderCode", Contains},
        {JournalLoans, "journal loans", u"ReaderName", Contains},
        {JournalLoans, "journal loans", u"ReaderDept", Contains},
        {JournalLoans, "journal loans", u"JourCode", Contains},
        {JournalLoans, "journal loans", u"JourName", Contains},
        {JournalLoans, "journal loans", u"JourISSN", Contains},
        {JournalLoans, "journal loans", u"JourPeriod", Exact},
    };
    return conditions;
}

// The fixture's rows by Id, one map per searcher.
struct TFixture
{
    // The engine the fixture was built for; empty means no fixture exists.
    QString Engine;
    // For each searcher, maps a row Id to the label of the fixture value it holds.
    QHash<int, QHash<int, QString>> Labels; // by int(TSearcher)
};

TFixture& fixture()
{
    // Static so that the fixture survives across data rows and is built only when the engine
    // changes.
    static TFixture f;
    return f;
}

int count(const QString& table)
{
    // Returns -1 when the count query gives no row.
    QSqlQuery query = Database().Select(u"select count(*) from %1"_s.arg(table));
    return query.next() ? query.value(0).toInt() : -1;
}

// Reads the listed columns of one row as strings in column order, or returns the single element
// "<no row>". Table, column and key names are spliced into the SQL text, so they must be literals.
QStringList columnsOf(const QString& table, const QString& columns, const QString& key, const QVariant& id)
{
    QSqlQuery query =
        Database().Select(u"select %1 from %2 where %3=:Key"_s.arg(columns, table, key), {MakeParam(u"Key"_s, id)});
    QStringList values;
    if (!query.next())
        return {u"<no row>"_s};
    for (int i = 0; i < query.record().count(); ++i)
        values.append(query.value(i).toString());
    return values;
}

RBook bookOf(const QString& t)
{
    RBook b;
    // Every text field holds the value, so any text condition on the row meets it.
    b.Code = b.Name = b.Ping = b.Author = b.ISBN = b.Zhong = b.Shou = b.Publisher = b.Pubdate = b.Kai = b.Binding =
        b.Language = b.Belongs = b.Pages = b.Appendix = b.Location = b.Contents = b.Notes = t;
    b.QtyLib = 1;
    return b;
}
// The same 18 fields, in the order the book writers read them back; this is why their Columns is
// 18.
const QString kBookColumns = u"Code, Name, Ping, Author, ISBN, Zhong, Shou, Publisher, Pubdate, Kai, Binding, "
                             u"Language, Belongs, Pages, Appendix, Location, Contents, Notes"_s;

RJournal journalOf(const QString& t)
{
    RJournal j;
    j.Code = j.Name = j.Ping = j.Editor = j.ISSN = j.Publisher = j.PubPeriod = j.YearNo = j.TotalNo = j.Lang = j.Kai =
        j.Location = j.Appendix = j.Contents = t;
    j.QtyLib = 1;
    return j;
}
// The 14 journal fields read back by the journal writers.
const QString kJournalColumns = u"Code, Name, Ping, Editor, ISSN, Publisher, PubPeriod, YearNo, TotalNo, Lang, Kai, "
                                u"Location, Appendix, Contents"_s;

RReader readerOf(const QString& t)
{
    // Starts from RReader::New and overwrites the nine text fields listed in kReaderColumns.
    RReader r = RReader::New();
    r.Code = r.Name = r.Ping = r.Sex = r.Tel = r.Dept = r.Address = r.IDCode = r.Notes = t;
    return r;
}
const QString kReaderColumns = u"Code, Name, Ping, Sex, Tel, Dept, Address, IDCode, Notes"_s;

// Builds the search fixture once per engine: the searches only read it.
bool ensureSearchFixture(const QString& engine)
{
    TFixture& f = fixture();
    if (f.Engine == engine)
        return true;
    // Resets before opening, so that a failed build leaves Engine empty and the next call tries
    // again.
    f = TFixture();
    if (!TTestDatabase::OpenWithSchema(engine))
        return false;
    const QDateTime lent(QDate(2024, 3, 1), QTime(9, 0));
    // n runs from 1 to the number of values. Book loans take Id n and journal loans 100 + n, so
    // with twelve values the Ids never collide.
    int n = 0;
    for (const TValue& v : fixtureValues()) {
        ++n;
        const QString label = QString::fromUtf16(v.Label);
        RCatalog cls;
        cls.Mark = cls.Name = cls.Note = v.Text;
        if (!TCatalogSet::AppendNode(cls))
            return false;
        RBook book = bookOf(v.Text);
        // Each book and journal points at the class that holds the same value, so CataMark and
        // CataName find it.
        book.CataId = cls.Id;
        RJournal journal = journalOf(v.Text);
        journal.CataId = cls.Id;
        RReaderskind kind;
        kind.Name = v.Text;
        RReader reader = readerOf(v.Text);
        // The kind is saved before the reader, so reader.KindId gets the Id the save assigned.
        if (!TBookSet::Save(book) || !TJournalSet::Save(journal) || !TReaderskindSet::Save(kind))
            return false;
        reader.KindId = kind.Id;
        if (!TReaderSet::Save(reader))
            return false;
        // Loans are written as circulation leaves them; the names of who lent, renewed and took back are the
        // value too.
        const QString insert =
            u"insert into loans(Id, LoanDate, ReaderId, BookId, JourId, Loanman, ShldretDate, RenewDate, Renewman, "
            u"ReturnDate, Returnman) values(:Id, :LoanDate, :ReaderId, :BookId, :JourId, :Man, :Due, :LoanDate, "
            u":Man, :Due, :Man)"_s;
        // Binds :LoanDate to both the loan and renew dates, :Due to both the due and return dates,
        // and :Man to all three names. The insert counts only when exactly one row is affected.
        const auto loan = [&](int id, const QVariant& bookId, const QVariant& jourId) {
            return Database().ExecSQL(insert, {MakeParam(u"Id"_s, id), MakeParam(u"LoanDate"_s, lent),
                                               MakeParam(u"ReaderId"_s, reader.Id), MakeParam(u"BookId"_s, bookId),
                                               MakeParam(u"JourId"_s, jourId), MakeParam(u"Man"_s, v.Text),
                                               MakeParam(u"Due"_s, lent.addDays(30))}) == 1;
        };
        if (!loan(n, book.Id, QVariant()) || !loan(100 + n, QVariant(), journal.Id))
            return false;
        // Labels are keyed by the Ids that the saves and inserts assigned.
        f.Labels[int(TSearcher::Books)].insert(book.Id, label);
        f.Labels[int(TSearcher::Journals)].insert(journal.Id, label);
        f.Labels[int(TSearcher::Readers)].insert(reader.Id, label);
        f.Labels[int(TSearcher::BookLoans)].insert(n, label);
        f.Labels[int(TSearcher::JournalLoans)].insert(100 + n, label);
    }
    // Set only after every row is in place.
    f.Engine = engine;
    return true;
}

// What one search did: the labels of the rows found, or the message of its refusal.
struct TSearchOutcome
{
    // True when Search threw EAbort.
    bool Refused = false;
    // The first message's kind, ": " and the last message's text.
    QString Message;
    int Messages = 0;
    QStringList Labels;
    // The statement text, taken even after a refusal, so the refusal message can be checked
    // against it.
    QString Sql;
    QString Where;
    // The number of parameters the where builder produced.
    qsizetype Params = 0;
};

template <typename S>
void runSet(S& set, TCustomWhere& where, const QString& field, const QString& text, TSearchOutcome& out)
{
    where.SetCondition(field, text);
    // Records only the messages raised while this one search runs.
    TRecordingNotifier notifier;
    try {
        set.Search();
    } catch (const EAbort&) {
        out.Refused = true;
    }
    out.Sql = set.SqlText();
    out.Messages = int(notifier.Messages().size());
    if (out.Messages > 0)
        out.Message = notifier.Messages().first().Kind + u": "_s + notifier.LastText();
    if (!out.Refused) {
        const TLwDataSet* rows = set.DataSet();
        // Collects each row's Id as text; search() later turns Ids into labels.
        for (int row = 0; row < rows->RecordCount(); ++row)
            out.Labels.append(QString::number(rows->CellValue(row, rows->FieldIndex(u"Id"_s)).toInt()));
    }
}

TSearchOutcome search(TSearcher searcher, const QString& field, const QString& text)
{
    TSearchOutcome out;
    // The books, journals and loan queries return a pointer to their where builder and readers
    // return a reference. The loan queries build for their own TLoanKind.
    switch (searcher) {
    case TSearcher::Books: {
        TBookSet set;
        runSet(set, *set.Where(), field, text, out);
        out.Where = set.Where()->Build().Where;
        out.Params = set.Where()->Build().Params.size();
        break;
    }
    case TSearcher::Journals: {
        TJournalSet set;
        runSet(set, *set.Where(), field, text, out);
        out.Where = set.Where()->Build().Where;
        out.Params = set.Where()->Build().Params.size();
        break;
    }
    case TSearcher::Readers: {
        TReaderSet set;
        runSet(set, set.Where(), field, text, out);
        out.Where = set.Where().Build().Where;
        out.Params = set.Where().Build().Params.size();
        break;
    }
    case TSearcher::BookLoans: {
        TBookLoanQuery set;
        runSet(set, *set.Where(), field, text, out);
        out.Where = set.Where()->BuildFor(TLoanKind::Book).Where;
        out.Params = set.Where()->BuildFor(TLoanKind::Book).Params.size();
        break;
    }
    case TSearcher::JournalLoans: {
        TJourLoanQuery set;
        runSet(set, *set.Where(), field, text, out);
        out.Where = set.Where()->BuildFor(TLoanKind::Journal).Where;
        out.Params = set.Where()->BuildFor(TLoanKind::Journal).Params.size();
        break;
    }
    }
    const QHash<int, QString>& labels = fixture().Labels.value(int(searcher));
    for (QString& id : out.Labels)
        id = labels.value(id.toInt(), u"<unknown row %1>"_s.arg(id));
    // Sorted so that row order does not matter; the expected lists are written in sorted order.
    out.Labels.sort();
    return out;
}

// One writer of operator text: the table it writes, the row it rewrites (none for an insert), the write,
// and a fresh read of the text it stored.
struct TWriter
{
    const char* Name;
    // The table whose row count is compared before and after the write.
    QString Table;
    // Makes the row an update rewrites and returns its key; null for an insert.
    std::function<QVariant()> Prepare;
    // Writes `text` (into the prepared row when there is one); returns the key of the row written.
    std::function<QVariant(const QString& text, const QVariant& key)> Write;
    // Reads back the stored text for the key that Write returned.
    std::function<QStringList(const QVariant& key)> Read;
    // How many stored values Read must return, each equal to the text.
    int Columns = 1;
};

// A plain text of its own for each row an update rewrites.
QString plainName()
{
    // The serial makes each prepared row's text distinct, so rows whose text is a key, such as an
    // operator login, never clash.
    static int serial = 0;
    return u"普通%1"_s.arg(++serial);
}

// The key of the row written, or null when the writer reported no row written.
QVariant keyIf(bool saved, const QVariant& key)
{
    // A null key makes saves fail with "the writer reported no row written".
    return saved ? key : QVariant();
}

QList<TWriter> writers()
{
    QList<TWriter> list;
    const auto bookRead = [](const QVariant& id) { return columnsOf(u"books"_s, kBookColumns, u"Id"_s, id); };
    list.append({"book insert", u"books"_s, nullptr,
                 [](const QString& t, const QVariant&) {
                     RBook b = bookOf(t);
                     const bool saved = TBookSet::Save(b);
                     return keyIf(saved, b.Id);
                 },
                 bookRead, 18});
    list.append({"book update", u"books"_s,
                 []() {
                     RBook b = bookOf(plainName());
                     const bool saved = TBookSet::Save(b);
                     return keyIf(saved, b.Id);
                 },
                 [](const QString& t, const QVariant& id) {
                     RBook b = bookOf(t);
                     b.Id = id.toInt();
                     b.QtyLibRead = b.QtyLib;
                     const bool saved = TBookSet::Save(b);
                     return keyIf(saved, b.Id);
                 },
                 bookRead, 18});
    const auto journalRead = [](const QVariant& id) { return columnsOf(u"journals"_s, kJournalColumns, u"Id"_s, id); };
    list.append({"journal insert", u"journals"_s, nullptr,
                 [](const QString& t, const QVariant&) {
                     RJournal j = journalOf(t);
                     const bool saved = TJournalSet::Save(j);
                     return keyIf(saved, j.Id);
                 },
                 journalRead, 14});
    list.append({"journal update", u"journals"_s,
                 []() {
                     RJournal j = journalOf(plainName());
                     const bool saved = TJournalSet::Save(j);
                     return keyIf(saved, j.Id);
                 },
                 [](const QString& t, const QVariant& id) {
                     RJournal j = journalOf(t);
                     j.Id = id.toInt();
                     j.QtyLibRead = j.QtyLib;
                     const bool saved = TJournalSet::Save(j);
                     return keyIf(saved, j.Id);
                 },
                 journalRead, 14});
    const auto readerRead = [](const QVariant& id) { return columnsOf(u"readers"_s, kReaderColumns, u"Id"_s, id); };
    list.append({"reader insert", u"readers"_s, nullptr,
                 [](const QString& t, const QVariant&) {
                     RReader r = readerOf(t);
                     const bool saved = TReaderSet::Save(r);
                     return keyIf(saved, r.Id);
                 },
                 readerRead, 9});
    list.append({"reader update", u"readers"_s,
                 []() {
                     RReader r = readerOf(plainName());
                     const bool saved = TReaderSet::Save(r);
                     return keyIf(saved, r.Id);
                 },
                 [](const QString& t, const QVariant& id) {
                     RReader r = readerOf(t);
                     r.Id = id.toInt();
                     const bool saved = TReaderSet::Save(r);
                     return keyIf(saved, r.Id);
                 },
                 readerRead, 9});
    const auto kindRead = [](const QVariant& id) { return columnsOf(u"readerskind"_s, u"Name"_s, u"Id"_s, id); };
    list.append({"reader kind insert", u"readerskind"_s, nullptr,
                 [](const QString& t, const QVariant&) {
                     RReaderskind k;
                     k.Name = t;
                     const bool saved = TReaderskindSet::Save(k);
                     return keyIf(saved, k.Id);
                 },
                 kindRead});
    list.append({"reader kind update", u"readerskind"_s,
                 []() {
                     RReaderskind k;
                     k.Name = plainName();
                     const bool saved = TReaderskindSet::Save(k);
                     return keyIf(saved, k.Id);
                 },
                 [](const QString& t, const QVariant& id) {
                     RReaderskind k;
                     k.Id = id.toInt();
                     k.Name = t;
                     const bool saved = TReaderskindSet::Save(k);
                     return keyIf(saved, k.Id);
                 },
                 kindRead});
    const auto publisherRead = [](const QVariant& id) {
        return columnsOf(u"publishers"_s, u"Name, ISBN, Addr"_s, u"Id"_s, id);
    };
    list.append({"publisher insert", u"publishers"_s, nullptr,
                 [](const QString& t, const QVariant&) {
                     RPublisher p{0, t, t, t};
                     const bool saved = TPublisherSet::Save(p);
                     return keyIf(saved, p.Id);
                 },
                 publisherRead, 3});
    list.append({"publisher update", u"publishers"_s,
                 []() {
                     const QString name = plainName();
                     RPublisher p{0, name, name, name};
                     const bool saved = TPublisherSet::Save(p);
                     return keyIf(saved, p.Id);
                 },
                 [](const QString& t, const QVariant& id) {
                     RPublisher p{id.toInt(), t, t, t};
                     const bool saved = TPublisherSet::Save(p);
                     return keyIf(saved, p.Id);
                 },
                 publisherRead, 3});
    const auto classRead = [](const QVariant& id) {
        return columnsOf(u"catalogs"_s, u"Mark, Name, Note"_s, u"Id"_s, id);
    };
    list.append({"class append", u"catalogs"_s, nullptr,
                 [](const QString& t, const QVariant&) {
                     RCatalog c;
                     c.Mark = c.Name = c.Note = t;
                     const bool saved = TCatalogSet::AppendNode(c);
                     return keyIf(saved, c.Id);
                 },
                 classRead, 3});
    list.append({"class update", u"catalogs"_s,
                 []() {
                     RCatalog c;
                     c.Mark = c.Name = c.Note = plainName();
                     const bool saved = TCatalogSet::AppendNode(c);
                     return keyIf(saved, c.Id);
                 },
                 [](const QString& t, const QVariant& id) {
                     RCatalog c;
                     c.Id = id.toInt();
                     c.Mark = c.Name = c.Note = t;
                     const bool saved = TCatalogSet::UpdateNode(c);
                     return keyIf(saved, c.Id);
                 },
                 classRead, 3});
    // The login name is the operator's key: the added row is looked for among all of them by exact text, so
    // the read does not lean on the database's own comparison of the hostile text.
    list.append({"operator add", u"operator"_s, nullptr,
                 [](const QString& t, const QVariant&) {
                     TOperatorSet set;
                     // The password is left empty, and the login itself is the key returned.
                     const bool saved = set.AddOperator(t, QString(), t, t, t, t);
                     return keyIf(saved, t);
                 },
                 [](const QVariant& login) {
                     QSqlQuery query =
                         Database().Select(u"select LoginId, Name, Contact, Note, Rights from operator"_s);
                     // Stays "<no row>" until a row's login equals the text; if several rows
                     // matched, the last one would be kept.
                     QStringList found{u"<no row>"_s};
                     while (query.next()) {
                         if (query.value(0).toString() != login.toString())
                             continue;
                         found.clear();
                         for (int i = 0; i < 5; ++i)
                             found.append(query.value(i).toString());
                     }
                     return found;
                 },
                 5});
    list.append({"operator update", u"operator"_s,
                 []() {
                     const QString login = plainName();
                     TOperatorSet set;
                     const bool saved = set.AddOperator(login, QString(), login, login, login, login);
                     return keyIf(saved, login);
                 },
                 [](const QString& t, const QVariant& login) {
                     TOperatorSet set;
                     // std::nullopt passes no password, so only the four text fields change.
                     const bool saved = set.UpdateOperator(login.toString(), std::nullopt, t, t, t, t);
                     return keyIf(saved, login);
                 },
                 [](const QVariant& login) {
                     return columnsOf(u"operator"_s, u"Name, Contact, Note, Rights"_s, u"LoginId"_s, login);
                 },
                 4});
    list.append({"fine insert", u"fines"_s, nullptr,
                 [](const QString& t, const QVariant&) {
                     RFine fine;
                     fine.PaytypeId = PayLater;
                     fine.Finefund = 1.5;
                     fine.Fineman = fine.Finenote = t;
                     QString message;
                     // The message StoreFine fills in is not checked; only the returned flag and
                     // the stored columns count.
                     const bool saved = TFineQuery::StoreFine(fine, message);
                     return keyIf(saved, fine.Id);
                 },
                 [](const QVariant& id) { return columnsOf(u"fines"_s, u"Fineman, Finenote"_s, u"Id"_s, id); }, 2});
    // The pick list holds the text as one item beside a plain one; read back through its own parser.
    list.append({"pick list items", u"options"_s, []() { return QVariant(3); },
                 [](const QString& t, const QVariant& key) {
                     const bool saved = TPickListSet::SaveItems(key.toInt(), {t, u"书库"_s});
                     return keyIf(saved, key);
                 },
                 [](const QVariant& key) {
                     QStringList items;
                     TPickListSet::LoadItems(key.toInt(), items);
                     // Returns just the hostile item when the list reads back as exactly two items
                     // with the plain one second; otherwise it returns the whole list, so a wrong
                     // split shows in the comparison.
                     return items.size() == 2 && items.at(1) == u"书库"_s ? QStringList{items.at(0)} : items;
                 }});
    list.append({"company", u"Company"_s,
                 []() {
                     // The existing company row is loaded and rewritten, so the count stays the
                     // same.
                     TCompany company;
                     company.Load();
                     return QVariant(company.Id);
                 },
                 [](const QString& t, const QVariant& id) {
                     TCompany company;
                     company.Load();
                     company.CompanyName = company.Manager = company.Tel = company.Fax = company.Address = company.Zip =
                         company.Profile = t;
                     const bool saved = company.Save();
                     return keyIf(saved, id);
                 },
                 [](const QVariant& id) {
                     return columnsOf(u"Company"_s, u"CompanyName, Manager, Tel, Fax, Address, Zip, Profile"_s, u"Id"_s,
                                      id);
                 },
                 7});
    list.append({"key value", u"keyvalue"_s, []() { return QVariant(TKeyValue2::DailyTipPromptKey); },
                 [](const QString& t, const QVariant& key) {
                     TKeyValue2 values;
                     // Only Vstr is read back; the other arguments just fill the row.
                     const bool saved = values.WriteRow(key.toInt(), t, true, 0.8, 3);
                     return keyIf(saved, key);
                 },
                 [](const QVariant& key) { return columnsOf(u"keyvalue"_s, u"Vstr"_s, u"KeyId"_s, key); }});
    return list;
}

// The engine the save cases' database is open for; empty forces a reopen.
QString savesEngine;

bool ensureSaveDatabase(const QString& engine)
{
    if (savesEngine == engine)
        return true;
    // Opening the schema wipes the search rows, so the fixture is dropped and the next search
    // rebuilds it.
    fixture() = TFixture();
    savesEngine.clear();
    if (!TTestDatabase::OpenWithSchema(engine))
        return false;
    savesEngine = engine;
    return true;
}

} // namespace

// Needed so that TSearcher can sit in a QTest data column.
Q_DECLARE_METATYPE(TSearcher)

class tst_HostileText : public QObject
{
    Q_OBJECT

private slots:
    // Fixes Clock once for the whole run, so anything stamped from it is the same in every case.
    void initTestCase() { Clock::SetFixed(QDateTime(QDate(2024, 3, 20), QTime(10, 0))); }

    void searches_data();
    void searches();
    void saves_data();
    void saves();
    void passwords_data();
    void passwords();
};

void tst_HostileText::searches_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<TSearcher>("searcher");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QString>("refusal");
    for (const QString& engine : TTestDatabase::Engines()) {
        for (const THostile& h : hostileTexts()) {
            // Each engine gets 14 hostile texts × 60 conditions = 840 rows.
            for (const TCondition& c : textConditions()) {
                QString refusal = h.Refusal;
                // a class prefix is looked up through the class-code index first, so the engine's like()
                // never meets a candidate for so long a prefix and the search simply finds nothing
                if (refusal.isEmpty() && h.TooComplexOnSQLite && engine == TTestDatabase::SQLite &&
                    c.Match == TMatch::Contains)
                    refusal = kTooComplex;
                // A ClassPrefix condition keeps an empty list.
                QStringList found;
                if (c.Match == TMatch::Exact)
                    found = h.Exact;
                else if (c.Match == TMatch::Contains)
                    found = h.Contains;
                QTest::addRow("%s/%s/%s %s", qPrintable(engine), h.Name, c.Set, qPrintable(QString::fromUtf16(c.Field)))
                    << engine << c.Searcher << QString::fromUtf16(c.Field) << h.Text << found << refusal;
            }
        }
    }
}

void tst_HostileText::searches()
{
    QFETCH(QString, engine);
    QFETCH(TSearcher, searcher);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    QFETCH(QString, refusal);
    // The fixture's schema replaces the one the saves wrote into, so the next save case must
    // reopen its own.
    savesEngine.clear();
    QVERIFY(ensureSearchFixture(engine));

    const TSearchOutcome outcome = search(searcher, field, text);
    // The typed text changes no statement: the same condition with a plain word reads alike. The word is
    // as long as the text up to three characters, since a server asks a keyword of three and more in
    // the form its trigram indexes serve.
    static QHash<QString, TSearchOutcome> plains;
    // Counts code points: "'" becomes "p", "%_" becomes "pl", the three code points of "乐谱𝄞"
    // become "pla", and any text of five or more becomes "plain".
    const QString plainWord = u"plain"_s.left(std::max<qsizetype>(1, std::min<qsizetype>(text.toUcs4().size(), 5)));
    const QString plainKey = u"%1/%2/%3/%4"_s.arg(engine).arg(int(searcher)).arg(field, plainWord);
    // The plain search runs once per engine, searcher, field and word, and is cached in the static
    // map.
    if (!plains.contains(plainKey))
        plains.insert(plainKey, search(searcher, field, plainWord));
    const TSearchOutcome& plain = plains[plainKey];
    // Identical where text, parameter count and statement show that the hostile text reaches the
    // database only as a parameter.
    QCOMPARE(outcome.Where, plain.Where);
    QCOMPARE(outcome.Params, plain.Params);
    QCOMPARE(outcome.Sql, plain.Sql);
    // The plain word must never be refused, so a refusal can only come from the hostile text.
    QVERIFY(!plain.Refused);
    if (refusal.isEmpty()) {
        QVERIFY2(!outcome.Refused, qPrintable(outcome.Message.left(300)));
        QCOMPARE(outcome.Messages, 0);
        QCOMPARE(outcome.Labels, found);
    } else {
        QVERIFY2(outcome.Refused, qPrintable(outcome.Labels.join(u' ')));
        QCOMPARE(outcome.Messages, 1);
        // A refusal is one "info" message that quotes the statement, then gives the reason after
        // the error prompt.
        QVERIFY2(outcome.Message.startsWith(u"info: SQL语句错误,原文如下:\r\n"_s + outcome.Sql + u"\r\n"_s),
                 qPrintable(outcome.Message.left(300)));
        QVERIFY2(outcome.Message.contains(u"错误提示:\r\n"_s + refusal), qPrintable(outcome.Message.right(300)));
    }
}

void tst_HostileText::saves_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("writer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal");
    const QList<TWriter> all = writers();
    for (const QString& engine : TTestDatabase::Engines()) {
        for (const THostile& h : hostileTexts()) {
            // TWriter holds std::function members, so rows carry the writer's index into writers()
            // instead of the writer itself.
            for (int w = 0; w < all.size(); ++w)
                QTest::addRow("%s/%s/%s", qPrintable(engine), h.Name, all.at(w).Name)
                    << engine << w << h.Text << h.Refusal;
        }
    }
}

void tst_HostileText::saves()
{
    QFETCH(QString, engine);
    QFETCH(int, writer);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    QVERIFY(ensureSaveDatabase(engine));
    // Built once; the update writers' rows still get distinct names from plainName's serial.
    static const QList<TWriter> all = writers();
    const TWriter& w = all.at(writer);
    // Holds full rights for the writes, such as adding operators.
    TAsSuperUser superUser;
    TRecordingNotifier notifier;

    const QVariant prepared = w.Prepare ? w.Prepare() : QVariant();
    // A writer that prepares a row must yield its key.
    QVERIFY(!w.Prepare || !prepared.isNull());
    const int rowsBefore = count(w.Table);
    // A snapshot taken before the write, which a refused write must leave unchanged.
    const QStringList before = prepared.isNull() ? QStringList() : w.Read(prepared);
    QVariant key;
    QString refused;
    try {
        key = w.Write(text, prepared);
    } catch (const EDatabaseError& e) {
        // A refused write must throw EDatabaseError whose driver message is the reason itself.
        refused = e.DriverMessage();
    }
    // Writers raise no messages, whether they succeed or are refused.
    QCOMPARE(notifier.Messages().size(), 0);
    if (refusal.isEmpty()) {
        QVERIFY2(refused.isEmpty(), qPrintable(refused.left(300)));
        QVERIFY2(!key.isNull(), "the writer reported no row written");
        // An insert adds exactly one row and an update adds none.
        QCOMPARE(count(w.Table), rowsBefore + (prepared.isNull() ? 1 : 0));
        const QStringList stored = w.Read(key);
        QCOMPARE(stored.size(), w.Columns);
        for (const QString& value : stored) {
            // The length is checked first, so a dropped or padded character fails with a clear
            // count.
            QCOMPARE(value.size(), text.size());
            QCOMPARE(value, text);
        }
    } else {
        QCOMPARE(refused, refusal);
        // A refused write adds no row and leaves a prepared row as it was.
        QCOMPARE(count(w.Table), rowsBefore);
        if (!prepared.isNull())
            QCOMPARE(w.Read(prepared), before);
    }
}

// A password is stored as a hash, out of the data layer's sight: the text the operator proves at login must
// be exactly the text that was set, or the setting is refused as every other text is.
void tst_HostileText::passwords_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal");
    // A near miss that must not log in; it is checked only for rows that are accepted.
    QTest::addColumn<QString>("other");
    for (const QString& engine : TTestDatabase::Engines()) {
        auto row = [&](const char* name, const QString& text, const QString& refusal, const QString& other) {
            QTest::addRow("%s/%s", qPrintable(engine), name) << engine << text << refusal << other;
        };
        // "?" is what a lost NUL could be replaced with, and "ab" is the text cut at the NUL.
        row("lone NUL", QString(kNul), kNulReason, u"?"_s);
        row("embedded NUL", u"ab"_s + kNul + u"c"_s, kNulReason, u"ab"_s);
        row("lone high surrogate", u"pw"_s + QChar(0xD834), kLoneReason.arg(u"D834"_s), u"pw?"_s);
        row("lone low surrogate", QChar(0xDD1E) + u"pw"_s, kLoneReason.arg(u"DD1E"_s), u"?pw"_s);
        row("surrogate pair", u"乐谱\U0001D11E"_s, QString(), u"乐谱\U0001D11F"_s);
        // what a lone half would have been hashed as must not let that half in
        row("question mark", u"pw?"_s, QString(), u"pw"_s + QChar(0xD834));
        row("full-width and blanks", u" ＰＷ　密码 "_s, QString(), u"ＰＷ　密码"_s);
    }
}

void tst_HostileText::passwords()
{
    QFETCH(QString, engine);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    QFETCH(QString, other);
    QVERIFY(ensureSaveDatabase(engine));
    TAsSuperUser superUser;
    static int serial = 0;
    // The serial gives each row a login of its own.
    const QString login = u"pw%1"_s.arg(++serial);
    const int rowsBefore = count(u"operator"_s);
    TOperatorSet set;
    QString refused;
    try {
        set.AddOperator(login, text, QString(), QString(), QString(), login);
    } catch (const EDatabaseError& e) {
        refused = e.DriverMessage();
    }
    TOperator op;
    if (!refusal.isEmpty()) {
        QCOMPARE(refused, refusal);
        QCOMPARE(count(u"operator"_s), rowsBefore);
        // a password changed later is refused alike, and the one stored stays
        QVERIFY(set.AddOperator(login, QString(), QString(), QString(), QString(), login));
        QVERIFY(op.LoadByLoginId(login));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, op.StorePassword(text));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, set.UpdateOperator(login, text, {}, {}, {}, login));
        QVERIFY(op.LoadByLoginId(login));
        // Neither refused write stored anything, so the password stays empty and the hostile text
        // still fails CheckPassword.
        QVERIFY(op.Password.isEmpty());
        QVERIFY(!op.CheckPassword(text));
        return;
    }
    QVERIFY2(refused.isEmpty(), qPrintable(refused));
    QVERIFY(op.LoadByLoginId(login));
    // The exact text must pass and the near miss must fail.
    QVERIFY(op.CheckPassword(text));
    QVERIFY(!op.CheckPassword(other));
}

// No widgets are created, so the test runs without a GUI.
QTEST_GUILESS_MAIN(tst_HostileText)
#include "tst_hostiletext.moc"

/*
 * Builds and runs the loan-count query for each ranking kind. Statement asks the ranking's
 * TCountWhere for the date conditions and their values, and counts loans per reader, book or
 * journal in a subquery. It then joins names and other columns to the counted rows, orders them
 * highest count first and adds a row limit when Tops is above zero. Compute passes that statement
 * to the subclass's open. Reader kinds and departments open as query sets; readers, books and
 * journals load into client data sets whose fields their constructors declare.
 */
#include "stats/rankings/LoanRanking.h"

#include "data/Database.h"
#include "stats/StatsQuery.h"

using namespace Qt::StringLiterals;

namespace {

// " and a and b" as " where a and b"; nothing stays nothing.
QString whereOf(const QString& conditions)
{
    // Drops the five characters of the leading " and ". For example, " and l.LoanDate>=?" becomes
    // " where l.LoanDate>=?".
    return conditions.isEmpty() ? QString() : u" where "_s + conditions.mid(5);
}

// The loans of the range counted per `column`, as the table "c" with the columns `column` and CountQty.
// Counting first and joining the few counted rows afterwards lets the loan-date index serve the range.
QString counted(const QString& column, const QString& where)
{
    // Example: column BookId gives "(select l.BookId, count(*) as CountQty from loans l … group by
    // l.BookId) c".
    return u"(select l.%1, count(*) as CountQty from loans l%2 group by l.%1) c"_s.arg(column, where);
}

// Loans per group of readers. A group value missing or empty is one group, and values that differ only
// in letter case are one group, as the database compares them; the group shows its first spelling.
QString groupStatement(const QString& value, const QString& name, const QString& joins, const QString& where)
{
    const QString group = u"coalesce(%1, '')"_s.arg(value);
    // Readers are left joined, so loans whose reader row is gone still count and fall in the empty
    // group. Likewise a reader with no kind makes k.Name null, which coalesce turns into ''.
    return u"select min(%1) as %2, sum(c.CountQty) as CountQty from %3 left join readers r on r.Id=c.ReaderId%4 "
           u"group by lower(%1) order by CountQty desc, %2"_s.arg(group, name, counted(u"ReaderId"_s, where), joins);
}

struct TColumn
{
    TFieldType Type;
    const char16_t* Name;
    int Size;
    const char16_t* Label;
    int Width; // characters the grid shows at first
};

// Add creates the field in whichever set is at hand and returns it, so query sets and client sets
// share the same display rules. A Width of 0 keeps the set's default width.
template <typename Add> void declare(const QList<TColumn>& columns, Add add)
{
    for (const TColumn& column : columns) {
        TField& field = add(column);
        if (column.Width > 0)
            field.DisplayWidth = column.Width;
        if (column.Type == TFieldType::Float) {
            // prices and deposits
            field.Money = true;
            field.Alignment = Qt::AlignRight | Qt::AlignVCenter;
        } else if (column.Type == TFieldType::DateTime) {
            field.DisplayFormat = u"yyyy-MM-dd"_s;
        }
    }
}

// The result fields of a ranking filled as a client table; the count is centred.
void declareClient(TLwClientDataSet& set, const QList<TColumn>& columns)
{
    declare(columns, [&set](const TColumn& column) -> TField& {
        return set.AddFieldDef(column.Type, QString::fromUtf16(column.Name), column.Size, true,
                               QString::fromUtf16(column.Label));
    });
    // Every column list passed here must hold CountQty, since the field is looked up without a
    // check.
    set.DataSet()->FindField(TLoanRanking::CountField)->Alignment = Qt::AlignCenter;
}

// Unlike declareClient, this leaves the count's alignment as the set gives it.
void declareQuery(TQuerySet& set, const QList<TColumn>& columns)
{
    declare(columns, [&set](const TColumn& column) -> TField& {
        return set.AddField(column.Type, QString::fromUtf16(column.Name), column.Size, true,
                            QString::fromUtf16(column.Label));
    });
}

} // namespace

TLoanRanking::TLoanRanking(TRankingKind kind) : m_kind(kind), m_where(std::make_unique<TCountWhere>()) {}

TLoanRanking::~TLoanRanking() = default;

std::unique_ptr<TLoanRanking> TLoanRanking::Make(TRankingKind kind)
{
    switch (kind) {
    case TRankingKind::ReaderKind:
        return std::make_unique<TReaderkindCount>();
    case TRankingKind::ReaderDept:
        return std::make_unique<TReaderDeptCount>();
    case TRankingKind::Reader:
        return std::make_unique<TReaderLoanCount>();
    case TRankingKind::Book:
        return std::make_unique<TBookLoanCount>();
    case TRankingKind::Journal:
        break;
    }
    // Journal, and any value outside the listed kinds, makes a journal ranking.
    return std::make_unique<TJourLoanCount>();
}

QString TLoanRanking::NameField() const
{
    switch (m_kind) {
    case TRankingKind::ReaderKind:
        return u"ReaderKind"_s;
    case TRankingKind::ReaderDept:
        return u"ReaderDept"_s;
    // Readers, books and journals are all named by their Name column.
    default:
        return u"Name"_s;
    }
}

TSearchText TLoanRanking::Statement() const
{
    TSearchText search;
    // Conditions puts the statement's values into search and returns the date text. Each condition
    // is led by " and ", or the text is empty when no bound is set.
    const QString dates = m_where->Conditions(search);
    QString sql;
    switch (m_kind) {
    case TRankingKind::ReaderKind:
        sql = groupStatement(u"k.Name"_s, u"ReaderKind"_s, u" left join readerskind k on k.Id=r.KindId"_s,
                             whereOf(dates));
        break;
    case TRankingKind::ReaderDept:
        sql = groupStatement(u"r.Dept"_s, u"ReaderDept"_s, QString(), whereOf(dates));
        break;
    case TRankingKind::Reader:
        // Starting from readers with a left join keeps every reader. One who borrowed nothing has
        // a null count, sorted as 0 so it comes last, with ties broken by code and then Id.
        sql = u"select r.Code, r.Name, r.Sex, k.Name as KindName, t.Name as StateName, r.Dept, r.Tel, r.Adddate, "
              u"r.Deposit, c.CountQty from readers r left join %1 on c.ReaderId=r.Id "
              u"left join readerskind k on k.Id=r.KindId left join readerstate t on t.Id=r.StateId "
              u"order by coalesce(c.CountQty, 0) desc, r.Code, r.Id"_s.arg(counted(u"ReaderId"_s, whereOf(dates)));
        break;
    case TRankingKind::Book:
        // an inner join: the loans of a book deleted since count for nothing
        sql = u"select b.Code, b.Name, b.ISBN, a.Name as CataName, b.Author, b.Price, b.Getdate as GetDate, c.CountQty "
              u"from %1 inner join books b on b.Id=c.BookId left join catalogs a on a.Id=b.CataId "
              u"order by c.CountQty desc, b.Code, b.Id"_s.arg(
                  counted(u"BookId"_s, u" where (l.BookId is not null)"_s + dates));
        break;
    case TRankingKind::Journal:
        // Journals lead the join as readers do, so a journal never lent stays with a null count
        // and sorts last.
        sql = u"select b.Code, b.Name, b.ISSN, a.Name as CataName, b.YearNo, b.Price, b.Getdate as GetDate, c.CountQty "
              u"from journals b left join %1 on c.JourId=b.Id left join catalogs a on a.Id=b.CataId "
              u"order by coalesce(c.CountQty, 0) desc, b.Code, b.Id"_s.arg(
                  counted(u"JourId"_s, u" where (l.JourId is not null)"_s + dates));
        break;
    }
    if (const int tops = m_where->Tops(); tops > 0)
        sql += Database().LimitClause(tops);
    // Where carries the whole statement, not only its conditions.
    search.Where = sql;
    return search;
}

void TLoanRanking::Compute()
{
    // open is the subclass's own: a query set opens the text directly, while a client set loads
    // the rows into its data set.
    open(Statement());
}

TReaderkindCount::TReaderkindCount() : TLoanRanking(TRankingKind::ReaderKind)
{
    declareQuery(*this, {{TFieldType::WideString, u"ReaderKind", 50, u"读者类别", 0},
                         {TFieldType::Integer, u"CountQty", -1, u"累计借阅", 0}});
}

void TReaderkindCount::open(const TSearchText& statement)
{
    Open(statement.Where, statement.Params);
}

TReaderDeptCount::TReaderDeptCount() : TLoanRanking(TRankingKind::ReaderDept)
{
    declareQuery(*this, {{TFieldType::WideString, u"ReaderDept", 50, u"读者部门", 0},
                         {TFieldType::Integer, u"CountQty", -1, u"累计借阅", 0}});
}

void TReaderDeptCount::open(const TSearchText& statement)
{
    Open(statement.Where, statement.Params);
}

TReaderLoanCount::TReaderLoanCount() : TLoanRanking(TRankingKind::Reader)
{
    using enum TFieldType;
    declareClient(*this, {{WideString, u"Code", 50, u"读者编号", 10},
                          {WideString, u"Name", 50, u"读者姓名", 10},
                          {WideString, u"Sex", 30, u"性别", 4},
                          {WideString, u"KindName", 50, u"读者类别", 10},
                          {WideString, u"StateName", 50, u"读者状态", 8},
                          {WideString, u"Dept", 50, u"部门", 12},
                          {WideString, u"Tel", 50, u"联系电话", 12},
                          {DateTime, u"Adddate", -1, u"登记日期", 10},
                          {Float, u"Deposit", -1, u"剩余押金", 8},
                          {Integer, u"CountQty", -1, u"累计借阅", 8}});
    // Turns the declared fields into the data set that open later loads rows into.
    CreateDataSet();
}

void TReaderLoanCount::open(const TSearchText& statement)
{
    StatsQuery::Load(*DataSet(), statement.Where, statement.Params);
}

TBookLoanCount::TBookLoanCount() : TLoanRanking(TRankingKind::Book)
{
    using enum TFieldType;
    declareClient(*this, {{WideString, u"Code", 50, u"图书编号", 10},
                          {WideString, u"Name", 50, u"图书名称", 24},
                          {WideString, u"ISBN", 50, u"ISBN号", 16},
                          {WideString, u"CataName", 50, u"中图类别", 16},
                          {WideString, u"Author", 50, u"作者", 10},
                          {Float, u"Price", -1, u"价格", 8},
                          {DateTime, u"GetDate", -1, u"入馆日期", 10},
                          {Integer, u"CountQty", -1, u"累计借阅", 8}});
    CreateDataSet();
}

void TBookLoanCount::open(const TSearchText& statement)
{
    StatsQuery::Load(*DataSet(), statement.Where, statement.Params);
}

TJourLoanCount::TJourLoanCount() : TLoanRanking(TRankingKind::Journal)
{
    using enum TFieldType;
    declareClient(*this, {{WideString, u"Code", 50, u"期刊编号", 10},
                          {WideString, u"Name", 50, u"期刊名称", 24},
                          {WideString, u"ISSN", 50, u"ISSN号", 12},
                          {WideString, u"CataName", 50, u"中图类别", 16},
                          {WideString, u"YearNo", 50, u"年度期号", 10},
                          {Float, u"Price", -1, u"价格", 8},
                          {DateTime, u"GetDate", -1, u"入馆日期", 10},
                          {Integer, u"CountQty", -1, u"累计借阅", 8}});
    CreateDataSet();
}

void TJourLoanCount::open(const TSearchText& statement)
{
    StatsQuery::Load(*DataSet(), statement.Where, statement.Params);
}

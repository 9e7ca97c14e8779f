/*
 * Holds the library's circulation rules and answers every question the desk asks of them. Each
 * rule is stored as one name/value text row of circrules, converted through the ruleRows table,
 * and the extra closed days are rows of closeddays. Load builds the rules from those tables and
 * Save rewrites both inside one transaction committed at the end. DueDate, OverdueDays, IsOverdue
 * and Fine compute dates and money from the loaded rules. ReaderFacts reads one reader's facts and
 * open loans, which the Check methods turn into verdicts. The Explain methods combine the same
 * calculations and verdicts into lines for the desk.
 */
#include "circulation/rules/CirculationPolicy.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/sets/LwDataSet.h"
#include "data/Transaction.h"

#include <QSqlQuery>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;
using Circulation::TItemKind;

namespace {

// Save writes closed days with this format and Load reads them back with it; a stored day in any
// other form fails to parse and is skipped.
const QString kDayFormat = u"yyyy-MM-dd"_s;

// The stored name of each rule. A rule is one row of circrules, its value as text.
struct TRuleRow
{
    // Matched case-insensitively against the stored name in Load and written as-is by Save.
    QString Name;
    // Formats the rule's current value as the text stored in Value.
    QString (*Get)(const RCirculationRules&);
    // Parses stored text back into the field, falling back to a default when the text is unusable.
    void (*Set)(RCirculationRules&, const QString&);
};

// Accepts only whole numbers from 0 to `last`; anything else gives `fallback`. With last 2, "1"
// gives E(1), while "3", "-1" or "abc" give the fallback.
template <typename E> E enumOf(const QString& text, E fallback, int last)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= 0 && value <= last ? E(value) : fallback;
}

// Any number that parses is kept, negative ones included; only unparsable text gives the fallback.
double moneyOf(const QString& text, double fallback)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : fallback;
}

// Negative counts are rejected like unparsable text: "-2" with fallback 0 gives 0.
int countOf(const QString& text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= 0 ? value : fallback;
}

// Builds the row for an enum field. The stringized field name, such as LimitCheck, becomes the
// stored name. The value is stored as its int, and on reading anything outside 0..2 gives the
// field's default from a default-constructed RCirculationRules. It is also used for OverdueRenewal
// and FineCap, whose enums likewise run 0..2.
#define QUORIN_CHECK_RULE(field)                                                                                       \
    TRuleRow                                                                                                           \
    {                                                                                                                  \
        u## #field##_s, [](const RCirculationRules& r) { return QString::number(int(r.field)); },                      \
            [](RCirculationRules& r, const QString& v) { r.field = enumOf(v, RCirculationRules().field, 2); }          \
    }

// Built once on first use. Its order is the order Save inserts rows, and Load tries every entry
// for each stored row, so a stored name matching no entry is ignored. ClosedDays is not here; it
// has its own table.
const QList<TRuleRow>& ruleRows()
{
    static const QList<TRuleRow> rows{
        QUORIN_CHECK_RULE(LimitCheck),
        QUORIN_CHECK_RULE(StateCheck),
        QUORIN_CHECK_RULE(FinesCheck),
        {u"FinesAbove"_s, [](const RCirculationRules& r) { return QString::number(r.FinesAbove, 'f', 2); },
         [](RCirculationRules& r, const QString& v) { r.FinesAbove = moneyOf(v, 0); }},
        QUORIN_CHECK_RULE(OverdueCheck),
        QUORIN_CHECK_RULE(DepositCheck),
        {u"DepositFloor"_s, [](const RCirculationRules& r) { return QString::number(r.DepositFloor, 'f', 2); },
         [](RCirculationRules& r, const QString& v) { r.DepositFloor = moneyOf(v, 0); }},
        QUORIN_CHECK_RULE(OverdueRenewal),
        QUORIN_CHECK_RULE(RenewalsCheck),
        {u"MaxRenewals"_s, [](const RCirculationRules& r) { return QString::number(r.MaxRenewals); },
         [](RCirculationRules& r, const QString& v) { r.MaxRenewals = countOf(v, 0); }},
        QUORIN_CHECK_RULE(FineCap),
        {u"FineCapAmount"_s, [](const RCirculationRules& r) { return QString::number(r.FineCapAmount, 'f', 2); },
         [](RCirculationRules& r, const QString& v) { r.FineCapAmount = moneyOf(v, 0); }},
        {u"GraceDays"_s, [](const RCirculationRules& r) { return QString::number(r.GraceDays); },
         [](RCirculationRules& r, const QString& v) { r.GraceDays = countOf(v, 0); }},
        {u"OverdueCount"_s, [](const RCirculationRules& r) { return QString::number(int(r.OverdueCount)); },
         [](RCirculationRules& r, const QString& v) { r.OverdueCount = enumOf(v, TOverdueCount::CalendarDays, 1); }},
        {u"WeeklyClosed"_s, [](const RCirculationRules& r) { return QString::number(r.WeeklyClosed); },
         [](RCirculationRules& r, const QString& v) { r.WeeklyClosed = countOf(v, 0) & 0x7f; }},
    };
    return rows;
}

#undef QUORIN_CHECK_RULE

QString dayText(const QDate& day)
{
    return day.toString(kDayFormat);
}

} // namespace

// Two decimals for display only; 3.5 shows as "3.50" and the amount itself is not rounded.
QString MoneyText(double amount)
{
    return QString::number(amount, 'f', 2);
}

TCirculationPolicy::TCirculationPolicy(RCirculationRules rules) : m_rules(std::move(rules)) {}

// Starts from the defaults, so a rule with no stored row keeps its default. If a name is stored
// twice, the row read last sets the value.
TCirculationPolicy TCirculationPolicy::Load()
{
    RCirculationRules rules;
    TDatabase& db = Database();
    QSqlQuery stored = db.Select(u"select Name, Value from circrules"_s);
    while (stored.next()) {
        const QString name = stored.value(0).toString();
        for (const TRuleRow& row : ruleRows())
            if (row.Name.compare(name, Qt::CaseInsensitive) == 0)
                row.Set(rules, stored.value(1).toString());
    }
    QSqlQuery days = db.Select(u"select Day from closeddays"_s);
    while (days.next()) {
        const QDate day = QDate::fromString(days.value(0).toString(), kDayFormat);
        if (day.isValid())
            rules.ClosedDays.insert(day);
    }
    return TCirculationPolicy(std::move(rules));
}

// Every rule in ruleRows is written, including those still at their defaults, so after a save each
// rule has exactly one row.
void TCirculationPolicy::Save(const RCirculationRules& rules)
{
    TDatabase& db = Database();
    // Rules and closed days change together: a workstation lending meanwhile sees the old set or the new.
    TTransaction transaction(db);
    // Clearing first leaves no row from an earlier save beside the new ones.
    db.Execute(u"delete from circrules"_s);
    for (const TRuleRow& row : ruleRows())
        db.Execute(u"insert into circrules(Name, Value) values(:Name, :Value)"_s,
                   {MakeParam(u"Name"_s, row.Name), MakeParam(u"Value"_s, row.Get(rules))});
    db.Execute(u"delete from closeddays"_s);
    // The QSet holds each day once. Its iteration order is undefined, so the days are sorted and
    // inserted in date order.
    QList<QDate> days(rules.ClosedDays.begin(), rules.ClosedDays.end());
    std::sort(days.begin(), days.end());
    for (const QDate& day : std::as_const(days))
        db.Execute(u"insert into closeddays(Day) values(:Day)"_s, {MakeParam(u"Day"_s, dayText(day))});
    // Commit comes only after every delete and insert has run.
    transaction.Commit();
}

// The desk's word for a setting; a value outside the three enumerators gives an empty string.
QString TCirculationPolicy::CheckName(TRuleCheck check)
{
    switch (check) {
    case TRuleCheck::Off:
        return u"不检查"_s;
    case TRuleCheck::Warn:
        return u"提醒"_s;
    case TRuleCheck::Refuse:
        return u"禁止"_s;
    }
    return QString();
}

// dayOfWeek is 1 for Monday to 7 for Sunday, which picks bits 0 to 6. For example, WeeklyClosed
// 0x60 (bits 5 and 6) closes every Saturday and Sunday, and the listed ClosedDays close whatever
// weekday they fall on.
bool TCirculationPolicy::IsClosed(const QDate& day) const
{
    return (m_rules.WeeklyClosed & (1 << (day.dayOfWeek() - 1))) != 0 || m_rules.ClosedDays.contains(day);
}

// Walks forward from from + days while the day is closed and records each skipped day for the
// text. With weekends closed (0x60), a plain due day on a Saturday becomes the Monday and lists
// two skipped days.
RDueDate TCirculationPolicy::DueDate(const QDate& from, int days, const QString& verb, const QString& kindName) const
{
    RDueDate due;
    const QDate plain = from.addDays(days);
    QDate day = plain;
    QStringList skipped;
    // A library closed every day of the week has no open day to move to; the date then stays.
    if ((m_rules.WeeklyClosed & 0x7f) != 0x7f) {
        // holidays run out within a year; the bound only guards against a calendar of nothing but holidays
        for (int guard = 0; guard < 366 && IsClosed(day); ++guard) {
            skipped.append(dayText(day));
            day = day.addDays(1);
        }
        // If the guard ran out on a closed day, the walk is abandoned and the plain date is kept
        // with no skipped note.
        if (IsClosed(day)) {
            day = plain;
            skipped.clear();
        }
    }
    due.Date = day;
    // The trailing space keeps the text readable: kind "学生" and 30 days give "… + 学生 30 天", and no
    // kind gives "… + 30 天".
    const QString kind = kindName.isEmpty() ? QString() : kindName + u' ';
    // The four strings fill %1 to %4 and the separate arg(days) then fills %5.
    due.Text = u"应还日期 %1 = %2 %3 + %4%5 天"_s.arg(dayText(day), verb, dayText(from), kind).arg(days);
    if (!skipped.isEmpty())
        due.Text += u" (%1 闭馆, 顺延)"_s.arg(skipped.join(u'、'));
    return due;
}

// Starts from Circulation::OverdueDays. With OpenDays it counts only the open days among those
// days after the due date. A loan due on a Friday with weekends closed and a calendar count of 3
// (Saturday, Sunday, Monday) gives 1.
int TCirculationPolicy::OverdueDays(const QDateTime& due, const QDateTime& now) const
{
    const int calendar = Circulation::OverdueDays(due, now);
    if (calendar == 0 || m_rules.OverdueCount == TOverdueCount::CalendarDays)
        return calendar;
    // The days counted are the `calendar` days after the due date; of those only the open ones.
    int open = 0;
    const QDate first = due.date().addDays(1);
    for (int i = 0; i < calendar; ++i)
        if (!IsClosed(first.addDays(i)))
            ++open;
    return open;
}

// The grace days are not overdue: with GraceDays 2, a loan 2 days late is not overdue and one 3
// days late is.
bool TCirculationPolicy::IsOverdue(const QDateTime& due, const QDateTime& now) const
{
    return OverdueDays(due, now) > m_rules.GraceDays;
}

// Example: 10 overdue days, GraceDays 3 and a rate of 0.10 charge 7 days, which is 0.70. With
// FineCap Amount and FineCapAmount 0.50, the amount becomes 0.50 and the text notes the cap.
RFineCalc TCirculationPolicy::Fine(TItemKind kind, const QDateTime& due, const QDateTime& now,
                                   const QVariant& price) const
{
    RFineCalc fine;
    fine.OverDays = OverdueDays(due, now);
    // Returns with an empty Text, which ExplainReturns reads as not overdue.
    if (fine.OverDays <= 0)
        return fine;
    fine.Rate = Circulation::FineRate(kind);
    // Grace days beyond the overdue days charge zero days, never a negative count.
    fine.ChargedDays = std::max(0, fine.OverDays - m_rules.GraceDays);
    const QString dayWord = m_rules.OverdueCount == TOverdueCount::OpenDays ? u"个开馆日"_s : u"天"_s;
    // Text is filled even though Amount stays 0, so an item inside its grace days is explained
    // rather than shown as not overdue.
    if (fine.ChargedDays == 0) {
        fine.Text = u"超期 %1 %2, 在宽限 %3 天内, 不罚款"_s.arg(fine.OverDays).arg(dayWord).arg(m_rules.GraceDays);
        return fine;
    }
    // Fines are not rounded.
    fine.Amount = fine.ChargedDays * fine.Rate;
    QString days = u"超期 %1 %2"_s.arg(fine.OverDays).arg(dayWord);
    if (m_rules.GraceDays > 0)
        days += u", 宽限 %1 天, 计 %2 天"_s.arg(m_rules.GraceDays).arg(fine.ChargedDays);
    fine.Text = u"%1 × %2 元 = %3 元"_s.arg(days, MoneyText(fine.Rate), MoneyText(fine.Amount));
    QString capText;
    // -1 means no cap; any cap from 0 up is applied, so a price of 0 makes the fine 0.
    double cap = -1;
    // A Price cap on a title with no price sets no cap at all.
    if (m_rules.FineCap == TFineCap::Price && !price.isNull()) {
        cap = price.toDouble();
        capText = u"%1价 %2 元"_s.arg(kind == TItemKind::Book ? u"书"_s : u"刊"_s, MoneyText(cap));
    } else if (m_rules.FineCap == TFineCap::Amount) {
        cap = m_rules.FineCapAmount;
        capText = u"%1 元"_s.arg(MoneyText(cap));
    }
    if (cap >= 0) {
        if (fine.Amount > cap) {
            fine.Amount = cap;
            fine.Text += u", 按上限 %1 计 %2 元"_s.arg(capText, MoneyText(cap));
        } else {
            fine.Text += u" (上限: %1)"_s.arg(capText);
        }
    }
    return fine;
}

// Returns Found false with every other field at its default when no reader has this Id.
RReaderFacts TCirculationPolicy::ReaderFacts(int readerId, const QDateTime& now) const
{
    RReaderFacts facts;
    facts.ReaderId = readerId;
    TDatabase& db = Database();
    QSqlQuery reader =
        db.Select(u"select r.StateId, s.Name, r.Deposit, k.Name, k.BookTop, k.JourTop, k.BookDays, k.JourDays, "
                  u"k.BookRelet, k.JourRelet from (readers r "
                  u"left join readerskind k on k.Id=r.KindId) left join readerstate s on s.Id=r.StateId "
                  u"where r.Id=:Id"_s,
                  {MakeParam(u"Id"_s, readerId)});
    if (!reader.next())
        return facts;
    facts.Found = true;
    // A reader with no state is given 1, which CheckLoan treats as the normal state.
    facts.StateId = reader.value(0).isNull() ? 1 : reader.value(0).toInt();
    facts.StateName = reader.value(1).toString();
    facts.Deposit = reader.value(2).toDouble();
    facts.KindName = reader.value(3).toString();
    // The left join leaves the limits and loan periods null for a reader with no kind, and they
    // read as 0.
    facts.BookTop = reader.value(4).toInt();
    facts.JourTop = reader.value(5).toInt();
    facts.BookDays = reader.value(6).toInt();
    facts.JourDays = reader.value(7).toInt();
    facts.BookRelet = reader.value(8).toInt();
    facts.JourRelet = reader.value(9).toInt();
    // The reader's Loaning counts books and journals together; the limits are per kind, so the open
    // loans are counted from the loans themselves.
    QSqlQuery loans =
        db.Select(u"select l.BookId, l.ShldretDate from loans l where l.ReaderId=:Id and "
                  u"l.ReturnDate is null and not exists (select 1 from writeoffs w where w.LoanId=l.Id)"_s,
                  {MakeParam(u"Id"_s, readerId)});
    // A loan with no BookId is counted as a journal. Written-off loans are excluded by the query,
    // and each loan counts as overdue only past its grace days.
    while (loans.next()) {
        if (loans.value(0).isNull())
            ++facts.OpenJournals;
        else
            ++facts.OpenBooks;
        if (IsOverdue(TLwDataSet::Convert(TFieldType::DateTime, loans.value(1)).toDateTime(), now))
            ++facts.OverdueLoans;
    }
    // Unpaid fines hang on the reader's loans, directly or through a write-off of one; both are
    // found from the reader's loans, which the reader's index finds without reading every fine.
    QSqlQuery fines = db.Select(
        u"select coalesce((select sum(f.Finefund) from loans l join fines f on f.LoanId=l.Id where l.ReaderId=:Id "
        u"and f.Finedate is null), 0) + coalesce((select sum(f.Finefund) from (loans m join writeoffs w on "
        u"w.LoanId=m.Id) join fines f on f.OffId=w.Id where m.ReaderId=:ReaderId and f.Finedate is null and "
        u"f.LoanId is null), 0)"_s,
        {MakeParam(u"Id"_s, readerId), MakeParam(u"ReaderId"_s, readerId)});
    if (fines.next())
        facts.UnpaidFines = fines.value(0).toDouble();
    return facts;
}

// Verdicts whose setting is Off are dropped by add. A reader not found yields no verdicts.
RRuleVerdicts TCirculationPolicy::CheckLoan(const RReaderFacts& reader, TItemKind kind, int pending) const
{
    RRuleVerdicts verdicts;
    const auto add = [&verdicts](int row, TRuleCheck level, const QString& text) {
        if (level != TRuleCheck::Off)
            verdicts.append({row, level, u"%1: %2"_s.arg(text, CheckName(level))});
    };
    if (!reader.Found)
        return verdicts;
    if (reader.StateId != 1)
        add(-1, m_rules.StateCheck,
            u"读者状态为 %1"_s.arg(reader.StateName.isEmpty() ? QString::number(reader.StateId) : reader.StateName));
    // The 1e-9 tolerance keeps unpaid fines equal to FinesAbove from firing through floating-point
    // noise.
    if (reader.UnpaidFines > m_rules.FinesAbove + 1e-9) {
        QString text = u"未交罚款 %1 元"_s.arg(MoneyText(reader.UnpaidFines));
        if (m_rules.FinesAbove > 0)
            text += u" (超过 %1 元)"_s.arg(MoneyText(m_rules.FinesAbove));
        add(-1, m_rules.FinesCheck, text);
    }
    if (reader.OverdueLoans > 0)
        add(-1, m_rules.OverdueCheck, u"有 %1 册超期未还"_s.arg(reader.OverdueLoans));
    const int top = kind == TItemKind::Book ? reader.BookTop : reader.JourTop;
    const int open = kind == TItemKind::Book ? reader.OpenBooks : reader.OpenJournals;
    const QString unit = kind == TItemKind::Book ? u"本图书"_s : u"本期刊"_s;
    // A kind whose limit was left empty reads 0: no limit was set, not "lends nothing".
    if (top > 0 && m_rules.LimitCheck != TRuleCheck::Off) {
        // With limit 5, 3 open and 4 pending, 7 > 5 adds the reader-level verdict. With pending 0,
        // meaning only the reader is being checked, the verdict fires once the reader is at the
        // limit.
        if (open + pending > top || (pending == 0 && open >= top))
            add(-1, m_rules.LimitCheck, u"该读者已借 %1 %2, 限借 %3 本"_s.arg(open).arg(unit).arg(top));
        // Continuing that example, rows 2 and 3 (the 6th and 7th items) get the limit verdict. A
        // reader already over the limit has every pending row flagged, since the start is clamped
        // to 0.
        for (int row = std::max(0, top - open); row < pending; ++row)
            add(row, m_rules.LimitCheck, u"第 %1 本超出限借 %2 本"_s.arg(open + row + 1).arg(top));
    }
    return verdicts;
}

RRuleVerdicts TCirculationPolicy::CheckRenewal(const RRenewFacts& loan, TItemKind kind, const QDateTime& now,
                                               int row) const
{
    RRuleVerdicts verdicts;
    // RenewCount >= MaxRenewals means one more renewal would pass the limit; MaxRenewals 0
    // disables the check.
    if (m_rules.MaxRenewals > 0 && loan.RenewCount >= m_rules.MaxRenewals && m_rules.RenewalsCheck != TRuleCheck::Off)
        verdicts.append({row, m_rules.RenewalsCheck,
                         u"已续借 %1 次, 最多 %2 次: %3"_s.arg(loan.RenewCount)
                             .arg(m_rules.MaxRenewals)
                             .arg(CheckName(m_rules.RenewalsCheck))});
    // An overdue renewal always adds a verdict: Allow and FineFirst give Warn, and only Refuse
    // gives Refuse. RenewalsCheck plays no part here.
    if (IsOverdue(loan.ShldretDate, now)) {
        const RFineCalc fine = Fine(kind, loan.ShldretDate, now, loan.Price);
        switch (m_rules.OverdueRenewal) {
        case TOverdueRenewal::Allow:
            verdicts.append({row, TRuleCheck::Warn, u"已超期 %1 天, 续借不罚款: 允许"_s.arg(fine.OverDays)});
            break;
        case TOverdueRenewal::FineFirst:
            verdicts.append(
                {row, TRuleCheck::Warn, u"已超期, 续借前先记罚款 %1 元 (%2)"_s.arg(MoneyText(fine.Amount), fine.Text)});
            break;
        case TOverdueRenewal::Refuse:
            verdicts.append({row, TRuleCheck::Refuse, u"已超期 %1 天, 超期不得续借: 禁止"_s.arg(fine.OverDays)});
            break;
        }
    }
    return verdicts;
}

// Example: a deposit of 50 and fines of 55 with DepositFloor 0 give -5.00, worded as below 0. No
// fine, or DepositCheck Off, gives no verdict.
RRuleVerdicts TCirculationPolicy::CheckDeposit(double deposit, double amount) const
{
    RRuleVerdicts verdicts;
    if (amount <= 0 || m_rules.DepositCheck == TRuleCheck::Off)
        return verdicts;
    const double after = deposit - amount;
    if (after < m_rules.DepositFloor - 1e-9) {
        QString text =
            u"押金 %1 元 - 罚款 %2 元 = %3 元"_s.arg(MoneyText(deposit), MoneyText(amount), MoneyText(after));
        text += m_rules.DepositFloor == 0 ? u", 低于 0"_s : u", 低于下限 %1 元"_s.arg(MoneyText(m_rules.DepositFloor));
        verdicts.append({-1, m_rules.DepositCheck, u"%1: %2"_s.arg(text, CheckName(m_rules.DepositCheck))});
    }
    return verdicts;
}

namespace {

// An empty kind name shows "(无)" and an empty state name shows "正常".
QString readerLine(const RReaderFacts& reader)
{
    QString line = u"读者类别 %1, 状态 %2, 押金 %3 元"_s.arg(reader.KindName.isEmpty() ? u"(无)"_s : reader.KindName,
                                                             reader.StateName.isEmpty() ? u"正常"_s : reader.StateName,
                                                             MoneyText(reader.Deposit));
    if (reader.UnpaidFines > 0)
        line += u", 未交罚款 %1 元"_s.arg(MoneyText(reader.UnpaidFines));
    return line;
}

QString rowName(const RExplainRow& row, int index)
{
    // Numbers rows from 1 for the librarian while verdict rows stay 0-based.
    return u"%1. %2"_s.arg(index + 1).arg(row.Name);
}

} // namespace

// Gives the reader line, the count line and the reader-level verdicts first, then each row with
// its own limit verdicts. Every row shares one due date, since all are lent on loanDate for the
// kind's loan period.
RExplainLines TCirculationPolicy::ExplainLoans(const RReaderFacts& reader, TItemKind kind, const QDate& loanDate,
                                               const QList<RExplainRow>& rows) const
{
    RExplainLines lines;
    if (!reader.Found)
        return lines;
    lines.append({-1, TRuleCheck::Off, readerLine(reader)});
    const bool book = kind == TItemKind::Book;
    const int top = book ? reader.BookTop : reader.JourTop;
    const int open = book ? reader.OpenBooks : reader.OpenJournals;
    lines.append({-1, TRuleCheck::Off,
                  u"已借 %1 %2, 本次 %3 本, 限借 %4"_s.arg(open)
                      .arg(book ? u"本图书"_s : u"本期刊"_s)
                      .arg(rows.size())
                      .arg(top > 0 ? u"%1 本"_s.arg(top) : u"未设"_s)});
    // Every row counts as pending, so the limit verdicts line up with the rows shown.
    const RRuleVerdicts verdicts = CheckLoan(reader, kind, int(rows.size()));
    for (const RRuleVerdict& verdict : verdicts)
        if (verdict.Row < 0)
            lines.append(verdict);
    const int days = book ? reader.BookDays : reader.JourDays;
    const RDueDate due = DueDate(loanDate, days, u"借出"_s, reader.KindName);
    for (int i = 0; i < rows.size(); ++i) {
        lines.append({i, TRuleCheck::Off, u"%1: %2"_s.arg(rowName(rows.at(i), i), due.Text)});
        for (const RRuleVerdict& verdict : verdicts)
            if (verdict.Row == i)
                lines.append({i, verdict.Level, u"%1: %2"_s.arg(rowName(rows.at(i), i), verdict.Text)});
    }
    return lines;
}

RExplainLines TCirculationPolicy::ExplainReturns(const RReaderFacts& reader, TItemKind kind, const QDateTime& now,
                                                 const QList<RExplainRow>& rows, bool payFromDeposit) const
{
    RExplainLines lines;
    if (!reader.Found)
        return lines;
    lines.append({-1, TRuleCheck::Off, readerLine(reader)});
    // The total is the sum of the capped fines, which is the amount the deposit check tests.
    double total = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const RExplainRow& row = rows.at(i);
        const RFineCalc fine = Fine(kind, row.Due, now, row.Price);
        const QString text =
            fine.Text.isEmpty() ? u"未超期 (应还 %1), 不罚款"_s.arg(dayText(row.Due.date())) : fine.Text;
        lines.append({i, TRuleCheck::Off, u"%1: %2"_s.arg(rowName(row, i), text)});
        total += fine.Amount;
    }
    if (total > 0) {
        lines.append({-1, TRuleCheck::Off, u"罚款合计 %1 元"_s.arg(MoneyText(total))});
        // The deposit check runs only when the fines are being paid from the deposit.
        if (payFromDeposit)
            lines.append(CheckDeposit(reader.Deposit, total));
    }
    return lines;
}

RExplainLines TCirculationPolicy::ExplainRenewals(const RReaderFacts& reader, TItemKind kind, const QDate& renewDate,
                                                  const QDateTime& now, const QList<RExplainRow>& rows) const
{
    RExplainLines lines;
    if (!reader.Found)
        return lines;
    lines.append({-1, TRuleCheck::Off, readerLine(reader)});
    // Renewals use the kind's renewal period, not its loan period.
    const int days = kind == TItemKind::Book ? reader.BookRelet : reader.JourRelet;
    const RDueDate due = DueDate(renewDate, days, u"续借"_s, reader.KindName);
    for (int i = 0; i < rows.size(); ++i) {
        const RExplainRow& row = rows.at(i);
        QString text = due.Text;
        if (m_rules.MaxRenewals > 0)
            text += u", 已续借 %1 次 (最多 %2 次)"_s.arg(row.RenewCount).arg(m_rules.MaxRenewals);
        lines.append({i, TRuleCheck::Off, u"%1: %2"_s.arg(rowName(row, i), text)});
        // ReaderId is left at 0; only the loan's count, due date and price drive CheckRenewal.
        RRenewFacts facts;
        facts.LoanId = row.LoanId;
        facts.RenewCount = row.RenewCount;
        facts.ShldretDate = row.Due;
        facts.Price = row.Price;
        for (const RRuleVerdict& verdict : CheckRenewal(facts, kind, now, i))
            lines.append({i, verdict.Level, u"%1: %2"_s.arg(rowName(row, i), verdict.Text)});
    }
    return lines;
}

// Returns false and leaves `facts` untouched when the loan is missing, returned or written off.
bool TCirculationPolicy::RenewFacts(int loanId, RRenewFacts& facts)
{
    QSqlQuery loan = Database().Select(
        u"select l.RenewCount, l.ShldretDate, coalesce(b.Price, j.Price), l.ReaderId from (loans l left join books b "
        u"on "
        u"b.Id=l.BookId) left join journals j on j.Id=l.JourId where l.Id=:Id and l.ReturnDate is null and not exists "
        u"(select 1 from writeoffs w where w.LoanId=l.Id)"_s,
        {MakeParam(u"Id"_s, loanId)});
    if (!loan.next())
        return false;
    facts.LoanId = loanId;
    facts.RenewCount = loan.value(0).toInt();
    facts.ShldretDate = TLwDataSet::Convert(TFieldType::DateTime, loan.value(1)).toDateTime();
    // The price is the book's when the loan is of a book, otherwise the journal's; it stays null
    // when neither has one.
    facts.Price = TLwDataSet::Convert(TFieldType::Float, loan.value(2));
    facts.ReaderId = loan.value(3).toInt();
    return true;
}

// Each refused reason is preceded by CRLF, so a non-empty result starts with a line break.
QString TCirculationPolicy::RefusalText(const RRuleVerdicts& verdicts)
{
    QString text;
    for (const RRuleVerdict& verdict : verdicts)
        if (verdict.Level == TRuleCheck::Refuse)
            text += u"\r\n"_s + verdict.Text;
    return text;
}

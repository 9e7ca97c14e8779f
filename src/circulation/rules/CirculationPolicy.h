#pragma once

#include "circulation/desk/Circulation.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

// How strictly a rule is held at the desk.
enum class TRuleCheck {
    Off = 0,    // 不检查
    Warn = 1,   // 提醒: shown, the save goes ahead
    Refuse = 2, // 禁止: the save is refused with the reason
};

// What renewing a loan already overdue does.
enum class TOverdueRenewal {
    Allow = 0,     // renewed as any other loan
    FineFirst = 1, // the fine accrued so far is recorded first, paid as chosen at the desk
    Refuse = 2,
};

// The most an overdue item costs.
enum class TFineCap {
    None = 0,
    Price = 1,  // the item's price
    Amount = 2, // a fixed amount
};

// What an overdue day is.
enum class TOverdueCount {
    CalendarDays = 0,
    OpenDays = 1, // only the days the library is open count
};

// The rules a library sets for its desk. Every default is the desk's behaviour without rules plus a
// warning, so a database that never stored a rule lends, takes back and renews as before.
struct RCirculationRules
{
    TRuleCheck LimitCheck = TRuleCheck::Warn; // beyond the kind's book or journal limit
    TRuleCheck StateCheck = TRuleCheck::Warn; // a reader reported lost or disabled
    TRuleCheck FinesCheck = TRuleCheck::Warn; // unpaid fines above FinesAbove
    double FinesAbove = 0;
    TRuleCheck OverdueCheck = TRuleCheck::Warn; // a reader with overdue loans
    TRuleCheck DepositCheck = TRuleCheck::Warn; // a fine from the deposit taking it below DepositFloor
    double DepositFloor = 0;
    TOverdueRenewal OverdueRenewal = TOverdueRenewal::Allow;
    TRuleCheck RenewalsCheck = TRuleCheck::Warn; // more than MaxRenewals renewals of one loan
    int MaxRenewals = 0;                         // 0: no limit
    TFineCap FineCap = TFineCap::None;
    double FineCapAmount = 0;
    int GraceDays = 0; // overdue days that cost nothing
    TOverdueCount OverdueCount = TOverdueCount::CalendarDays;
    int WeeklyClosed = 0; // bit (day of week - 1): Monday is bit 0, Sunday bit 6
    QSet<QDate> ClosedDays;

    bool operator==(const RCirculationRules&) const = default;
};

// One rule that fired: on the reader (Row -1) or on a row of the list (0-based), with its setting.
struct RRuleVerdict
{
    int Row = -1;
    TRuleCheck Level = TRuleCheck::Warn;
    QString Text; // ends with the setting, e.g. "…: 提醒"
};
using RRuleVerdicts = QList<RRuleVerdict>;

// What the rules need to know of a reader, read in one go.
struct RReaderFacts
{
    bool Found = false;
    int ReaderId = 0;
    int StateId = 1;
    QString StateName;
    QString KindName;
    double Deposit = 0;
    int BookTop = 0;
    int JourTop = 0;
    int BookDays = 0;
    int JourDays = 0;
    int BookRelet = 0;
    int JourRelet = 0;
    int OpenBooks = 0;
    int OpenJournals = 0;
    int OverdueLoans = 0; // open loans past their due date and the grace days
    double UnpaidFines = 0;
};

// A due date and how it came about.
struct RDueDate
{
    QDate Date;
    QString Text;
};

// A fine and how it came about.
struct RFineCalc
{
    int OverDays = 0;    // days past the due date, as the library counts them
    int ChargedDays = 0; // of those, the days beyond the grace days
    double Rate = 0;
    double Amount = 0;
    QString Text; // empty when the item is not overdue
};

// What the renewal rules need to know of one open loan.
struct RRenewFacts
{
    int LoanId = 0;
    int ReaderId = 0;
    int RenewCount = 0;
    QDateTime ShldretDate;
    QVariant Price; // null when the title has none
};

// One row of a desk list as the explainer words it.
struct RExplainRow
{
    QString Name;       // the title
    int LoanId = 0;     // returns and renewals: the open loan
    QDateTime Due;      // returns and renewals: the due date now
    QVariant Price;     // null when the title has none
    int RenewCount = 0; // renewals
};

// One line of the explainer: a rule that fired (Warn or Refuse) or what will happen (Off).
using RExplainLines = RRuleVerdicts;

// The circulation rules in force: due dates around closed days, fines with grace days and caps, and
// the checks of lending and renewing. The saves ask it inside their transactions and the desk's
// explainer asks it for the same texts, so what the librarian reads is what the save does.
class TCirculationPolicy
{
public:
    TCirculationPolicy() = default;
    explicit TCirculationPolicy(RCirculationRules rules);

    // The rules stored in the database; a rule never stored keeps its default.
    static TCirculationPolicy Load();
    // Stores every rule and the closed days in one transaction. Raises EDatabaseError.
    static void Save(const RCirculationRules& rules);

    const RCirculationRules& Rules() const { return m_rules; }

    static QString CheckName(TRuleCheck check);

    bool IsClosed(const QDate& day) const;
    // `days` after `from`, moved on to the next open day when that one is closed. `verb` and
    // `kindName` word the text: "应还日期 … = 借出 … + 学生 30 天".
    RDueDate DueDate(const QDate& from, int days, const QString& verb, const QString& kindName) const;
    // Whole days by which `now` has passed `due`, counted as the library chooses.
    int OverdueDays(const QDateTime& due, const QDateTime& now) const;
    // The fine of an item due `due` and back `now`, with the grace days and the cap.
    RFineCalc Fine(Circulation::TItemKind kind, const QDateTime& due, const QDateTime& now,
                   const QVariant& price) const;
    // True when the loan counts as overdue for the rules: past its due date by more than the grace days.
    bool IsOverdue(const QDateTime& due, const QDateTime& now) const;

    // The reader's state, kind limits, open and overdue loans and unpaid fines, as of `now`.
    RReaderFacts ReaderFacts(int readerId, const QDateTime& now) const;
    // Lending `pending` more items of `kind` to the reader: the reader's own rules (Row -1) and, for
    // each pending row past the limit, the limit rule on that row.
    RRuleVerdicts CheckLoan(const RReaderFacts& reader, Circulation::TItemKind kind, int pending) const;
    // Renewing the loan shown on row `row` on `now`.
    RRuleVerdicts CheckRenewal(const RRenewFacts& loan, Circulation::TItemKind kind, const QDateTime& now,
                               int row) const;
    // Fines of `amount` taken from a deposit of `deposit`.
    RRuleVerdicts CheckDeposit(double deposit, double amount) const;

    // The explainer's lines for the loan, return and renewal lists of the reader: each due date and
    // fine with how it came about, and each rule that fired with its setting. `payFromDeposit` is the
    // return list's pay type being the deposit.
    RExplainLines ExplainLoans(const RReaderFacts& reader, Circulation::TItemKind kind, const QDate& loanDate,
                               const QList<RExplainRow>& rows) const;
    RExplainLines ExplainReturns(const RReaderFacts& reader, Circulation::TItemKind kind, const QDateTime& now,
                                 const QList<RExplainRow>& rows, bool payFromDeposit) const;
    RExplainLines ExplainRenewals(const RReaderFacts& reader, Circulation::TItemKind kind, const QDate& renewDate,
                                  const QDateTime& now, const QList<RExplainRow>& rows) const;

    // The open loan as a renewal needs it; Found false when it is no longer open.
    static bool RenewFacts(int loanId, RRenewFacts& facts);

    // The reasons of the refused verdicts, one a line; empty when none refuses.
    static QString RefusalText(const RRuleVerdicts& verdicts);

private:
    RCirculationRules m_rules;
};

// Money as the desk shows it.
QString MoneyText(double amount);

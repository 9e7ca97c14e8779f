/*
 * Builds the program's one table of commands. Each entry carries a name, caption, hint, right,
 * kind, busy flag and icon recipe, and buildCommands attaches a Run handler to it by name.
 * Commands() builds the table once, and FindCommand answers lookups through an index of positions
 * in it. MainMenu, CirculationDesktop and DataDesktop hold only command names, so menus and
 * desktops reach captions, icons and handlers through FindCommand. Icons come from the desktop
 * theme when a command names a theme icon the theme has; otherwise they are painted from the
 * command's glyph and family colour.
 */
#include "app/shell/Commands.h"

#include "app/HelpViewer.h"
#include "app/shell/MainFrm.h"
#include "app/MessageHelpers.h"
#include "circulation/loans/LoanEditFrm.h"
#include "circulation/deposits/ChargeEditFrm.h"
#include "circulation/deposits/ChargeQueryFrm.h"
#include "circulation/fines/FineQueryFrm.h"
#include "circulation/queries/LoanQueryFrm.h"
#include "circulation/writeoffs/BookoffEditFrm.h"
#include "circulation/writeoffs/JouroffEditFrm.h"
#include "circulation/writeoffs/WriteoffQueryFrm.h"
#include "circulation/renewals/RenewEditFrm.h"
#include "circulation/returns/ReturnEditFrm.h"
#include "grids/export/Desktop.h"
#include "holdings/titlelists/BookListFrm.h"
#include "holdings/catalog/CatalogEditFrm.h"
#include "holdings/lookups/InfoListFrm.h"
#include "holdings/titlelists/JournalListFrm.h"
#include "holdings/lookups/PickerFrm.h"
#include "holdings/readers/ReaderList.h"
#include "holdings/readers/ReaderListFrm.h"
#include "holdings/readers/ReaderSet.h"
#include "holdings/readers/ReaderStateEditFrm.h"
#include "maintenance/about/AboutFrm.h"
#include "maintenance/feedback/FeedbackFrm.h"
#include "maintenance/tips/TipsFrm.h"
#include "maintenance/tools/ToolsFrm.h"
#include "maintenance/tools/ToolsMenu.h"
#include "project/CompanyInfoFrm.h"
#include "project/KeyValue2.h"
#include "project/Operator.h"
#include "project/OperatorsFrm.h"
#include "project/PasswordChangerFrm.h"
#include "project/SysEditFrm.h"
#include "stats/rankings/CountQueryFrm.h"
#include "stats/today/TodayQueryFrm.h"
#include "stats/totals/TotalQueryFrm.h"
#include "maintenance/backup/FrmBackup.h"
#include "maintenance/clearing/ClearDataFrm.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

using TKind = RCommand::TKind;

// Colours of the icon families: circulation blue, holdings green, readers orange, money gold,
// queries purple, statistics teal, today red, system grey.
const QColor Circulation(0x2e, 0x75, 0xb6);
const QColor Holdings(0x38, 0x8e, 0x3c);
const QColor Readers(0xe0, 0x7b, 0x24);
const QColor Money(0xc9, 0x9a, 0x06);
const QColor Queries(0x7b, 0x4f, 0xa6);
const QColor Statistics(0x00, 0x89, 0x7b);
const QColor Today(0xc6, 0x28, 0x28);
const QColor System(0x54, 0x6e, 0x7a);

// Builds one RCommand with every field except Run, which buildCommands assigns afterwards by name.
// The theme name is empty unless given, so most commands get the painted icon.
RCommand command(const QString& name, const QString& caption, const QString& hint, int right, TKind kind, bool busy,
                 const QString& glyph, const QColor& color, const QString& theme = QString())
{
    RCommand c;
    c.Name = name;
    c.Caption = caption;
    c.Hint = hint;
    c.Right = right;
    c.Kind = kind;
    c.Busy = busy;
    c.Glyph = glyph;
    c.Color = color;
    c.ThemeIcon = theme;
    return c;
}

// Opens a file that ships beside the program (or in the installed data folder) with the desktop's
// own program for it; where the desktop has none, or the file is not there, the help window shows the
// copy built into the program.
void openShippedFile(const QString& name)
{
    // The search looks beside the executable first, then in each existing AppDataLocation folder
    // in QStandardPaths' order. The first folder holding the file decides the outcome.
    QStringList places{QCoreApplication::applicationDirPath()};
    places += QStandardPaths::locateAll(QStandardPaths::AppDataLocation, QString(), QStandardPaths::LocateDirectory);
    for (const QString& place : std::as_const(places)) {
        const QString file = QDir(place).filePath(name);
        if (QFileInfo::exists(file)) {
            // When the desktop cannot open the file, the help viewer shows the same file from disk
            // rather than the built-in copy.
            if (!TDesktop::OpenFile(file))
                THelpViewer::ShowDocument(file);
            return;
        }
    }
    // This is reached only when no folder has the file. The ":/docs/" resource path then names the
    // copy compiled into the program.
    THelpViewer::ShowDocument(u":/docs/"_s + name);
}

// Starts the first of `programs` that this desktop has.
void startFirstOf(const QStringList& programs, const QString& what)
{
    // Each name is resolved through the search path. A program that is found but fails to start is
    // passed over, and the next one is tried.
    for (const QString& program : programs) {
        const QString path = QStandardPaths::findExecutable(program);
        if (!path.isEmpty() && QProcess::startDetached(path, {}))
            return;
    }
    // The message appears only after every candidate was missing or failed to start, and it names
    // `what` rather than any program.
    InfoBox(u"没有找到可用的%1程序."_s.arg(what));
}

QStringList configuredPrograms(const char* variable, const QStringList& fallback)
{
    // A variable set to "a::b" yields "a", "b" ahead of the fallback list, so configured programs
    // are tried first and the defaults still follow. When the variable is unset or empty, only the
    // fallback is used.
    const QString configured = qEnvironmentVariable(variable);
    return configured.isEmpty() ? fallback : configured.split(u':', Qt::SkipEmptyParts) + fallback;
}

// Entries are appended group by group in the order below, which is the order Commands() returns.
// Busy is set only for CatalogEditAction1, BookListAction1 and JournaListAction1. N14 is the one
// entry whose hint is empty.
QList<RCommand> buildCommands()
{
    QList<RCommand> list;
    // File menu
    list << command(u"N1"_s, u"公司信息"_s, u"设置本馆的名称、地址和联系方式"_s, TRight::Company, TKind::Modal, false,
                    u"馆"_s, System)
         << command(u"N2"_s, u"操作员及权限"_s, u"管理操作员和他们的权限"_s, TRight::Operators, TKind::Modal, false,
                    u"权"_s, System)
         << command(u"N4"_s, u"选项设置"_s, u"系统选项和超期罚款标准"_s, 0, TKind::Modal, false, u"设"_s, System)
         << command(u"N6"_s, u"初始化数据..."_s, u"清除业务数据"_s, TRight::ClearData, TKind::Modal, false, u"清"_s,
                    System)
         << command(u"N7"_s, u"备份与恢复"_s, u"备份或恢复数据库"_s, TRight::Backup, TKind::Modal, false, u"备"_s, System)
         << command(u"N9"_s, u"更改密码"_s, u"更改当前操作员的密码"_s, 0, TKind::Modal, false, u"密"_s, System)
         << command(u"N10"_s, u"重新登陆"_s, u"换一位操作员登陆"_s, 0, TKind::Modal, false, u"登"_s, System)
         << command(u"N12"_s, u"退出系统"_s, u"关闭本程序"_s, 0, TKind::Other, false, u"退"_s, System);
    // Holdings and readers
    list << command(u"CatalogEditAction1"_s, u"中图分类"_s, u"浏览和维护中图分类表"_s, 0, TKind::Modal, true, u"类"_s,
                    Holdings)
         << command(u"PublisherListAction1"_s, u"出版社"_s, u"出版社资料"_s, 0, TKind::Work, false, u"版"_s, Holdings)
         << command(u"BookListAction1"_s, u"图书资料"_s, u"图书的登记、查询和维护"_s, 0, TKind::Work, true, u"书"_s,
                    Holdings)
         << command(u"JournaListAction1"_s, u"期刊资料"_s, u"期刊的登记、查询和维护"_s, 0, TKind::Work, true, u"刊"_s,
                    Holdings)
         << command(u"ReaderskindListAction1"_s, u"读者类别"_s, u"读者类别及其借阅限额"_s, 0, TKind::Work, false,
                    u"别"_s, Readers)
         << command(u"ReaderListAction1"_s, u"读者资料"_s, u"读者的登记、查询和维护"_s, 0, TKind::Work, false, u"读"_s,
                    Readers)
         << command(u"ReaderStateEditAction1"_s, u"读者状态设置"_s, u"挂失、停用或恢复读者证"_s, 0, TKind::Modal, false,
                    u"态"_s, Readers)
         << command(u"ChargeEditAction1"_s, u"读者押金充值"_s, u"为读者充值押金"_s, 0, TKind::Modal, false, u"充"_s,
                    Money);
    // Circulation
    list << command(u"LoanAction1"_s, u"图书期刊借阅"_s, u"为读者办理图书和期刊的借出"_s, 0, TKind::Work, false,
                    u"借"_s, Circulation)
         << command(u"ReturnEditAction1"_s, u"图书期刊归还"_s, u"办理归还, 计算超期罚款"_s, 0, TKind::Work, false,
                    u"还"_s, Circulation)
         << command(u"RenewEditAction1"_s, u"图书期刊续借"_s, u"为未到期的借阅办理续借"_s, 0, TKind::Work, false,
                    u"续"_s, Circulation)
         << command(u"BookoffEditAction1"_s, u"图书注销"_s, u"注销遗失或损坏的图书并记录赔偿"_s, 0, TKind::Work, false,
                    u"销"_s, Circulation)
         << command(u"JouroffEditAction1"_s, u"期刊注销"_s, u"注销遗失或损坏的期刊并记录赔偿"_s, 0, TKind::Work,
                    false, u"注"_s, Circulation)
         << command(u"FineQueryAction1"_s, u"罚款管理"_s, u"查询和收取罚款"_s, 0, TKind::Work, false, u"罚"_s, Money);
    // Queries, rankings and totals
    list << command(u"LoanQueryAction1"_s, u"图书期刊借阅查询"_s, u"按条件查询借阅记录"_s, 0, TKind::Work, false,
                    u"查"_s, Queries)
         << command(u"WriteoffQueryAction1"_s, u"图书期刊注销查询"_s, u"按条件查询注销记录"_s, 0, TKind::Work, false,
                    u"询"_s, Queries)
         << command(u"ChargeQueryAction1"_s, u"读者充值记录查询"_s, u"查询读者的押金充值记录"_s, 0, TKind::Work, false,
                    u"值"_s, Queries);
    // The rankings share one hint, glyph and colour, so each pair supplies only a name and a
    // caption. The loop keeps the pairs in table order.
    const QList<std::pair<QString, QString>> rankings{
        {u"BookLoanCountAction1"_s, u"图书借阅排名"_s},       {u"JourLoanCountAction1"_s, u"期刊借阅排名"_s},
        {u"ReaderLoanCountAction1"_s, u"读者借阅排名"_s},     {u"ReaderdeptCountAction1"_s, u"读者部门借阅排名"_s},
        {u"ReaderkindCountAction1"_s, u"读者类别借阅排名"_s},
    };
    for (const auto& [name, caption] : rankings)
        list << command(name, caption, u"按借阅次数排名"_s, 0, TKind::Work, false, u"排"_s, Statistics);
    // The totals are built the same way as the rankings, with their own shared hint and glyph.
    const QList<std::pair<QString, QString>> totals{
        {u"BookTotalAction1"_s, u"图书分类统计"_s},
        {u"JourTotalAction1"_s, u"期刊分类统计"_s},
        {u"ReaderTotalAction1"_s, u"读者分类统计"_s},
    };
    for (const auto& [name, caption] : totals)
        list << command(name, caption, u"按分类汇总数量"_s, 0, TKind::Work, false, u"统"_s, Statistics);
    // Today
    const QList<std::pair<QString, QString>> today{
        {u"TodayBookLoanAction1"_s, u"今日借出图书"_s},    {u"TodayJourLoanAction1"_s, u"今日借出期刊"_s},
        {u"TodayBookReturnAction1"_s, u"今日归还图书"_s},  {u"TodayJourReturnAction1"_s, u"今日归还期刊"_s},
        {u"TodayBookOffAction1"_s, u"今日注销图书"_s},     {u"TodayJourOffAction1"_s, u"今日注销期刊"_s},
        {u"TodayBookAddAction1"_s, u"今日新增图书"_s},     {u"TodayJourAddAction1"_s, u"今日新增期刊"_s},
        {u"TodayReaderAddAction1"_s, u"今日新增读者"_s},   {u"TodayBookOverAction1"_s, u"今日到期图书"_s},
        {u"TodayJourOverAction1"_s, u"今日到期期刊"_s},    {u"TodayBookOver3Action1"_s, u"三日内到期图书"_s},
        {u"TodayJourOver3Action1"_s, u"三日内到期期刊"_s}, {u"TodayFineQueryAction1"_s, u"今日罚款记录"_s},
        {u"TodayChargeAction1"_s, u"今日充值记录"_s},
    };
    // Each of these commands uses its caption as its hint as well.
    for (const auto& [name, caption] : today)
        list << command(name, caption, caption, 0, TKind::Work, false, u"今"_s, Today);
    // Tools and help
    list << command(u"N27"_s, u"记事本"_s, u"打开文本编辑器"_s, 0, TKind::Other, false, u"记"_s, System,
                    u"accessories-text-editor"_s)
         << command(u"N28"_s, u"计算器"_s, u"打开计算器"_s, 0, TKind::Other, false, u"算"_s, System,
                    u"accessories-calculator"_s)
         << command(u"N42"_s, u"设置..."_s, u"设置工具菜单"_s, TRight::ToolsMenu, TKind::Modal, false, u"工"_s, System)
         << command(u"N13"_s, u"帮助文件"_s, u"打开帮助"_s, 0, TKind::Other, false, u"助"_s, System,
                    u"help-contents"_s)
         << command(u"N14"_s, u"常见问题"_s, QString(), 0, TKind::Other, false, u"问"_s, System)
         << command(u"N15"_s, u"每日一贴"_s, u"每日一贴"_s, 0, TKind::Modal, false, u"贴"_s, System)
         << command(u"N17"_s, u"自述文件"_s, u"打开自述文件"_s, 0, TKind::Other, false, u"述"_s, System)
         << command(u"N18"_s, u"最新功能"_s, u"本版本的新功能"_s, 0, TKind::Other, false, u"新"_s, System)
         << command(u"N20"_s, u"澄岳官方网站"_s, u"访问澄岳官方网站"_s, 0, TKind::Other, false, u"网"_s, System)
         << command(u"N22"_s, u"在线反馈"_s, u"把您的意见告诉我们"_s, 0, TKind::Modal, false, u"馈"_s, System)
         << command(u"N26"_s, u"关于..."_s, u"关于本程序"_s, 0, TKind::Modal, false, u"关"_s, System);

    // Assigns `run` to the entry whose name matches. A name that matches no entry is ignored
    // without a word and leaves that command's Run empty, so names here must match the table above
    // exactly.
    auto set = [&list](const QString& name, std::function<void(QWidget*)> run) {
        for (RCommand& c : list)
            if (c.Name == name)
                c.Run = std::move(run);
    };
    set(u"N12"_s, [](QWidget* main) {
        // Closing goes through the window's own close, so its close handling still runs. A null
        // window makes this a no-op.
        if (main)
            main->close();
    });
    set(u"N1"_s, [](QWidget* main) { TCompanyInfoFrm::CompanyCommand(main); });
    set(u"N2"_s, [](QWidget* main) { TOperatorsFrm::Execute(main); });
    set(u"N4"_s, [](QWidget* main) { TSysEditFrm::Execute(main); });
    set(u"N9"_s, [](QWidget* main) { ChangePassword(CurrentOperator(), main); });
    set(u"N10"_s, [](QWidget* main) {
        // Only a TmainFrm can log in again. Called with any other widget or with null, the command
        // does nothing.
        if (auto* window = qobject_cast<TmainFrm*>(main))
            window->Login(false);
    });
    set(u"PublisherListAction1"_s, [](QWidget* main) { TInfoListFrm::ShowPublishers(main); });
    set(u"BookListAction1"_s, [](QWidget* main) { TBookListFrm::ShowBooks(main); });
    set(u"JournaListAction1"_s, [](QWidget* main) { TJournalListFrm::ShowJournals(main); });
    set(u"LoanAction1"_s, [](QWidget* main) { TLoanEditFrm::Execute(main); });
    set(u"ReturnEditAction1"_s, [](QWidget* main) { TReturnEditFrm::Execute(main); });
    set(u"RenewEditAction1"_s, [](QWidget* main) { TRenewEditFrm::Execute(main); });
    set(u"ReaderskindListAction1"_s, [](QWidget* main) { TInfoListFrm::ShowReaderskinds(main); });
    set(u"LoanQueryAction1"_s, [](QWidget* main) { TLoanQueryFrm::ShowLoanQuery(main); });
    set(u"BookoffEditAction1"_s, [](QWidget* main) { TBookoffEditFrm::Execute(main); });
    set(u"JouroffEditAction1"_s, [](QWidget* main) { TJouroffEditFrm::Execute(main); });
    set(u"WriteoffQueryAction1"_s, [](QWidget* main) { TWriteoffQueryFrm::ShowWriteoffQuery(main); });
    set(u"ChargeEditAction1"_s, [](QWidget* main) { TChargeEditFrm::Execute(main); });
    set(u"ChargeQueryAction1"_s, [](QWidget* main) { TChargeQueryFrm::ShowChargeQuery(main); });
    set(u"FineQueryAction1"_s, [](QWidget* main) { TFineQueryFrm::ShowFineQuery(main); });
    set(u"ReaderListAction1"_s, [](QWidget* main) { TReaderListFrm::ShowReaders(main); });
    set(u"CatalogEditAction1"_s, [](QWidget* main) { ShowCatalog({}, main); });
    set(u"ReaderStateEditAction1"_s, [](QWidget* main) {
        // EditReaderState receives a callback that fills an RReader through PickReader over the
        // same parent, and the picker's result is handed back to it.
        EditReaderState([main](RReader& reader) { return PickReader(reader, main); }, main);
    });
    set(u"ReaderkindCountAction1"_s,
        [](QWidget* main) { TCountQueryFrm::ShowRanking(TRankingKind::ReaderKind, main); });
    set(u"ReaderdeptCountAction1"_s,
        [](QWidget* main) { TCountQueryFrm::ShowRanking(TRankingKind::ReaderDept, main); });
    set(u"ReaderLoanCountAction1"_s, [](QWidget* main) { TCountQueryFrm::ShowRanking(TRankingKind::Reader, main); });
    set(u"BookLoanCountAction1"_s, [](QWidget* main) { TCountQueryFrm::ShowRanking(TRankingKind::Book, main); });
    set(u"JourLoanCountAction1"_s, [](QWidget* main) { TCountQueryFrm::ShowRanking(TRankingKind::Journal, main); });
    set(u"BookTotalAction1"_s,
        [](QWidget* main) { TTotalQueryFrm::ShowTotals(TTotalQueryFrm::TSubject::Books, main); });
    set(u"JourTotalAction1"_s,
        [](QWidget* main) { TTotalQueryFrm::ShowTotals(TTotalQueryFrm::TSubject::Journals, main); });
    set(u"ReaderTotalAction1"_s,
        [](QWidget* main) { TTotalQueryFrm::ShowTotals(TTotalQueryFrm::TSubject::Readers, main); });
    set(u"TodayBookLoanAction1"_s, [](QWidget* main) { TTodayQueryFrm::ShowToday(TTodayKind::BookLoan, main); });
    set(u"TodayJourLoanAction1"_s, [](QWidget* main) { TTodayQueryFrm::ShowToday(TTodayKind::JourLoan, main); });
    set(u"TodayBookReturnAction1"_s, [](QWidget* main) { TTodayQueryFrm::ShowToday(TTodayKind::BookReturn, main); });
    set(u"TodayJourReturnAction1"_s, [](QWidget* main) { TTodayQueryFrm::ShowToday(TTodayKind::JourReturn, main); });
    set(u"TodayBookOffAction1"_s, [](QWidget* main) { TTodayQueryFrm::ShowToday(TTodayKind::BookOff, main); });
    set(u"TodayJourOffAction1"_s, [](QWidget* main) { TTodayQueryFrm::ShowToday(TTodayKind::JourOff, main); });
    set(u"TodayBookAddAction1"_s, [](QWidget* main) { TTodayQueryFrm::ShowToday(TTodayKind::BookAdd, main); });
    set(u"TodayJourAddAction1"_s, [](QWidget* main) { TTodayQueryFrm::ShowToday(TTodayKind::JourAdd, main); });
    set(u"TodayReaderAddAction1"_s, [](QWidget* main) { TTodayQueryFrm::ShowToday(TTodayKind::ReaderAdd, main); });
    set(u"TodayBookOverAction1"_s, [](QWidget* main) { TTodayQueryFrm::ShowToday(TTodayKind::BookOver, main); });
    set(u"TodayJourOverAction1"_s, [](QWidget* main) { TTodayQueryFrm::ShowToday(TTodayKind::JourOver, main); });
    set(u"TodayBookOver3Action1"_s, [](QWidget* main) { TTodayQueryFrm::ShowToday(TTodayKind::BookOver3, main); });
    set(u"TodayJourOver3Action1"_s, [](QWidget* main) { TTodayQueryFrm::ShowToday(TTodayKind::JourOver3, main); });
    set(u"TodayFineQueryAction1"_s, [](QWidget* main) { TTodayQueryFrm::ShowToday(TTodayKind::FineQuery, main); });
    set(u"TodayChargeAction1"_s, [](QWidget* main) { TTodayQueryFrm::ShowToday(TTodayKind::Charge, main); });
    // the contents page, from which every window's page is one click away
    set(u"N13"_s, [](QWidget*) { THelpViewer::ShowTopic(u"index"_s); });
    set(u"N14"_s, [](QWidget*) { THelpViewer::ShowTopic(u"faq"_s); });
    set(u"N17"_s, [](QWidget*) { openShippedFile(u"readme.txt"_s); });
    set(u"N18"_s, [](QWidget*) { openShippedFile(u"whatsnew.txt"_s); });
    set(u"N27"_s, [](QWidget*) {
        // Entries from the environment variable, split on ':', are tried before this built-in list
        // of editors.
        startFirstOf(configuredPrograms("QUORIN_EDITOR", {u"gnome-text-editor"_s, u"gedit"_s, u"kate"_s, u"kwrite"_s,
                                                          u"mousepad"_s, u"pluma"_s, u"xed"_s, u"leafpad"_s,
                                                          u"featherpad"_s, u"xedit"_s}),
                     u"文本编辑"_s);
    });
    set(u"N28"_s, [](QWidget*) {
        // The calculator follows the same rule as the editor, with its own variable and list.
        startFirstOf(configuredPrograms("QUORIN_CALCULATOR", {u"gnome-calculator"_s, u"kcalc"_s, u"galculator"_s,
                                                              u"mate-calc"_s, u"qalculate-gtk"_s, u"xcalc"_s}),
                     u"计算器"_s);
    });
    // backup and restore, data clearing
    set(u"N6"_s, [](QWidget* main) { TClearDataFrm::Execute(main); });
    set(u"N7"_s, [](QWidget* main) { TFrmBackup::Execute(main); });
    // Tools menu settings, tips, feedback, the web site and about
    set(u"N42"_s, [](QWidget* main) {
        // The tools dialog runs first. Afterwards the main window's Tools menu is rebuilt so the
        // settings show in it without a restart. A parent that is not a TmainFrm skips the
        // rebuild.
        TToolsFrm::Execute(main);
        if (auto* window = qobject_cast<TmainFrm*>(main))
            ToolsMenu::Rebuild(window->ToolsMenu());
    });
    set(u"N15"_s, [](QWidget* main) { TTipsFrm::Execute(main); });
    // the maker's web site when the settings name one; else the program's own page about itself
    set(u"N20"_s, [](QWidget*) {
        // An empty address falls back to the help topic. A non-empty one that the desktop cannot
        // open produces a message naming the address.
        const QString address = KeyValues().WebsiteAddress();
        if (address.isEmpty())
            THelpViewer::ShowTopic(u"product"_s);
        else if (!QDesktopServices::openUrl(QUrl(address)))
            InfoBox(u"无法打开网页 %1: 没有找到可用的浏览器."_s.arg(address));
    });
    // the close sequence runs the feedback command without a main window
    set(u"N22"_s, [](QWidget* main) { main ? TFeedbackFrm::Execute(main) : TFeedbackFrm::ExecuteAtExit(); });
    set(u"N26"_s, [](QWidget* main) { TaboutFrm::Execute(main); });
    // The list is returned with every handler attached; Commands() keeps it for the rest of the
    // program.
    return list;
}

} // namespace

const QList<RCommand>& Commands()
{
    // The list is built on the first call and never rebuilt, so references and pointers into it
    // stay valid for the program's lifetime.
    static const QList<RCommand> list = buildCommands();
    return list;
}

const RCommand* FindCommand(const QString& name)
{
    // Maps each name to its position in Commands(). QHash::insert replaces an existing key, so if
    // a name were repeated the later entry would win. The index is built on the first lookup only.
    static const QHash<QString, qsizetype> index = [] {
        QHash<QString, qsizetype> map;
        for (qsizetype i = 0; i < Commands().size(); ++i)
            map.insert(Commands().at(i).Name, i);
        return map;
    }();
    const auto found = index.constFind(name);
    // Returns a pointer into the static list. A name that is not in the table gives null, and that
    // includes "-" and "*".
    return found == index.constEnd() ? nullptr : &Commands().at(*found);
}

const QList<RMenu>& MainMenu()
{
    // Each menu pairs a caption with command names in display order. The "-" and "*" entries name
    // no command in the table, so FindCommand returns null for them.
    static const QList<RMenu> menus{
        {u"文件(&F)"_s,
         {u"N1"_s, u"N2"_s, u"N4"_s, u"-"_s, u"N6"_s, u"N7"_s, u"-"_s, u"N9"_s, u"N10"_s, u"-"_s, u"N12"_s}},
        {u"资料(&O)"_s,
         {u"CatalogEditAction1"_s, u"PublisherListAction1"_s, u"-"_s, u"BookListAction1"_s, u"JournaListAction1"_s,
          u"-"_s, u"ReaderskindListAction1"_s, u"ReaderListAction1"_s, u"ReaderStateEditAction1"_s,
          u"ChargeEditAction1"_s}},
        {u"借阅(&Z)"_s,
         {u"LoanAction1"_s, u"ReturnEditAction1"_s, u"RenewEditAction1"_s, u"-"_s, u"BookoffEditAction1"_s,
          u"JouroffEditAction1"_s, u"-"_s, u"FineQueryAction1"_s}},
        {u"查询(&V)"_s,
         {u"LoanQueryAction1"_s, u"WriteoffQueryAction1"_s, u"ChargeQueryAction1"_s, u"-"_s, u"BookLoanCountAction1"_s,
          u"JourLoanCountAction1"_s, u"ReaderLoanCountAction1"_s, u"ReaderdeptCountAction1"_s,
          u"ReaderkindCountAction1"_s, u"-"_s, u"BookTotalAction1"_s, u"JourTotalAction1"_s,
          u"ReaderTotalAction1"_s}},
        {u"今日(D)"_s,
         {u"TodayBookLoanAction1"_s, u"TodayJourLoanAction1"_s, u"-"_s, u"TodayBookReturnAction1"_s,
          u"TodayJourReturnAction1"_s, u"-"_s, u"TodayBookOffAction1"_s, u"TodayJourOffAction1"_s, u"-"_s,
          u"TodayBookAddAction1"_s, u"TodayJourAddAction1"_s, u"TodayReaderAddAction1"_s, u"-"_s,
          u"TodayBookOverAction1"_s, u"TodayJourOverAction1"_s, u"TodayBookOver3Action1"_s,
          u"TodayJourOver3Action1"_s, u"-"_s, u"TodayFineQueryAction1"_s, u"TodayChargeAction1"_s}},
        {u"工具(&T)"_s, {u"N27"_s, u"N28"_s, u"-"_s, u"N42"_s, u"-"_s, u"*"_s}},
        {u"帮助(&H)"_s,
         {u"N13"_s, u"N14"_s, u"N15"_s, u"-"_s, u"N17"_s, u"N18"_s, u"-"_s, u"N20"_s, u"N22"_s, u"-"_s, u"N26"_s}},
    };
    return menus;
}

QStringList CirculationDesktop()
{
    // The circulation desktop's icons, in order. Every name here matches a command in the table. A
    // fresh list is returned on each call.
    return {u"LoanAction1"_s,         u"ReturnEditAction1"_s,  u"RenewEditAction1"_s,      u"BookoffEditAction1"_s,
            u"JouroffEditAction1"_s,  u"ChargeEditAction1"_s,  u"FineQueryAction1"_s,      u"ReaderStateEditAction1"_s,
            u"LoanQueryAction1"_s,    u"WriteoffQueryAction1"_s};
}

QStringList DataDesktop()
{
    // The data desktop's icons, in order. Each name matches a command, including the spelling
    // JournaListAction1.
    return {u"BookListAction1"_s, u"JournaListAction1"_s, u"ReaderListAction1"_s, u"ReaderskindListAction1"_s,
            u"CatalogEditAction1"_s};
}

QIcon PaintedIcon(const QString& glyph, const QColor& color)
{
    QIcon icon;
    // All five sizes go into one QIcon, so menus, toolbars and the large desktop icons can each
    // take the pixmap nearest their size.
    for (int size : {16, 24, 32, 48, 64}) {
        QPixmap picture(size, size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // The tile is inset 6% on each side with corners at 20% of the size. At 32 pixels the tile
        // starts at 1.92 and is 28.16 wide, the corner radius is 6.4, and the glyph is
        // qRound(17.92) = 18 pixels. The border is qMax(1.0, 1.0) = 1 wide at 32 pixels and 2 at
        // 64.
        const QRectF tile(size * 0.06, size * 0.06, size * 0.88, size * 0.88);
        QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
        fill.setColorAt(0, color.lighter(135));
        fill.setColorAt(1, color.darker(110));
        QPainterPath path;
        path.addRoundedRect(tile, size * 0.2, size * 0.2);
        painter.fillPath(path, fill);
        painter.setPen(QPen(color.darker(140), qMax(1.0, size / 32.0)));
        painter.drawPath(path);
        QFont font;
        // Several families are listed, so the glyph is drawn in whichever of them is installed.
        font.setFamilies({u"Noto Sans CJK SC"_s, u"Noto Sans SC"_s, u"WenQuanYi Micro Hei"_s});
        font.setBold(true);
        font.setPixelSize(qRound(size * 0.56));
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(tile, Qt::AlignCenter, glyph);
        // The painter is ended before the pixmap is copied into the icon, so the drawing is
        // complete in the copy.
        painter.end();
        icon.addPixmap(picture);
    }
    return icon;
}

QIcon CommandIcon(const RCommand& command)
{
    // A theme name is used only when the current theme provides it. N27, for example, shows the
    // theme's text-editor icon where it exists; otherwise it shows its painted glyph in the System
    // colour.
    if (!command.ThemeIcon.isEmpty() && QIcon::hasThemeIcon(command.ThemeIcon))
        return QIcon::fromTheme(command.ThemeIcon);
    // The painted icon is drawn anew at every call, and the result is not kept.
    return PaintedIcon(command.Glyph, command.Color);
}

QString LaterText()
{
    return u"该功能将在后续版本中提供."_s;
}

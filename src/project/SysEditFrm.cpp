/*
 * Builds the system settings window with three tabs: the fines and prompt switches, the
 * circulation rules, and two addresses. The two switches are written the moment they are toggled,
 * and a box is set back when its write fails. The fines, addresses and rules wait for "保存". Save
 * parses both fines and checks both addresses before storing anything. It then stores each item on
 * its own and collects one line per failure into a single error message, so one failed store does
 * not stop the rest. A fine that is stored also becomes the FineRates value at once.
 */
#include "project/SysEditFrm.h"

#include "app/controls/LwEdit.h"
#include "app/MessageHelpers.h"
#include "circulation/rules/RulesPage.h"
#include "data/DbError.h"
#include "data/Notifier.h"
#include "project/KeyValue2.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A statement that fails counts as not stored; the window names the fine that was not.
bool storeFine(int keyId, double value)
{
    // Both exception kinds become false, so Save can add a line naming this fine instead of
    // stopping.
    try {
        return KeyValues().SetFloat(keyId, value);
    } catch (const EDatabaseError&) {
        return false;
    } catch (const EAbort&) {
        return false;
    }
}

} // namespace

TSysEditFrm::TSysEditFrm(QWidget* parent) : TaFrm(parent)
{
    setObjectName(u"SysEditFrm"_s);
    setWindowTitle(u"系统设置"_s);
    // The window has only a title and a close button and cannot be resized.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    SetPosition(TPosition::CenterOwner);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(u"PageControl1"_s);
    auto* page = new QWidget;
    page->setObjectName(u"TabSheet1"_s);
    m_pages->addTab(page, u"其他参数"_s);

    m_bookFine = new TlwEdit(page);
    m_bookFine->setObjectName(u"edtBookFine1"_s);
    m_jourFine = new TlwEdit(page);
    m_jourFine->setObjectName(u"edtJourFine1"_s);
    m_dailyTip = new QCheckBox(u"启动时显示每日一贴"_s, page);
    m_dailyTip->setObjectName(u"chkDailyTip1"_s);
    m_feedback = new QCheckBox(u"退出系统时请显示此反馈表单"_s, page);
    m_feedback->setObjectName(u"chkFeedback1"_s);

    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(10);
    int row = 0;
    // Both fine edits get the same setup; each occupies one row with a label, the edit and the
    // unit.
    for (auto [caption, edit] :
         {std::pair{u"图书逾期罚款:"_s, m_bookFine}, std::pair{u"期刊逾期罚款:"_s, m_jourFine}}) {
        auto* label = new QLabel(caption, page);
        label->setBuddy(edit);
        edit->SetEditType(TlwEdit::etNumber);
        edit->SetAlignment(Qt::AlignRight);
        edit->setFixedWidth(100);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(new QLabel(u"元/天"_s, page), row, 2);
        ++row;
    }
    // The checkboxes span four columns; stretching column 3 keeps the narrow columns packed to the
    // left.
    grid->addWidget(m_dailyTip, row++, 0, 1, 4);
    grid->addWidget(m_feedback, row++, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(row, 1);

    // The page is created without a parent; addTab gives it to the tab widget.
    m_rules = new TRulesPage;
    m_pages->addTab(m_rules, u"借阅规则"_s);
    try {
        // When loading fails, the message is shown and the window still opens with the page's own
        // rules.
        m_rules->SetRules(TCirculationPolicy::Load().Rules());
    } catch (const EDatabaseError& error) {
        InfoBox(error.Message());
    } catch (const EAbort&) {
        // the select error has been shown; the page shows the defaults
    }
    buildAddressPage();

    m_save = new QPushButton(u"保存"_s, this);
    m_save->setObjectName(u"BitBtn1"_s);
    m_save->setDefault(true);
    m_exit = new QPushButton(u"退出"_s, this);
    m_exit->setObjectName(u"BitBtn2"_s);
    m_exit->setAutoDefault(false);
    for (QPushButton* button : {m_save, m_exit})
        button->setMinimumWidth(75);
    connect(m_save, &QPushButton::clicked, this, &TSysEditFrm::Save);
    connect(m_exit, &QPushButton::clicked, this, &TSysEditFrm::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);
    m_pages->setMinimumSize(320, 170);
    // The fixed size constraint locks the window to its layout's size hint, in line with the
    // fixed-size window flag.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The edits show the process-wide rates, not a fresh read from the table.
    m_bookFine->SetAsDouble(FineRates::Book());
    m_jourFine->SetAsDouble(FineRates::Journal());
    m_dailyTip->setChecked(KeyValues().DailyTipPrompt());
    m_feedback->setChecked(KeyValues().FeedbackPrompt());
    // The toggle handlers are connected only after setChecked, so filling the boxes does not write
    // the switches back.
    connect(m_dailyTip, &QCheckBox::toggled, this,
            [this](bool on) { storeSwitch(m_dailyTip, TKeyValue2::DailyTipPromptKey, on); });
    connect(m_feedback, &QCheckBox::toggled, this,
            [this](bool on) { storeSwitch(m_feedback, TKeyValue2::FeedbackPromptKey, on); });
}

void TSysEditFrm::storeSwitch(QCheckBox* box, int index, bool value)
{
    bool stored = false;
    try {
        // Both a false return and an exception leave stored false, and the box is then set back.
        stored = KeyValues().SetSwitch(index, value);
    } catch (const EDatabaseError& error) {
        InfoBox(error.Message());
    } catch (const EAbort&) {
        // the select error has been shown
    }
    if (!stored) {
        // the box keeps showing what is stored
        const QSignalBlocker blocker(box);
        // The blocker keeps this reversal from firing toggled, which would call storeSwitch again
        // and write the old value.
        box->setChecked(!value);
    }
}

void TSysEditFrm::Save()
{
    double book = 0;
    double journal = 0;
    // Both fines must parse before anything is stored. For example, if the book fine parses but
    // the journal fine does not, the message is shown, focus moves to the journal edit and neither
    // fine is written.
    for (auto [edit, value] : {std::pair{m_bookFine, &book}, std::pair{m_jourFine, &journal}}) {
        try {
            *value = edit->AsDouble();
        } catch (const EConvertError& error) {
            InfoBox(error.Message());
            edit->setFocus();
            return;
        }
    }

    // A bad address stops the whole save before any fine is written.
    if (!checkAddresses())
        return;

    QString errors;
    // FineRates changes only when the table write returned true, so the in-memory rate follows
    // what was stored.
    if (storeFine(TKeyValue2::BookFineKey, book))
        FineRates::SetBook(book);
    else
        errors += u"\r\n图书逾期罚款参数保存失败!"_s;
    if (storeFine(TKeyValue2::JourFineKey, journal))
        FineRates::SetJournal(journal);
    else
        errors += u"\r\n期刊逾期罚款参数保存失败!"_s;
    // Each address that is not stored adds its own line to errors.
    storeAddresses(errors);
    QString rulesError;
    // Store fills rulesError with the reason, which is appended after the fixed text.
    if (!m_rules->Store(rulesError))
        errors += u"\r\n借阅规则保存失败! %1"_s.arg(rulesError);

    // Each failure adds a line starting with "\r\n"; for example, if both fines fail, the message
    // holds two lines and the success box is not shown.
    if (!errors.isEmpty())
        Notifier().Error(errors);
    else
        InfoBox(u"保存操作成功!"_s);
}

void TSysEditFrm::buildAddressPage()
{
    auto* page = new QWidget;
    page->setObjectName(u"TabSheetAddresses"_s);
    m_pages->addTab(page, u"网络地址"_s);
    m_feedbackUrl = new TlwEdit(page);
    m_feedbackUrl->setObjectName(u"edtFeedbackUrl1"_s);
    m_websiteUrl = new TlwEdit(page);
    m_websiteUrl->setObjectName(u"edtWebsiteUrl1"_s);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setVerticalSpacing(6);
    int row = 0;
    // Each address takes three rows (label, edit, hint), so the two use rows 0 to 5 and row 6
    // takes the stretch.
    for (auto [caption, edit, note] :
         {std::tuple{u"在线反馈的提交地址:"_s, m_feedbackUrl,
                     u"以 https:// 开头; 不填时, 反馈表可保存为文件或用邮件发送"_s},
          std::tuple{u"官方网站地址:"_s, m_websiteUrl, u"不填时, “澄岳官方网站”显示本程序的介绍"_s}}) {
        auto* label = new QLabel(caption, page);
        label->setBuddy(edit);
        edit->setMinimumWidth(300);
        auto* hint = new QLabel(note, page);
        hint->setStyleSheet(u"color: #607080;"_s);
        grid->addWidget(label, row++, 0);
        grid->addWidget(edit, row++, 0);
        grid->addWidget(hint, row++, 0);
    }
    grid->setRowStretch(row, 1);
    // The addresses are read from KeyValues once, when the page is built.
    m_feedbackUrl->setText(KeyValues().FeedbackAddress());
    m_websiteUrl->setText(KeyValues().WebsiteAddress());
}

bool TSysEditFrm::checkAddresses()
{
    // The second value is passed to AddressProblem as is: false for the feedback address, true for
    // the web site address.
    for (auto [edit, plain, what] : {std::tuple{m_feedbackUrl, false, u"在线反馈的提交地址"_s},
                                     std::tuple{m_websiteUrl, true, u"官方网站地址"_s}}) {
        const QString problem = TKeyValue2::AddressProblem(edit->text(), plain);
        if (!problem.isEmpty()) {
            InfoBox(u"%1: %2."_s.arg(what, problem));
            // The window switches to the tab holding the edit, so the focused edit is visible.
            m_pages->setCurrentWidget(edit->parentWidget());
            edit->setFocus();
            return false;
        }
    }
    return true;
}

void TSysEditFrm::storeAddresses(QString& errors)
{
    // The generic lambda calls the given TKeyValue2 setter on KeyValues() and turns either
    // exception into false, just as storeFine does.
    const auto store = [](auto setter, const QString& value) {
        try {
            return (KeyValues().*setter)(value);
        } catch (const EDatabaseError&) {
            return false;
        } catch (const EAbort&) {
            return false;
        }
    };
    if (!store(&TKeyValue2::SetFeedbackAddress, m_feedbackUrl->text()))
        errors += u"\r\n在线反馈的提交地址保存失败!"_s;
    if (!store(&TKeyValue2::SetWebsiteAddress, m_websiteUrl->text()))
        errors += u"\r\n官方网站地址保存失败!"_s;
}

// The window opens modally with no right check and is destroyed when exec returns.
void TSysEditFrm::Execute(QWidget* parent)
{
    TSysEditFrm form(parent);
    form.exec();
}

/*
 * Modal dialog for paying one fine. It shows the fine's reader, item and loan details as read-only
 * labels, with inputs below for the amount received, the payment type and a note. OK checks the
 * amount, builds a paid copy of the record and passes it to the pay callback; only when the
 * callback succeeds does the copy replace the held record, which Execute then returns to the
 * caller. When ReadOnly() holds, the inputs and OK are disabled and the dialog only shows the
 * record.
 */
#include "circulation/fines/FineEditFrm.h"

#include "app/controls/LwEdit.h"
#include "app/controls/LwLabel.h"
#include "circulation/deposits/ChargeEditFrm.h"
#include "circulation/desk/PendingGrid.h"
#include "data/Clock.h"
#include "data/Notifier.h"
#include "holdings/lookups/Uis.h"
#include "project/Operator.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString money(double value)
{
    return QString::number(value, 'f', 2);
}

QString money(const QVariant& value)
{
    // A null amount shows as blank rather than "0.00".
    return value.isNull() ? QString() : money(value.toDouble());
}

} // namespace

TFineEditFrm::TFineEditFrm(const RFine& fine, TPayFine pay, QWidget* parent)
    : TaFrm(parent), m_fine(fine), m_pay(std::move(pay))
{
    setObjectName(u"FineEditFrm"_s);
    setWindowTitle(u"罚款"_s);
    setModal(true);
    SetPosition(TPosition::CenterOwner);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto* group = new QGroupBox(u"罚款信息"_s, this);
    group->setObjectName(u"GroupBox1"_s);
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    // Values sit in columns 1 and 4; the empty column 2 keeps at least a 16 px gap between the two
    // pairs.
    grid->setColumnMinimumWidth(2, 16);
    const auto addValue = [&](const QString& caption, const QString& name, const QString& text, int row, int column,
                              bool alert = false) {
        grid->addWidget(new QLabel(caption, group), row, column);
        auto* value = new TlwLabel(text, group);
        value->setObjectName(name);
        value->setMinimumWidth(130);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        if (alert) {
            QFont bold = value->font();
            bold.setBold(true);
            value->setFont(bold);
            QPalette red = value->palette();
            red.setColor(QPalette::WindowText, Qt::red);
            value->setPalette(red);
        }
        grid->addWidget(value, row, column + 1);
        return value;
    };
    const RFine& f = m_fine;
    addValue(u"读者姓名:"_s, u"txtReaderName1"_s, f.ReaderName, 0, 0);
    addValue(u"读者编号:"_s, u"txtReaderCode1"_s, f.ReaderCode, 0, 3);
    addValue(u"部    门:"_s, u"txtReaderDept1"_s, f.ReaderDept, 1, 0);
    addValue(u"读者类别:"_s, u"txtReaderKindName1"_s, f.ReaderKindName, 1, 3);
    addValue(u"性    别:"_s, u"txtReaderSex1"_s, f.ReaderSex, 2, 0);
    addValue(u"读者状态:"_s, u"txtReaderState1"_s, f.ReaderState, 2, 3);
    // Date values start blank and are set through SetAsDate.
    addValue(u"登记日期:"_s, u"txtReaderAdddate1"_s, QString(), 3, 0)->SetAsDate(f.ReaderAdddate);
    addValue(u"押金余额:"_s, u"txtReaderDeposit1"_s, money(f.ReaderDeposit), 3, 3, true);
    addValue(u"书刊类别:"_s, u"txtBooktype1"_s, f.Booktype, 4, 0);
    addValue(u"书刊编号:"_s, u"txtBookCode1"_s, f.BookCode, 4, 3);
    TlwLabel* name = addValue(u"书刊名称:"_s, u"txtBookName1"_s, f.BookName, 5, 0);
    // a title runs longer than the other values: it takes the whole line
    grid->removeWidget(name);
    // Spans columns 1 to 4, the width of both pairs.
    grid->addWidget(name, 5, 1, 1, 4);
    name->setWordWrap(true);
    addValue(u"价    格:"_s, u"txtBookPrice1"_s, money(f.BookPrice), 6, 0);
    addValue(u"借出日期:"_s, u"txtLoanDate1"_s, QString(), 7, 0)->SetAsDate(f.LoanDate);
    addValue(u"应还日期:"_s, u"txtShldretDate1"_s, QString(), 7, 3)->SetAsDate(f.ShldretDate);
    addValue(u"实还日期:"_s, u"txtReturnDate1"_s, QString(), 8, 0)->SetAsDate(f.ReturnDate);
    addValue(u"罚款类别:"_s, u"txtFinetype1"_s, f.Finetype, 8, 3);
    // a paid fine shows the day it was paid; an unpaid one the day it is being paid
    addValue(u"罚款日期:"_s, u"txtFinedate1"_s, QString(), 9, 0)
        ->SetAsDate(ReadOnly() ? f.Finedate : QVariant(Clock::Today().startOfDay()));
    addValue(u"应收罚金:"_s, u"txtShldfund1"_s, money(f.Shldfund), 9, 3, true);

    auto* inputs = new QGridLayout;
    inputs->setHorizontalSpacing(10);
    inputs->setVerticalSpacing(8);
    m_finefund = new TlwEdit(this);
    m_finefund->setObjectName(u"edtFinefund1"_s);
    m_finefund->SetEditType(TlwEdit::etNumber);
    m_finefund->SetAlignment(Qt::AlignRight);
    m_finefund->setMaxLength(20);
    m_finefund->setText(money(f.Finefund));
    m_paytype = new TLookupComboBox(this);
    m_paytype->setObjectName(u"edtPaytype1"_s);
    // paid now, so "以后再罚" is no answer here
    m_paytype->SetEditable(false);
    m_paytype->LoadPaymentTypes(false);
    // Only the deposit and cash types are preselected; any other stored type leaves the box with
    // no selection.
    if (f.PaytypeId == PayFromDeposit || f.PaytypeId == PayCash)
        m_paytype->SelectCode(f.PaytypeId);
    else
        m_paytype->setCurrentIndex(-1);
    m_paytype->setMinimumContentsLength(8);
    m_finenote = new TlwEdit(this);
    m_finenote->setObjectName(u"edtFinenote1"_s);
    m_finenote->setText(f.Finenote);
    const auto caption = [this](const QString& text, QWidget* buddy) {
        auto* label = new QLabel(text, this);
        label->setBuddy(buddy);
        return label;
    };
    inputs->addWidget(caption(u"实收金额:"_s, m_finefund), 0, 0);
    inputs->addWidget(m_finefund, 0, 1);
    inputs->addWidget(caption(u"支付方式:"_s, m_paytype), 0, 2);
    inputs->addWidget(m_paytype, 0, 3);
    inputs->addWidget(caption(u"备    注:"_s, m_finenote), 1, 0);
    inputs->addWidget(m_finenote, 1, 1, 1, 3);
    inputs->setColumnStretch(1, 1);
    inputs->setColumnStretch(3, 1);

    m_ok = new QPushButton(u"确定"_s, this);
    m_ok->setObjectName(u"BitBtn1"_s);
    m_cancel = new QPushButton(ReadOnly() ? u"关闭"_s : u"取消"_s, this);
    m_cancel->setObjectName(u"BitBtn2"_s);
    for (QPushButton* button : {m_ok, m_cancel}) {
        // No auto-default, so Enter in a field does not press whichever button has focus; only the
        // editable dialog makes OK the default.
        button->setAutoDefault(false);
        button->setMinimumWidth(80);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(group);
    layout->addLayout(inputs);
    layout->addLayout(buttons);
    // The dialog takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(m_finefund, m_paytype);
    setTabOrder(m_paytype, m_finenote);
    setTabOrder(m_finenote, m_ok);
    setTabOrder(m_ok, m_cancel);

    connect(m_ok, &QPushButton::clicked, this, &TFineEditFrm::BitBtn1Click);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // A read-only dialog leaves only the close button active and focuses it.
    if (ReadOnly()) {
        for (QWidget* input : std::initializer_list<QWidget*>{m_finefund, m_paytype, m_finenote, m_ok})
            input->setEnabled(false);
        m_cancel->setFocus();
    } else {
        m_ok->setDefault(true);
        m_finefund->setFocus();
        m_finefund->selectAll();
    }
}

TFineEditFrm::~TFineEditFrm() = default;

bool TFineEditFrm::Execute(RFine& fine, TPayFine pay, QWidget* parent)
{
    TFineEditFrm form(fine, std::move(pay), parent);
    // `fine` is written back only on acceptance; a cancel leaves the caller's record as it was.
    if (form.exec() != QDialog::Accepted)
        return false;
    fine = form.Fine();
    return true;
}

void TFineEditFrm::BitBtn1Click()
{
    // No payment can be made without a callback or on a read-only record.
    if (ReadOnly() || !m_pay)
        return;
    bool valid = false;
    // The amount is parsed into a validity flag and a value. For example, "abc" is invalid, empty
    // text gives a null value and is asked for, "-5" is refused as negative, and "12.5" passes.
    const QVariant amount = TChargeEditFrm::ParseAmount(m_finefund->text(), valid);
    QString refused;
    if (!valid)
        refused = u"\r\n%1 不是有效的数字!\t"_s.arg(m_finefund->text().trimmed());
    else if (amount.isNull())
        refused = u"\r\n请输入实收金额!\t"_s;
    else if (amount.toDouble() < 0)
        refused = u"\r\n实收金额不能小于零!\t"_s;
    if (!refused.isEmpty()) {
        Notifier().Warning(refused);
        m_finefund->setFocus();
        m_finefund->selectAll();
        return;
    }

    // The record keeps its unpaid state until the payment has been written, so a refusal can be
    // answered and tried again.
    RFine payment = m_fine;
    // The fine is dated today at midnight and recorded under the logged-in operator.
    payment.Finedate = Clock::Today().startOfDay();
    payment.Fineman = CurrentOperator().LoginId;
    payment.Finefund = amount.toDouble();
    const QVariant code = m_paytype->Code();
    // With no payment type chosen, the id is 0 and the name is empty; the callback decides whether
    // to accept that.
    payment.PaytypeId = code.isNull() ? 0 : code.toInt();
    payment.Paytype = code.isNull() ? QString() : m_paytype->currentText();
    payment.Finenote = m_finenote->text();

    QString message;
    bool paid = false;
    // A database error or an abort keeps the dialog open with the record unchanged.
    if (!RunGuarded([&] {
            const TWaitCursor wait;
            paid = m_pay(payment, message);
        }))
        return;
    if (!paid) {
        Notifier().Warning(message);
        // A refused payment with no type chosen puts the focus on the type box, where the operator
        // must pick one.
        if (payment.PaytypeId == 0)
            m_paytype->setFocus();
        return;
    }
    // Fine() now returns the paid copy, and accept closes the dialog.
    m_fine = payment;
    accept();
}

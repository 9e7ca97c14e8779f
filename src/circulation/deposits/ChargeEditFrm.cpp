/*
 * A modal top-up dialog. Picking a reader fills the value labels through showReader and moves
 * focus to the amount. 确定 checks the reader and then the parsed amount, builds an RCharge from the
 * reader record and the shown labels, and saves it through TChargeSet::SaveCharge under a wait
 * cursor. Only a successful save shows the new balance and accepts the dialog, so Execute returns
 * true only after money was recorded.
 */
#include "circulation/deposits/ChargeEditFrm.h"

#include "app/controls/LwEdit.h"
#include "app/controls/LwLabel.h"
#include "app/MessageHelpers.h"
#include "circulation/deposits/ChargeSet.h"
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
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

TChargeEditFrm::TChargeEditFrm(QWidget* parent) : TaFrm(parent)
{
    setObjectName(u"ChargeEditFrm"_s);
    setWindowTitle(u"读者押金充值"_s);
    setModal(true);
    SetPosition(TPosition::CenterOwner);
    // Together with SetFixedSize on the layout, the dialog keeps the size its contents need and
    // cannot be resized.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto* readerRow = new QHBoxLayout;
    auto* readerLabel = new QLabel(u"读    者:"_s, this);
    m_reader = new TLookupEdit(this);
    m_reader->setObjectName(u"edtReader1"_s);
    // the reader comes from the pick window only, so the top-up never goes to a half-typed code
    m_reader->setReadOnly(true);
    m_reader->setPlaceholderText(u"点 ... 选择读者"_s);
    m_reader->setMinimumWidth(220);
    readerLabel->setBuddy(m_reader);
    m_pick = new QToolButton(this);
    m_pick->setObjectName(u"Button1"_s);
    m_pick->setText(u"..."_s);
    readerRow->addWidget(readerLabel);
    readerRow->addWidget(m_reader, 1);
    readerRow->addWidget(m_pick);

    auto* group = new QGroupBox(u"读者信息"_s, this);
    group->setObjectName(u"GroupBox1"_s);
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    // Puts a caption in `column` and a selectable value label in `column + 1`, so each row holds
    // two caption/value pairs in columns 0–1 and 2–3.
    const auto addValue = [&](const QString& caption, const QString& name, int row, int column) {
        grid->addWidget(new QLabel(caption, group), row, column);
        auto* value = new TlwLabel(group);
        value->setObjectName(name);
        value->setMinimumWidth(120);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(value, row, column + 1);
        return value;
    };
    m_code = addValue(u"读者编号:"_s, u"txtReaderCode1"_s, 0, 0);
    m_sex = addValue(u"性    别:"_s, u"txtReaderSex1"_s, 0, 2);
    m_name = addValue(u"姓    名:"_s, u"txtReaderName1"_s, 1, 0);
    m_state = addValue(u"状    态:"_s, u"txtReaderState1"_s, 1, 2);
    m_dept = addValue(u"部    门:"_s, u"txtReaderDept1"_s, 2, 0);
    m_kind = addValue(u"读者类别:"_s, u"txtReaderKind1"_s, 2, 2);
    m_deposit = addValue(u"押金余额:"_s, u"txtReaderFund1"_s, 3, 0);
    // the balance is what the operator checks before and after taking the money
    QFont bold = m_deposit->font();
    bold.setBold(true);
    m_deposit->setFont(bold);
    // The palette's text colour makes the balance red.
    QPalette alert = m_deposit->palette();
    alert.setColor(QPalette::WindowText, Qt::red);
    m_deposit->setPalette(alert);

    auto* amountRow = new QHBoxLayout;
    auto* amountLabel = new QLabel(u"充值金额:"_s, this);
    m_charfund = new TlwEdit(this);
    m_charfund->setObjectName(u"edtCharfund1"_s);
    // free text: a correction is typed with a minus sign, which the number mode would swallow
    m_charfund->SetAlignment(Qt::AlignRight);
    m_charfund->setMaxLength(20);
    m_charfund->setMinimumWidth(140);
    amountLabel->setBuddy(m_charfund);
    amountRow->addWidget(amountLabel);
    amountRow->addWidget(m_charfund);
    amountRow->addWidget(new QLabel(u"元"_s, this));
    amountRow->addStretch(1);

    m_ok = new QPushButton(u"确定"_s, this);
    m_ok->setObjectName(u"BitBtn1"_s);
    m_cancel = new QPushButton(u"取消"_s, this);
    m_cancel->setObjectName(u"BitBtn2"_s);
    for (QPushButton* button : {m_ok, m_cancel}) {
        button->setAutoDefault(false);
        button->setMinimumWidth(80);
    }
    // Enter in the amount box moves on to "确定", and Enter there saves
    m_ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addLayout(readerRow);
    layout->addWidget(group);
    layout->addLayout(amountRow);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(m_pick, m_charfund);
    setTabOrder(m_charfund, m_ok);
    setTabOrder(m_ok, m_cancel);

    connect(m_pick, &QToolButton::clicked, this, &TChargeEditFrm::Button1Click);
    // Once a pick is made, the labels show that reader and the cursor waits in the amount box.
    connect(m_reader, &TLookupEdit::Picked, this, [this] {
        showReader(m_reader->Reader());
        m_charfund->setFocus();
    });
    connect(m_ok, &QPushButton::clicked, this, &TChargeEditFrm::BitBtn1Click);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Starts empty: showReader with a default RReader writes its fields into every label, and the
    // balance stays blank unless that Id is above 0.
    m_reader->Clear();
    showReader(RReader());
    m_charfund->clear();
    m_pick->setFocus();
}

TChargeEditFrm::~TChargeEditFrm() = default;

bool TChargeEditFrm::Execute(QWidget* parent)
{
    // The dialog lives on the stack. exec returns Accepted only through accept(), which
    // BitBtn1Click calls after a successful save. 取消 and closing the window reject.
    TChargeEditFrm form(parent);
    return form.exec() == QDialog::Accepted;
}

QVariant TChargeEditFrm::ParseAmount(const QString& text, bool& valid)
{
    // Full-width digits, signs and the ideographic full stop come from the Chinese input method.
    QString typed = text.normalized(QString::NormalizationForm_KC).trimmed();
    typed.replace(u'。', u'.');
    // Blank input returns null with `valid` still true, which BitBtn1Click reads as "no amount"
    // rather than "not a number".
    valid = true;
    if (typed.isEmpty())
        return QVariant();
    bool ok = false;
    const double value = typed.toDouble(&ok);
    // "inf" and "nan" parse, but no amount of money is either
    valid = ok && std::isfinite(value);
    return valid ? QVariant(value) : QVariant();
}

void TChargeEditFrm::showReader(const RReader& reader)
{
    // Id above 0 counts as a chosen reader. Only then is the balance shown, with two decimals,
    // e.g. 50 becomes "50.00".
    const bool chosen = reader.Id > 0;
    m_code->SetText(reader.Code);
    m_sex->SetText(reader.Sex);
    m_name->SetText(reader.Name);
    m_state->SetText(reader.StateName);
    m_dept->SetText(reader.Dept);
    m_kind->SetText(reader.KindName);
    m_deposit->SetText(chosen ? QString::number(reader.Deposit, 'f', 2) : QString());
}

void TChargeEditFrm::Button1Click()
{
    // The guard catches what the pick window raises. The labels are filled by the Picked handler
    // connected in the constructor.
    RunGuarded([this] { m_reader->PickReader(); });
}

void TChargeEditFrm::BitBtn1Click()
{
    // A reader is judged by the lookup's value, not by the labels.
    if (m_reader->Value().isNull()) {
        Notifier().Warning(u"\r\n请先选择读者!\t"_s);
        m_pick->setFocus();
        return;
    }
    bool valid = false;
    const QVariant amount = ParseAmount(m_charfund->text(), valid);
    // Null with `valid` true means blank. Null with `valid` false means text such as "abc" or
    // "inf". Zero and negative amounts pass on to the save.
    if (amount.isNull()) {
        Notifier().Warning(valid ? u"\r\n请输入充值金额!\t"_s
                                 : u"\r\n%1 不是有效的数字!\t"_s.arg(m_charfund->text().trimmed()));
        m_charfund->setFocus();
        m_charfund->selectAll();
        return;
    }

    const RReader reader = m_reader->Reader();
    RCharge charge;
    charge.Id = 0;
    // Today's date at midnight: StoreCharge keeps only the date part.
    charge.Chardate = Clock::Today().startOfDay();
    charge.Charfund = amount.toDouble();
    charge.Charman = CurrentOperator().LoginId;
    charge.ReaderId = reader.Id;
    // The code, name, sex, department, kind and state are taken from the labels showReader filled.
    // The phone number comes from the reader record, which has no label for it.
    charge.ReaderCode = m_code->text();
    charge.ReaderName = m_name->text();
    charge.ReaderSex = m_sex->text();
    charge.ReaderDept = m_dept->text();
    charge.ReaderKindName = m_kind->text();
    charge.ReaderState = m_state->text();
    charge.ReaderTel = reader.Tel;

    double balance = 0;
    QString message;
    bool saved = false;
    // an error the save could not turn into a message has been shown already
    if (!RunGuarded([&] {
            const TWaitCursor wait;
            saved = TChargeSet::SaveCharge(charge, balance, message);
        }))
        return;
    // A false result with an empty `message` comes from a missing reader, an insert that wrote no
    // row, or a deposit update that failed without raising an error.
    if (!saved) {
        Notifier().Error(u"\r\n充值失败, 没有返回成功标志\r\n"_s + message);
        return;
    }
    // The balance is the one SaveCharge read back after raising the deposit, shown with two
    // decimals.
    InfoBox(u"\r\n充值成功, %1 的押金余额为【%2】"_s.arg(charge.ReaderName, QString::number(balance, 'f', 2)));
    accept();
}

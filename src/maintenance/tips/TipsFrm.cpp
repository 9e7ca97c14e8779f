/*
 * Shows tips one at a time from a list parsed out of a resource file. m_history records the tip
 * indexes drawn so far, and m_position marks the one on show. NextTip first steps forward through
 * history and draws a new tip only at its end; PreviousTip steps back, and draw avoids repeating
 * the tip on show. Tests can swap the random draw through SetDraw. The start-up check box writes
 * each change to KeyValues and springs back when the write fails.
 */
#include "maintenance/tips/TipsFrm.h"

#include "app/MessageHelpers.h"
#include "data/DbError.h"
#include "project/KeyValue2.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

QString TTipsFrm::NoTipsText()
{
    return u"暂时没有可以显示的提示."_s;
}

QStringList TTipsFrm::ParseTips(const QString& text)
{
    QStringList tips;
    // Trimming each line also removes a trailing "\r", so CRLF files parse the same. A "#" after
    // leading spaces still marks a line that is not a tip.
    for (const QString& line : text.split(u'\n')) {
        const QString tip = line.trimmed();
        if (!tip.isEmpty() && !tip.startsWith(u'#'))
            tips.append(tip);
    }
    return tips;
}

QStringList TTipsFrm::ShippedTips()
{
    QFile file(u":/help/tips.txt"_s);
    // A missing or unreadable resource gives no tips, and the window then shows NoTipsText.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ParseTips(QString::fromUtf8(file.readAll()));
}

TTipsFrm::TTipsFrm(const QStringList& tips, QWidget* parent) : TaFrm(parent), m_tips(tips)
{
    setObjectName(u"TipsFrm"_s);
    setWindowTitle(u"每日一贴"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    SetPosition(TPosition::CenterMain);

    auto* picture = new QLabel(this);
    picture->setObjectName(u"imgTip1"_s);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    auto* heading = new QLabel(u"您知道吗？"_s, this);
    heading->setObjectName(u"lblHeading1"_s);
    // pixelSize is positive only for a pixel-sized font: 12 px becomes 18 px, otherwise 9 pt
    // becomes 13.5 pt.
    QFont big = heading->font();
    // the window font may be set in pixels or in points
    if (big.pixelSize() > 0)
        big.setPixelSize(big.pixelSize() * 3 / 2);
    else
        big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    heading->setFont(big);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(u"memTip1"_s);
    m_text->setReadOnly(true);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setFixedSize(380, 170);

    m_showAtStart = new QCheckBox(u"启动时显示每日一贴"_s, this);
    m_showAtStart->setObjectName(u"chkShowAtStart1"_s);

    auto makeButton = [this](const QString& text, const QString& name) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        // Without auto-default, a focused navigation button does not become the default button.
        button->setAutoDefault(false);
        button->setMinimumWidth(75);
        return button;
    };
    m_previous = makeButton(u"前一贴"_s, u"btnPrevious1"_s);
    m_next = makeButton(u"后一贴"_s, u"btnNext1"_s);
    m_close = makeButton(u"关闭"_s, u"btnClose1"_s);
    m_help = makeButton(u"帮助"_s, u"btnHelp1"_s);

    auto* side = new QVBoxLayout;
    side->addWidget(picture);
    side->addStretch(1);
    auto* content = new QVBoxLayout;
    content->addWidget(heading);
    content->addWidget(m_text);
    auto* top = new QHBoxLayout;
    top->addLayout(side);
    top->addLayout(content, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_showAtStart);
    buttons->addStretch(1);
    for (QPushButton* button : {m_previous, m_next, m_close, m_help})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // The window takes the layout's size and cannot be resized, which matches the fixed-size text
    // box.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_previous, &QPushButton::clicked, this, &TTipsFrm::PreviousTip);
    connect(m_next, &QPushButton::clicked, this, &TTipsFrm::NextTip);
    connect(m_close, &QPushButton::clicked, this, &TTipsFrm::accept);
    connect(m_help, &QPushButton::clicked, this, [this] { Help(); });

    try {
        m_showAtStart->setChecked(KeyValues().DailyTipPrompt());
    } catch (const EDatabaseError& error) {
        InfoBox(error.Message());
    } catch (const EAbort&) {
    }
    // Connected after the stored value is loaded, so loading it does not write it back.
    connect(m_showAtStart, &QCheckBox::toggled, this, &TTipsFrm::storeSwitch);

    // With no tips m_position stays -1, so CurrentTip returns empty and PreviousTip and NextTip do
    // nothing.
    if (m_tips.isEmpty()) {
        m_text->setPlainText(u"\n\n"_s + NoTipsText());
        m_previous->setEnabled(false);
        m_next->setEnabled(false);
    } else {
        NextTip();
    }
}

int TTipsFrm::draw()
{
    // The test draw is clamped to a valid index: with 5 tips, 7 becomes 4 and -2 becomes 0.
    if (m_draw)
        return std::clamp(m_draw(int(m_tips.size())), 0, int(m_tips.size()) - 1);
    // a new tip is one other than the tip on show, where there is another
    const int current = m_position >= 0 ? m_history.at(m_position) : -1;
    // On a repeat the tip is shifted by 1 to count-1 places, wrapping around. With 5 tips and tip
    // 2 on show, a draw of 2 moves to one of 3, 4, 0 or 1, each equally likely. A single tip is
    // allowed to repeat.
    int index = int(QRandomGenerator::global()->bounded(int(m_tips.size())));
    if (index == current && m_tips.size() > 1)
        index = (index + 1 + int(QRandomGenerator::global()->bounded(int(m_tips.size()) - 1))) % int(m_tips.size());
    return index;
}

void TTipsFrm::NextTip()
{
    if (m_tips.isEmpty())
        return;
    // After going back, NextTip replays the tips already shown, and draws a new one only at the
    // newest entry.
    if (m_position + 1 < m_history.size()) {
        ++m_position;
    } else {
        m_history.append(draw());
        // When a 21st entry is added the oldest is dropped and the position becomes 19, so at most
        // 20 tips can be revisited.
        if (m_history.size() > HistoryLength)
            m_history.removeFirst();
        m_position = m_history.size() - 1;
    }
    showCurrent();
}

void TTipsFrm::PreviousTip()
{
    // Does nothing at the oldest entry, and nothing with no tips, where m_position is -1.
    if (m_position <= 0)
        return;
    --m_position;
    showCurrent();
}

QString TTipsFrm::CurrentTip() const
{
    if (m_position < 0)
        return QString();
    return m_tips.at(m_history.at(m_position));
}

void TTipsFrm::showCurrent()
{
    m_text->setPlainText(u"\n\n"_s + CurrentTip());
    // Only "前一贴" is updated here: while tips exist a new one can always be drawn.
    m_previous->setEnabled(m_position > 0);
}

void TTipsFrm::storeSwitch(bool on)
{
    // stored stays false on an exception, so a throw and a refused write are both undone.
    bool stored = false;
    try {
        stored = KeyValues().SetDailyTipPrompt(on);
    } catch (const EDatabaseError& error) {
        InfoBox(error.Message());
    } catch (const EAbort&) {
    }
    if (!stored) {
        // the box keeps showing what is stored
        const QSignalBlocker blocker(m_showAtStart);
        m_showAtStart->setChecked(!on);
    }
}

void TTipsFrm::Execute(QWidget* parent)
{
    // The tips are read from the resource again on each call.
    TTipsFrm window(ShippedTips(), parent);
    window.exec();
}

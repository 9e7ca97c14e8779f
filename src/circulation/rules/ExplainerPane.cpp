/*
 * A read-only list of rule verdicts with a headline above it. ShowLines rebuilds both from the
 * given lines on each call, marking, coloring and counting warnings and refusals; Clear is
 * ShowLines with no lines. Blocks reports whether the last lines shown held any refusal.
 */
#include "circulation/rules/ExplainerPane.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TExplainerPane::TExplainerPane(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"ExplainerPane"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_headline = new QLabel(this);
    m_headline->setObjectName(u"txtExplain1"_s);
    m_list = new QListWidget(this);
    m_list->setObjectName(u"lstExplain1"_s);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setWordWrap(true);
    m_list->setAlternatingRowColors(false);
    layout->addWidget(m_headline);
    layout->addWidget(m_list, 1);
    // The pane starts with the bare headline "规则说明", an empty list and Blocks false.
    Clear();
}

void TExplainerPane::Clear()
{
    ShowLines({});
}

void TExplainerPane::ShowLines(const RExplainLines& lines)
{
    m_list->clear();
    int warnings = 0;
    int refusals = 0;
    // Each line becomes one row, in the order given. A level other than Warn or Refuse gets no
    // mark and no color, and the tooltip keeps the text without its mark.
    for (const RRuleVerdict& line : lines) {
        QString mark;
        if (line.Level == TRuleCheck::Warn)
            mark = u"[提醒] "_s;
        else if (line.Level == TRuleCheck::Refuse)
            mark = u"[禁止] "_s;
        // rows are indented under the reader's lines
        auto* item = new QListWidgetItem((line.Row >= 0 ? u"    "_s : QString()) + mark + line.Text, m_list);
        item->setToolTip(line.Text);
        if (line.Level == TRuleCheck::Warn) {
            ++warnings;
            item->setForeground(QColor(0xa0, 0x52, 0x00));
        } else if (line.Level == TRuleCheck::Refuse) {
            ++refusals;
            item->setForeground(QColor(0xb0, 0x00, 0x00));
            item->setBackground(QColor(0xff, 0xe4, 0xe4));
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
        }
    }
    // Only refusals block; warnings never do.
    m_blocks = refusals > 0;
    QString headline = u"规则说明"_s;
    // Two refusals and one warning give "规则说明: 2 项禁止, 不能保存, 1 项提醒". One warning alone gives "规则说明:
    // 1 项提醒", so the separator depends on whether a refusal part came first.
    if (refusals > 0)
        headline += u": %1 项禁止, 不能保存"_s.arg(refusals);
    if (warnings > 0)
        headline += (refusals > 0 ? u", %1 项提醒"_s : u": %1 项提醒"_s).arg(warnings);
    m_headline->setText(headline);
    // An empty style sheet clears the red bold left by an earlier call that had refusals.
    m_headline->setStyleSheet(refusals > 0 ? u"color: #b00000; font-weight: bold;"_s : QString());
}

QString TExplainerPane::Headline() const
{
    return m_headline->text();
}

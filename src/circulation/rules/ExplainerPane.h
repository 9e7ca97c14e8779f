#pragma once

#include "circulation/rules/CirculationPolicy.h"

#include <QWidget>

class QLabel;
class QListWidget;

// The desk's explainer: what the save of the list shown will do and why, line by line as the
// circulation rules word it. Rules that warn are marked, rules that refuse are marked and the
// headline names the save as blocked. It only shows what it is given.
class TExplainerPane : public QWidget
{
    Q_OBJECT

public:
    explicit TExplainerPane(QWidget* parent = nullptr);

    void ShowLines(const RExplainLines& lines);
    void Clear();

    QListWidget* List() const { return m_list; }
    // The headline: "规则说明", or the count of warnings and refusals.
    QString Headline() const;
    bool Blocks() const { return m_blocks; }

private:
    QLabel* m_headline = nullptr;
    QListWidget* m_list = nullptr;
    bool m_blocks = false;
};

#pragma once

#include "app/aFrm.h"

#include <QStringList>
#include <functional>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

// "每日一贴": one tip at a time drawn at random from the tip list, with a short history so that
// "前一贴" goes back to the tips already shown and "后一贴" forward again before drawing new ones.
// The check box is the switch that opens this window after login.
class TTipsFrm : public TaFrm
{
    Q_OBJECT

public:
    // How many tips "前一贴" can go back.
    static constexpr int HistoryLength = 20;
    // What the window shows when it has no tips.
    static QString NoTipsText();

    explicit TTipsFrm(const QStringList& tips, QWidget* parent = nullptr);

    // The shipped tips: one a line of ":/help/tips.txt"; blank lines and lines starting with "#" are
    // not tips.
    static QStringList ShippedTips();
    static QStringList ParseTips(const QString& text);

    // Draws the index of the next new tip among `count`; tests fix it.
    using TDraw = std::function<int(int count)>;
    void SetDraw(TDraw draw) { m_draw = std::move(draw); }

    void NextTip();
    void PreviousTip();
    // The tip on show, without the two leading line breaks; empty with no tips.
    QString CurrentTip() const;

    QPlainTextEdit* memTip1() const { return m_text; }
    QCheckBox* chkShowAtStart1() const { return m_showAtStart; }
    QPushButton* btnPrevious1() const { return m_previous; }
    QPushButton* btnNext1() const { return m_next; }
    QPushButton* btnClose1() const { return m_close; }
    QPushButton* btnHelp1() const { return m_help; }

    // The command "每日一贴": the window over the shipped tips, modal.
    static void Execute(QWidget* parent = nullptr);

private:
    void showCurrent();
    void storeSwitch(bool on);
    int draw();

    QStringList m_tips;
    QList<int> m_history; // indexes into m_tips, oldest first
    qsizetype m_position = -1;
    TDraw m_draw;
    QPlainTextEdit* m_text = nullptr;
    QCheckBox* m_showAtStart = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_help = nullptr;
};

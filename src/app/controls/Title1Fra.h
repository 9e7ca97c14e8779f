#pragma once

#include <QFrame>

class QLabel;

// The title band of query and statistics windows: a white strip 50 pixels high across the top of the
// window with its caption in bold, so the window reads the same on screen and in a screenshot.
class TTitle1Fra : public QFrame
{
    Q_OBJECT

public:
    explicit TTitle1Fra(QWidget* parent = nullptr);
    TTitle1Fra(const QString& caption, QWidget* parent);

    QString Caption() const;
    void SetCaption(const QString& caption);
    QLabel* lblCaption1() const { return m_caption; }

private:
    QLabel* m_caption = nullptr;
};

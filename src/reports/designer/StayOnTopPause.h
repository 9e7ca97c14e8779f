#pragma once

#include <QList>
#include <QPointer>
#include <QRect>

class QWidget;

// While it lives, the program's stay-on-top windows (the work windows) are ordinary windows, so a
// large window such as the designer is not hidden behind them; they are put back as they were when
// it goes, also when the work in between failed with an exception.
class TStayOnTopPause
{
public:
    TStayOnTopPause();
    ~TStayOnTopPause();
    TStayOnTopPause(const TStayOnTopPause&) = delete;
    TStayOnTopPause& operator=(const TStayOnTopPause&) = delete;

    int Count() const { return int(m_windows.size()); }

private:
    struct RWindow
    {
        QPointer<QWidget> Window;
        bool Visible = false;
        QRect Geometry;
    };
    QList<RWindow> m_windows;
};

#include "reports/designer/StayOnTopPause.h"

#include <QApplication>
#include <QWidget>

TStayOnTopPause::TStayOnTopPause()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!(window->windowFlags() & Qt::WindowStaysOnTopHint))
            continue;
        RWindow saved{window, window->isVisible(), window->geometry()};
        // changing the flags hides the window: it is shown again where it was
        window->setWindowFlag(Qt::WindowStaysOnTopHint, false);
        if (saved.Visible) {
            window->setGeometry(saved.Geometry);
            window->show();
        }
        m_windows << saved;
    }
}

TStayOnTopPause::~TStayOnTopPause()
{
    for (const RWindow& saved : m_windows) {
        if (!saved.Window)
            continue;
        const bool visible = saved.Window->isVisible();
        const QRect geometry = saved.Window->geometry();
        saved.Window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        // where the operator may have moved it meanwhile
        if (visible) {
            saved.Window->setGeometry(geometry);
            saved.Window->show();
        }
    }
}

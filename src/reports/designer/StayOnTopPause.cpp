#include "reports/designer/StayOnTopPause.h"

#include <QApplication>
#include <QWidget>

namespace {

// Changing the flags re-creates the window and forgets that exec() made it modal (the chooser the
// designer is opened from is such a window): its modality is kept across the change.
void setStayOnTop(QWidget* window, bool on)
{
    const Qt::WindowModality modality = window->windowModality();
    const bool showModal = window->testAttribute(Qt::WA_ShowModal);
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    window->setWindowModality(modality);
    window->setAttribute(Qt::WA_ShowModal, showModal);
}

} // namespace

TStayOnTopPause::TStayOnTopPause()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!(window->windowFlags() & Qt::WindowStaysOnTopHint))
            continue;
        RWindow saved{window, window->isVisible(), window->geometry()};
        // changing the flags hides the window: it is shown again where it was
        setStayOnTop(window, false);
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
        setStayOnTop(saved.Window, true);
        // where the operator may have moved it meanwhile
        if (visible) {
            saved.Window->setGeometry(geometry);
            saved.Window->show();
        }
    }
}

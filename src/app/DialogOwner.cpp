/*
 * Keeps a short list of the top-level widgets the operator last activated and uses it to pick the
 * parent for a box being opened. Track connects once to focusWindowChanged and passes each
 * activated top-level widget to remember, which keeps the list free of duplicates and destroyed
 * widgets and at most eight long. Current falls back on that list, newest first, when no
 * preferred, modal or active window is shown. KeepAbove copies the owner's stay-on-top hint onto
 * the dialog.
 */
#include "app/DialogOwner.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace DialogOwner {

namespace {

// The windows the operator worked in, the latest last; a handful is plenty.
QList<QPointer<QWidget>>& recent()
{
    // A function-local static, built on first use; QPointer entries turn null when their widget is
    // destroyed, so none dangles.
    static QList<QPointer<QWidget>> windows;
    return windows;
}

bool shown(const QWidget* window)
{
    // Null counts as not shown, so callers may pass a pointer straight from activeWindow or the
    // list.
    return window && window->isVisible() && !window->isMinimized();
}

void remember(QWidget* window)
{
    // Popups and tool tips are skipped: they take activation briefly and would otherwise become
    // the latest window. Popup flags contain the Window bit, hence the masked comparison.
    if (!window || (window->windowFlags() & Qt::Popup) == Qt::Popup || window->windowType() == Qt::ToolTip)
        return;
    QList<QPointer<QWidget>>& windows = recent();
    // Removing the same widget before appending moves it to the end, e.g. [A,B,C] plus B gives
    // [A,C,B].
    windows.removeIf([window](const QPointer<QWidget>& w) { return !w || w == window; });
    windows.append(window);
    // The oldest entries go first.
    while (windows.size() > 8)
        windows.removeFirst();
}

} // namespace

void Track()
{
    static bool tracking = false;
    // Without qApp nothing is connected and the flag stays false, so a later call can still start
    // tracking.
    if (tracking || !qApp)
        return;
    tracking = true;
    // Seeds the list with the window active now, since the signal fires only on later changes.
    remember(QApplication::activeWindow());
    // Window activation, not keyboard focus: a window without a focusable control is still where the
    // operator works.
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* window) {
        if (!window)
            return;
        // The signal gives a QWindow; it is matched to a top-level widget by its handle, and
        // windows of no such widget are ignored.
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget* widget : windows)
            if (widget->windowHandle() == window) {
                remember(widget);
                return;
            }
    });
}

QWidget* Current(QWidget* preferred)
{
    if (preferred && shown(preferred->window()))
        return preferred;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow(); shown(active))
        return active;
    const QList<QPointer<QWidget>>& windows = recent();
    for (qsizetype i = windows.size() - 1; i >= 0; --i)
        if (shown(windows.at(i)))
            return windows.at(i);
    return nullptr;
}

void KeepAbove(QWidget* dialog, const QWidget* owner)
{
    if (dialog && owner && (owner->window()->windowFlags() & Qt::WindowStaysOnTopHint))
        dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

} // namespace DialogOwner

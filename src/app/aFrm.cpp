/*
 * Gives every program window its font, its F1 help, its Enter handling and its placement. The
 * constructor sets the font; setVisible runs before each showing and, for a modal dialog opened
 * while a stay-on-top window is visible, makes the dialog stay on top too. showEvent then calls
 * place. On the first showing, place centres the window as its TPosition asks unless that is
 * AtCursor; every other showing goes to the pointer through PlaceAtCursor. m_shownBefore is the
 * only state carried from one showing to the next.
 */
#include "app/aFrm.h"

#include "app/HelpViewer.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

using namespace Qt::StringLiterals;

TaFrm::TaFrm(QWidget* parent) : QDialog(parent)
{
    setFont(WindowFont());
}

QFont TaFrm::WindowFont()
{
    // 宋体 where it is installed; elsewhere the CJK fonts a Linux desktop carries, at the same size.
    QFont font;
    font.setFamilies({u"宋体"_s, u"SimSun"_s, u"Noto Sans CJK SC"_s, u"Noto Sans SC"_s, u"WenQuanYi Micro Hei"_s,
                      u"Source Han Sans SC"_s});
    font.setPixelSize(12);
    return font;
}

QString TaFrm::HelpTopic() const
{
    const QString name = objectName();
    // Object names of three characters or fewer, an unnamed window included, give an empty topic.
    return name.size() > 3 ? name.left(name.size() - 3) : QString();
}

void TaFrm::Help(const QString& topic)
{
    THelpViewer::ShowTopic(topic.isEmpty() ? HelpTopic() : topic);
}

void TaFrm::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Enter counts when it has no modifier, Shift or the keypad flag; Ctrl+Enter or Alt+Enter goes
    // on to QDialog's own handling.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
        !(event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))) {
        // Enter that no control took never presses a default button (the dialog would close while the
        // operator is still filling it in); a focused push button is pressed, as on the desktop.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button->isEnabled())
            button->click();
        // Accepted even when no button was pressed, so the key goes no further.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
    // Checked after QDialog has seen the key; F1 with any modifier held does not open help.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        Help();
    }
}

QPoint TaFrm::PlaceAtCursor(QPoint cursor, QSize window, QSize screen)
{
    // Cursor (500,300), window 400x200 on a 1920x1080 screen gives (300,200); at cursor x 1900
    // left would be 1700, above 1920-400-20 = 1500, so it becomes 1500.
    int left = cursor.x() - window.width() / 2;
    if (left < 0)
        left = 20;
    if (left > screen.width() - window.width() - 20)
        left = screen.width() - window.width() - 20;
    int top = cursor.y() - window.height() / 2;
    if (top < 0)
        top = 20;
    // At cursor y 1050 a 200-high window gets top 950; 950+200 = 1150 passes 1080-50 = 1030, so
    // top becomes 830.
    if (top + window.height() > screen.height() - 50)
        top = screen.height() - window.height() - 50;
    return {left, top};
}

void TaFrm::setVisible(bool visible)
{
    // Each of the three is taken as a sign of modality, since a dialog can be made modal in any of
    // these ways before it is shown.
    const bool modal = isModal() || testAttribute(Qt::WA_ShowModal) || windowModality() != Qt::NonModal;
    // Only on the change from hidden to shown, and only for a window not already on top.
    if (visible && modal && !isVisible() && !(windowFlags() & Qt::WindowStaysOnTopHint)) {
        const QWidgetList windows = QApplication::topLevelWidgets();
        const bool workWindowOpen = std::any_of(windows.cbegin(), windows.cend(), [this](const QWidget* window) {
            return window != this && window->isVisible() && (window->windowFlags() & Qt::WindowStaysOnTopHint);
        });
        if (workWindowOpen) {
            // Changing the flags re-creates the window and forgets that exec() made it modal.
            const Qt::WindowModality modality = windowModality();
            const bool showModal = testAttribute(Qt::WA_ShowModal);
            setWindowFlag(Qt::WindowStaysOnTopHint, true);
            setWindowModality(modality);
            setAttribute(Qt::WA_ShowModal, showModal);
        }
    }
    QDialog::setVisible(visible);
}

void TaFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore from minimised; only
    // showings the program asks for move the window.
    if (!event->spontaneous())
        place();
}

void TaFrm::place()
{
    // Returns before m_shownBefore is set, so a later normal showing still counts as the first.
    if (isMaximized() || isFullScreen())
        return;
    const bool first = !m_shownBefore;
    m_shownBefore = true;
    // The screen under the pointer, else the primary screen; with neither the window stays where
    // it is.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // The frame size includes title bar and borders, so the whole window is centred and kept
    // inside the margins.
    const QSize size = frameGeometry().size();

    if (first && m_position != TPosition::AtCursor) {
        QRect around = available;
        // CenterScreen, and CenterOwner without a parent, centre on the screen's available area;
        // CenterMain falls back to it when no visible window named mainFrm is found.
        if (m_position == TPosition::CenterOwner && parentWidget())
            around = parentWidget()->window()->frameGeometry();
        else if (m_position == TPosition::CenterMain) {
            const QWidgetList tops = QApplication::topLevelWidgets();
            for (QWidget* top : tops)
                if (top != this && top->objectName() == u"mainFrm"_s && top->isVisible()) {
                    around = top->frameGeometry();
                    break;
                }
        }
        move(around.center() - QPoint(size.width() / 2, size.height() / 2));
        return;
    }
    // PlaceAtCursor works in coordinates local to the available area, so the pointer is shifted by
    // its top-left and the result shifted back; this keeps the margins right on a second monitor
    // or beside a taskbar.
    const QPoint local = PlaceAtCursor(QCursor::pos() - available.topLeft(), size, available.size());
    move(available.topLeft() + local);
}

/*
 * Builds and runs the full-size picture window. The image sits in a label at its own size on a
 * canvas with a margin on every side, the canvas sits in a scroll area, and the window is sized
 * from the picture but capped by the screen. An event filter on the label closes the window when
 * the mouse is released over the picture. ShowBigImage runs the window modally and skips null
 * images.
 */
#include "holdings/photos/ImageViewFrm.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Gap in pixels around the picture on the canvas; the canvas is the picture plus twice this in
// each direction.
constexpr int kMargin = 5;

} // namespace

TImageViewFrm::TImageViewFrm(const QImage& image, QWidget* parent) : TaFrm(parent)
{
    setObjectName(u"ImageViewFrm"_s);
    setWindowTitle(u"大图"_s);
    SetPosition(TPosition::CenterScreen);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"ScrollBox1"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setBackgroundRole(QPalette::Window);
    // The canvas keeps its own size instead of following the viewport, so scroll bars appear
    // whenever it is larger than the window.
    m_scroll->setWidgetResizable(false);
    m_scroll->horizontalScrollBar()->setTracking(true);
    m_scroll->verticalScrollBar()->setTracking(true);

    auto* canvas = new QWidget;
    canvas->setObjectName(u"Canvas1"_s);
    m_image = new QLabel(canvas);
    m_image->setObjectName(u"Image1"_s);
    m_image->setPixmap(QPixmap::fromImage(image));
    m_image->setScaledContents(true);
    m_image->setGeometry(kMargin, kMargin, image.width(), image.height());
    m_image->installEventFilter(this);
    canvas->resize(image.width() + 2 * kMargin, image.height() + 2 * kMargin);
    m_scroll->setWidget(canvas);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);

    // With no parent the primary screen is used; with no screen at all a 1024x768 screen is
    // assumed.
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->availableGeometry().size() : QSize(1024, 768);
    resize(WindowSize(image.size(), screenSize));
}

QSize TImageViewFrm::WindowSize(QSize picture, QSize screen)
{
    // Example: an 800x600 picture on a 1920x1080 screen gives 830x640; a 2000x1500 picture on the
    // same screen gives 1920x1030.
    return QSize(qMin(picture.width() + 30, screen.width()), qMin(picture.height() + 40, screen.height() - 50));
}

bool TImageViewFrm::eventFilter(QObject* watched, QEvent* event)
{
    // Only a release on the picture closes the window; every other event goes on to the base
    // filter.
    if (watched == m_image && event->type() == QEvent::MouseButtonRelease) {
        close();
        return true;
    }
    return TaFrm::eventFilter(watched, event);
}

void ShowBigImage(const QImage& image, QWidget* parent)
{
    if (image.isNull())
        return;
    TImageViewFrm form(image, parent);
    form.exec();
}

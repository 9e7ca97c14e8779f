/*
 * Builds the start-up splash window: a picture above one status line that ShowHint rewrites and
 * records in order. The picture is the folder's splash.jpg when it loads, and otherwise the
 * built-in SVG drawn at the screen's pixel ratio.
 */
#include "app/shell/SplashFrm.h"

#include "app/aFrm.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPixmap splashPicture(const QString& folder)
{
    const QString file = QDir(folder).filePath(u"splash.jpg"_s);
    // A splash.jpg that exists but fails to load also falls through to the SVG.
    if (QFileInfo::exists(file)) {
        QPixmap picture(file);
        if (!picture.isNull())
            return picture;
    }
    QSvgRenderer renderer(u":/images/splash.svg"_s);
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // The pixmap is sized in device pixels and then tagged with the ratio. At ratio 2, a 400×300
    // SVG gives an 800×600 pixmap that lays out as 400×300. With no application object the ratio
    // is 1.
    QPixmap picture(renderer.defaultSize() * ratio);
    picture.setDevicePixelRatio(ratio);
    // A new pixmap's contents are undefined, so it is cleared first and the SVG's empty areas stay
    // see-through.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter, QRectF(QPointF(0, 0), renderer.defaultSize()));
    return picture;
}

} // namespace

TSplashFrm::TSplashFrm(const QString& pictureFolder) : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(u"SplashFrm"_s);
    setFont(TaFrm::WindowFont());
    setAutoFillBackground(true);
    QPalette colors = palette();
    colors.setColor(QPalette::Window, QColor(0x1f, 0x3a, 0x5a));
    setPalette(colors);

    m_image = new QLabel(this);
    m_image->setObjectName(u"Image1"_s);
    m_image->setPixmap(splashPicture(pictureFolder.isEmpty() ? QCoreApplication::applicationDirPath() : pictureFolder));
    m_label = new QLabel(u"正在创建数据连接..."_s, this);
    m_label->setObjectName(u"Label1"_s);
    QPalette text = m_label->palette();
    text.setColor(QPalette::WindowText, QColor(0xc0, 0xc0, 0xc0));
    m_label->setPalette(text);
    m_label->setContentsMargins(10, 6, 10, 8);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_image);
    layout->addWidget(m_label);
    // The size is settled before centering, so rect() is final when the window's centre is put on
    // the primary screen's available centre.
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TSplashFrm::ShowHint(const QString& text)
{
    // Empty text adds one dot to whatever is shown, e.g. "正在连接数据库,请稍候..." becomes
    // "正在连接数据库,请稍候....". Either way the result is appended to the history.
    m_label->setText(text.isEmpty() ? m_label->text() + u'.' : text);
    m_history.append(m_label->text());
    m_label->repaint();
}

QString TSplashFrm::Hint() const
{
    return m_label->text();
}

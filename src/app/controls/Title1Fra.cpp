#include "app/controls/Title1Fra.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>

using namespace Qt::StringLiterals;

namespace {

constexpr int BandHeight = 50;

} // namespace

TTitle1Fra::TTitle1Fra(QWidget* parent) : TTitle1Fra(QString(), parent) {}

TTitle1Fra::TTitle1Fra(const QString& caption, QWidget* parent) : QFrame(parent)
{
    setObjectName(u"Title1"_s);
    setFixedHeight(BandHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFrameShape(QFrame::NoFrame);
    // white whatever the desktop's colours, as the printed titles are
    setAutoFillBackground(true);
    QPalette band = palette();
    band.setColor(QPalette::Window, Qt::white);
    band.setColor(QPalette::WindowText, Qt::black);
    setPalette(band);

    m_caption = new QLabel(caption, this);
    m_caption->setObjectName(u"lblCaption1"_s);
    m_caption->setTextFormat(Qt::PlainText);
    QFont bold = m_caption->font();
    bold.setBold(true);
    // a size up from the window's text, which still fits the band with room above and below
    if (bold.pixelSize() > 0)
        bold.setPixelSize(bold.pixelSize() + 6);
    else
        bold.setPointSizeF(bold.pointSizeF() + 4);
    m_caption->setFont(bold);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->addWidget(m_caption, 0, Qt::AlignVCenter | Qt::AlignLeft);
    layout->addStretch(1);
}

QString TTitle1Fra::Caption() const
{
    return m_caption->text();
}

void TTitle1Fra::SetCaption(const QString& caption)
{
    m_caption->setText(caption);
}

/*
 * Asks for the first and last page to save as pictures. Both spin boxes start at the current page
 * and are limited to 1 through the page count. CloseQuery keeps the dialog open while the first
 * page is after the last; First and Last then give the chosen range.
 */
#include "reports/chooser/PageRangeFrm.h"

#include "app/MessageHelpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TPageRangeFrm::TPageRangeFrm(int pageCount, int current, QWidget* parent) : TADlgFrm(parent)
{
    setObjectName(u"PageRangeFrm"_s);
    setWindowTitle(u"保存为图片"_s);
    auto spin = [&](const QString& name, int value) {
        auto* box = new QSpinBox(Body());
        box->setObjectName(name);
        // The upper bound is at least 1, so a report of zero pages still gives the range 1 to 1,
        // and setValue clamps: with pageCount 0 and current 0, both boxes show 1.
        box->setRange(1, std::max(1, pageCount));
        box->setValue(value);
        box->setMinimumWidth(80);
        return box;
    };
    m_first = spin(u"edtFirst1"_s, current);
    m_last = spin(u"edtLast1"_s, current);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(u"从第"_s, Body()));
    row->addWidget(m_first);
    row->addWidget(new QLabel(u"页 到第"_s, Body()));
    row->addWidget(m_last);
    row->addWidget(new QLabel(u"页"_s, Body()));
    auto* layout = new QVBoxLayout(Body());
    layout->addWidget(new QLabel(u"报表共 %1 页, 每页保存为一个图片文件:"_s.arg(pageCount), Body()));
    layout->addLayout(row);
}

int TPageRangeFrm::First() const
{
    return m_first->value();
}

int TPageRangeFrm::Last() const
{
    return m_last->value();
}

bool TPageRangeFrm::CloseQuery()
{
    // Equal values are allowed and select a single page.
    if (First() > Last()) {
        InfoBox(u"起始页不能大于结束页."_s);
        m_first->setFocus();
        return false;
    }
    return true;
}

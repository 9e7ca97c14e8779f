#pragma once

#include <QWidget>

class TReportDocument;

// One page of a prepared report on the screen, at a zoom; it paints the page afresh whenever it is
// shown and keeps no picture of it.
class TReportPageView : public QWidget
{
    Q_OBJECT

public:
    explicit TReportPageView(QWidget* parent = nullptr);

    void SetDocument(const TReportDocument* document);
    void SetPage(int page);
    int Page() const { return m_page; }
    // 1.0 shows the page at its real size.
    void SetZoom(double zoom);
    double Zoom() const { return m_zoom; }
    // The zoom at which a page of the document fits `area` whole, or across its width.
    double FitZoom(const QSize& area, bool widthOnly) const;
    double PixelsPerMm() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const TReportDocument* m_document = nullptr;
    int m_page = 0;
    double m_zoom = 1.0;
};

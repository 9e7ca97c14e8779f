#pragma once

#include "reports/model/TemplateEditor.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <optional>

class TReportData;

// The page being designed: rulers in millimetres, the sheet with its bands drawn to scale one under
// the other, each headed by its name, and their objects painted by the engine's own painter, so a
// text breaks and a bar code looks as it will print. Objects are chosen with a click (Shift or Ctrl
// adds), a frame drawn around them or the arrow keys' nudges; they are dragged to move and resized
// by their handles, a band by its lower edge. Every change is one step of the editor's history.
class TDesignCanvas : public QWidget
{
    Q_OBJECT

public:
    static constexpr int RulerSize = 22;
    static constexpr int CaptionHeight = 16;
    static constexpr int SheetGap = 10;

    TDesignCanvas(TTemplateEditor& editor, const TReportData& data, QWidget* parent = nullptr);

    // The grid objects snap to, in millimetres; 0 turns snapping off.
    void SetGrid(double grid);
    double Grid() const { return m_grid; }
    void SetPixelsPerMm(double ppm);
    double PixelsPerMm() const { return m_ppm; }

    const QList<RObjectRef>& Selection() const { return m_selection; }
    void SetSelection(const QList<RObjectRef>& selection);
    // The band chosen (the band of the first object chosen, or one clicked on); -1 for none.
    int SelectedBand() const { return m_band; }
    void SelectBand(int band);
    // Drops what the template no longer has (after an undo, say).
    void Refresh();

    // The palette's next object: placed where the band is next clicked. Nothing for none.
    void SetPendingObject(std::optional<TObjectKind> kind);
    std::optional<TObjectKind> PendingObject() const { return m_pending; }
    // A new object of `kind` as the palette makes it, at `pos` (millimetres in its band).
    static RReportObject MakeObject(TObjectKind kind, QPointF pos);
    // The name the designer shows for a band of `kind`.
    static QString BandCaption(TBandKind kind);

    // Where things are on the widget, for the mouse and for tests.
    QRectF BandBody(int band) const;
    QRectF ObjectRect(RObjectRef ref) const;
    QPointF BandOrigin(int band) const { return BandBody(band).topLeft(); }

    QSize sizeHint() const override;

signals:
    void SelectionChanged();
    // The template was changed through the editor.
    void Edited();
    void PendingObjectPlaced();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class TDrag { None, Move, Resize, BandHeight, Frame };

    const TReportTemplate& report() const { return m_editor.Template(); }
    double bandsLeft() const;
    double sheetTop() const;
    // The band under `pos` and the point in it in millimetres; -1 when none.
    int bandAt(QPointF pos, QPointF* mm = nullptr) const;
    std::optional<RObjectRef> objectAt(QPointF pos) const;
    // The handle (0..7, clockwise from the top-left corner) of the one chosen object under `pos`.
    int handleAt(QPointF pos) const;
    QList<QRectF> handles(const QRectF& r) const;
    // The rectangle being dragged, in millimetres in its band.
    QRectF draggedRect(const QRectF& start) const;
    void select(const QList<RObjectRef>& selection, int band);
    void changed(bool edited);
    void paintRulers(QPainter& painter);
    void paintBand(QPainter& painter, int band);

    TTemplateEditor& m_editor;
    const TReportData& m_data;
    double m_ppm = 3.2;
    double m_grid = 1.0;
    QList<RObjectRef> m_selection;
    int m_band = -1;
    std::optional<TObjectKind> m_pending;

    TDrag m_drag = TDrag::None;
    QPointF m_pressPos;
    QPointF m_delta; // millimetres, snapped
    int m_handle = -1;
    int m_dragBand = -1;
    QRectF m_frame; // the selection frame, in widget pixels
};

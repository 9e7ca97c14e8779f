#pragma once

#include "reports/model/ReportTemplate.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <compare>

// An object of a template by place: its band and its position among the band's objects.
struct RObjectRef
{
    int Band = -1;
    int Object = -1;

    bool IsValid() const { return Band >= 0 && Object >= 0; }
    auto operator<=>(const RObjectRef&) const = default;
};

// How the alignment commands line objects up: on the first object chosen.
enum class TAlignment {
    Lefts,
    HCenters,
    Rights,
    Tops,
    VCenters,
    Bottoms,
    SameWidth,
    SameHeight,
};

// The designer's edits of a template, each one step that can be undone and redone. An edit that
// would change nothing, or names a band or object that is not there, changes nothing, makes no step
// and answers false, so a stray key press never fills the history with empty steps.
class TTemplateEditor
{
public:
    // Steps kept; the oldest are forgotten beyond this.
    static constexpr int HistoryLimit = 500;
    // The smallest width and height an object can be given, in millimetres; a line may be flat.
    static constexpr double MinSize = 1.0;

    explicit TTemplateEditor(const TReportTemplate& report = TReportTemplate());

    const TReportTemplate& Template() const { return m_history.at(m_pos); }
    // Starts over on `report` with no history and nothing to save.
    void Reset(const TReportTemplate& report);
    // Takes `report` as a whole (a template read from a file) as one step.
    bool Replace(const TReportTemplate& report);

    // The band of `kind` at its place in page order; -1 when the template already has one (the
    // engine prints only one band of each kind).
    int AddBand(TBandKind kind, double height);
    bool RemoveBand(int band);
    // The band's settings (height, group condition, selected rows, new page); its objects stay.
    bool SetBand(int band, const RReportBand& settings);
    // Adds `object` to `band`, kept inside the band; an empty name gets one of its kind ("Text3").
    RObjectRef AddObject(int band, RReportObject object);
    bool RemoveObjects(QList<RObjectRef> objects);
    // Moves the objects by `delta` millimetres, each kept inside its band.
    bool MoveObjects(const QList<RObjectRef>& objects, QPointF delta);
    // Grows or shrinks the objects' right and bottom edges by `delta`, never below MinSize.
    bool ResizeObjects(const QList<RObjectRef>& objects, QSizeF delta);
    bool SetObjectRect(RObjectRef ref, const QRectF& rect);
    bool SetObject(RObjectRef ref, const RReportObject& object);
    bool SetPage(const RReportPage& page);
    bool Align(const QList<RObjectRef>& objects, TAlignment how);

    const RReportObject* Object(RObjectRef ref) const;
    bool Contains(RObjectRef ref) const { return Object(ref) != nullptr; }

    bool CanUndo() const { return m_pos > 0; }
    bool CanRedo() const { return m_pos + 1 < m_history.size(); }
    bool Undo();
    bool Redo();
    // Unsaved edits: the template differs from the one last saved or opened.
    bool IsModified() const { return m_pos != m_clean; }
    void SetClean() { m_clean = m_pos; }

    // `mm` on the nearest line of a grid of `grid` millimetres (unchanged for no grid).
    static double Snap(double mm, double grid);
    static QPointF Snap(QPointF mm, double grid);
    // The width objects of `band` have: the column of a label sheet, or the printable width.
    static double BandWidth(const TReportTemplate& report, int band);
    // `rect` moved (not resized) to lie inside a band of `width` x `height`, as far as it fits.
    static QRectF KeepInside(QRectF rect, double width, double height);
    // A name of `kind` that no object of `report` has yet.
    static QString NewName(const TReportTemplate& report, TObjectKind kind);

private:
    // Applies `edit` to a copy of the template and keeps it as a step when it changed anything.
    template <typename F> bool edit(F&& change);

    QList<TReportTemplate> m_history;
    qsizetype m_pos = 0;
    qsizetype m_clean = 0; // -1: the saved state is no longer in the history
};

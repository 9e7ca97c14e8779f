/*
 * Edits a template while keeping an undo history of whole template copies. Each edit copies the
 * current template and applies a change to the copy. The copy is appended only if the change
 * succeeded and actually altered something. m_pos indexes the current step and Undo and Redo move
 * it; m_clean indexes the saved step, or is -1 once that step has left the history. Object edits
 * hold rectangles within their band, using the column width for master data bands and the
 * printable width for the others.
 */
#include "reports/model/TemplateEditor.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

TTemplateEditor::TTemplateEditor(const TReportTemplate& report)
{
    Reset(report);
}

void TTemplateEditor::Reset(const TReportTemplate& report)
{
    // After a reset the history holds only this template, which is both the current and the saved
    // step, so there is nothing to undo.
    m_history = {report};
    m_pos = 0;
    m_clean = 0;
}

// A change returning false refuses the edit, and an unchanged result is not recorded, so no empty
// undo steps appear. Any redo steps are cut off first. With 5 entries and m_pos 2, the history is
// resized to 3 and the new step makes 4, with m_pos 3.
template <typename F> bool TTemplateEditor::edit(F&& change)
{
    TReportTemplate next = Template();
    if (!change(next) || next == Template())
        return false;
    m_history.resize(m_pos + 1);
    m_history.append(std::move(next));
    ++m_pos;
    // the saved state was among the steps just cut off
    if (m_clean >= m_pos)
        m_clean = -1;
    // Past the limit the oldest step is dropped and every index shifts down one. A saved step at
    // index 0 is lost and becomes -1.
    if (m_history.size() > HistoryLimit) {
        m_history.removeFirst();
        --m_pos;
        m_clean = m_clean > 0 ? m_clean - 1 : -1;
    }
    return true;
}

bool TTemplateEditor::Undo()
{
    if (!CanUndo())
        return false;
    --m_pos;
    return true;
}

bool TTemplateEditor::Redo()
{
    if (!CanRedo())
        return false;
    ++m_pos;
    return true;
}

bool TTemplateEditor::Replace(const TReportTemplate& report)
{
    return edit([&](TReportTemplate& t) {
        t = report;
        return true;
    });
}

// Returns nullptr for an out-of-range band or object.
const RReportObject* TTemplateEditor::Object(RObjectRef ref) const
{
    const TReportTemplate& t = Template();
    if (ref.Band < 0 || ref.Band >= t.Bands.size())
        return nullptr;
    const QList<RReportObject>& objects = t.Bands.at(ref.Band).Objects;
    if (ref.Object < 0 || ref.Object >= objects.size())
        return nullptr;
    return &objects.at(ref.Object);
}

int TTemplateEditor::AddBand(TBandKind kind, double height)
{
    // Refuses a second band of a kind already present, or a height that is not positive. The index
    // is then searched by kind, because AddBand places the band by page order rather than at the
    // end.
    if (Template().Band(kind) || height <= 0)
        return -1;
    edit([&](TReportTemplate& t) {
        t.AddBand(kind, height);
        return true;
    });
    const QList<RReportBand>& bands = Template().Bands;
    for (int i = 0; i < bands.size(); ++i)
        if (bands.at(i).Kind == kind)
            return i;
    return -1;
}

bool TTemplateEditor::RemoveBand(int band)
{
    return edit([&](TReportTemplate& t) {
        if (band < 0 || band >= t.Bands.size())
            return false;
        t.Bands.removeAt(band);
        return true;
    });
}

bool TTemplateEditor::SetBand(int band, const RReportBand& settings)
{
    return edit([&](TReportTemplate& t) {
        // Kind and Objects are kept; only the band's settings are copied.
        if (band < 0 || band >= t.Bands.size() || settings.Height <= 0)
            return false;
        RReportBand& target = t.Bands[band];
        // the kind decides the band's place in the page; it is not changed here
        target.Height = settings.Height;
        target.Condition = settings.Condition;
        target.SelectedRowsOnly = settings.SelectedRowsOnly;
        target.StartNewPage = settings.StartNewPage;
        return true;
    });
}

RObjectRef TTemplateEditor::AddObject(int band, RReportObject object)
{
    RObjectRef added;
    edit([&](TReportTemplate& t) {
        if (band < 0 || band >= t.Bands.size())
            return false;
        // A blank name gets the next free name for its kind.
        if (object.Name.trimmed().isEmpty())
            object.Name = NewName(t, object.Kind);
        const double width = BandWidth(t, band);
        // The width is held between the minimum (0 for lines) and the band's width, and KeepInside
        // then shifts the rectangle into the band. The height is left as given.
        object.Rect.setWidth(std::clamp(object.Rect.width(), object.Kind == TObjectKind::Line ? 0.0 : MinSize,
                                        std::max(MinSize, width)));
        object.Rect = KeepInside(object.Rect, width, t.Bands.at(band).Height);
        t.Bands[band].Objects.append(object);
        // When the band index is out of range the edit is refused and added stays as constructed.
        added = {band, int(t.Bands.at(band).Objects.size()) - 1};
        return true;
    });
    return added;
}

bool TTemplateEditor::RemoveObjects(QList<RObjectRef> objects)
{
    // from the last, so the positions of the others stay right
    std::sort(objects.begin(), objects.end(), std::greater<>());
    // Removing duplicates keeps a repeated reference from deleting the object that slid into its
    // place.
    objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
    return edit([&](TReportTemplate& t) {
        bool any = false;
        for (const RObjectRef ref : objects) {
            // Invalid references are skipped, and a step is recorded only when at least one object
            // was removed.
            if (ref.Band < 0 || ref.Band >= t.Bands.size() || ref.Object < 0 ||
                ref.Object >= t.Bands.at(ref.Band).Objects.size())
                continue;
            t.Bands[ref.Band].Objects.removeAt(ref.Object);
            any = true;
        }
        return any;
    });
}

bool TTemplateEditor::MoveObjects(const QList<RObjectRef>& objects, QPointF delta)
{
    return edit([&](TReportTemplate& t) {
        for (const RObjectRef ref : objects) {
            if (!Contains(ref))
                return false;
            RReportObject& object = t.Bands[ref.Band].Objects[ref.Object];
            // Each moved rectangle is pushed back inside its band, so dragging past an edge stops
            // at that edge.
            object.Rect =
                KeepInside(object.Rect.translated(delta), BandWidth(t, ref.Band), t.Bands.at(ref.Band).Height);
        }
        return true;
    });
}

bool TTemplateEditor::ResizeObjects(const QList<RObjectRef>& objects, QSizeF delta)
{
    return edit([&](TReportTemplate& t) {
        for (const RObjectRef ref : objects) {
            if (!Contains(ref))
                return false;
            RReportObject& object = t.Bands[ref.Band].Objects[ref.Object];
            // Width and height change by the delta but never fall below the minimum; the rectangle
            // is not held inside the band here.
            const double least = object.Kind == TObjectKind::Line ? 0.0 : MinSize;
            object.Rect.setWidth(std::max(least, object.Rect.width() + delta.width()));
            object.Rect.setHeight(std::max(least, object.Rect.height() + delta.height()));
        }
        return true;
    });
}

bool TTemplateEditor::SetObjectRect(RObjectRef ref, const QRectF& rect)
{
    const RReportObject* object = Object(ref);
    if (!object)
        return false;
    // The object is copied with the new rectangle and goes through SetObject, so its size rules
    // apply and an undo step is recorded.
    RReportObject changed = *object;
    changed.Rect = rect;
    return SetObject(ref, changed);
}

bool TTemplateEditor::SetObject(RObjectRef ref, const RReportObject& object)
{
    return edit([&](TReportTemplate& t) {
        if (!Contains(ref))
            return false;
        RReportObject changed = object;
        // The rectangle is held above the minimum size and moved off negative coordinates. A blank
        // name keeps the object's current name.
        const double least = object.Kind == TObjectKind::Line ? 0.0 : MinSize;
        changed.Rect.setWidth(std::max(least, changed.Rect.width()));
        changed.Rect.setHeight(std::max(least, changed.Rect.height()));
        if (changed.Rect.left() < 0)
            changed.Rect.moveLeft(0);
        if (changed.Rect.top() < 0)
            changed.Rect.moveTop(0);
        if (changed.Name.trimmed().isEmpty())
            changed.Name = t.Bands.at(ref.Band).Objects.at(ref.Object).Name;
        t.Bands[ref.Band].Objects[ref.Object] = changed;
        return true;
    });
}

bool TTemplateEditor::SetPage(const RReportPage& page)
{
    return edit([&](TReportTemplate& t) {
        // a sheet with no room left between its margins could not print anything
        if (page.Columns < 1 || page.PrintableWidth() <= 0 || page.PrintableHeight() <= 0 || page.ColumnWidth() <= 0)
            return false;
        t.Page = page;
        return true;
    });
}

bool TTemplateEditor::Align(const QList<RObjectRef>& objects, TAlignment how)
{
    // With fewer than two objects there is nothing to align to.
    if (objects.size() < 2)
        return false;
    return edit([&](TReportTemplate& t) {
        if (!std::all_of(objects.cbegin(), objects.cend(), [this](RObjectRef ref) { return Contains(ref); }))
            return false;
        // The first object in the list is the reference. In HCenters, a reference spanning 10–30
        // has its centre at 20, so an 8 mm object is moved to start at 16.
        const QRectF first = t.Bands.at(objects.first().Band).Objects.at(objects.first().Object).Rect;
        for (const RObjectRef ref : objects.mid(1)) {
            QRectF& r = t.Bands[ref.Band].Objects[ref.Object].Rect;
            switch (how) {
            case TAlignment::Lefts:
                r.moveLeft(first.left());
                break;
            case TAlignment::HCenters:
                r.moveLeft(first.center().x() - r.width() / 2);
                break;
            case TAlignment::Rights:
                r.moveRight(first.right());
                break;
            case TAlignment::Tops:
                r.moveTop(first.top());
                break;
            case TAlignment::VCenters:
                r.moveTop(first.center().y() - r.height() / 2);
                break;
            case TAlignment::Bottoms:
                r.moveBottom(first.bottom());
                break;
            case TAlignment::SameWidth:
                r.setWidth(first.width());
                break;
            case TAlignment::SameHeight:
                r.setHeight(first.height());
                break;
            }
            // objects of other bands line up on the same coordinates, kept inside their own band
            r = KeepInside(r, BandWidth(t, ref.Band), t.Bands.at(ref.Band).Height);
        }
        return true;
    });
}

double TTemplateEditor::Snap(double mm, double grid)
{
    if (grid <= 0)
        return mm;
    // Rounds to the nearest multiple of the grid: 7.3 on a 2.5 grid gives round(2.92) × 2.5 = 7.5.
    // A grid of 0 or less leaves the value unchanged.
    return std::round(mm / grid) * grid;
}

QPointF TTemplateEditor::Snap(QPointF mm, double grid)
{
    return {Snap(mm.x(), grid), Snap(mm.y(), grid)};
}

double TTemplateEditor::BandWidth(const TReportTemplate& report, int band)
{
    // Only master data bands use the column width; an out-of-range index gets the printable width.
    if (band >= 0 && band < report.Bands.size() && report.Bands.at(band).Kind == TBandKind::MasterData)
        return report.Page.ColumnWidth();
    return report.Page.PrintableWidth();
}

QRectF TTemplateEditor::KeepInside(QRectF rect, double width, double height)
{
    // Right and bottom are fixed before left and top, so a rectangle larger than the area ends up
    // at 0 and overhangs the far side. With a width of 50, a rectangle spanning 40–70 becomes
    // 20–50.
    if (rect.right() > width)
        rect.moveRight(width);
    if (rect.bottom() > height)
        rect.moveBottom(height);
    if (rect.left() < 0)
        rect.moveLeft(0);
    if (rect.top() < 0)
        rect.moveTop(0);
    return rect;
}

QString TTemplateEditor::NewName(const TReportTemplate& report, TObjectKind kind)
{
    // The stems follow the order of the five TObjectKind values.
    static const QString stems[] = {u"Text"_s, u"Line"_s, u"Rect"_s, u"Picture"_s, u"Barcode"_s};
    const QString stem = stems[int(kind)];
    // The new name is one above the highest number found after the stem: "Text3" and "Text10" give
    // "Text11". Names such as "TextBox" or a bare "Text" have no number and are ignored.
    int highest = 0;
    for (const RReportBand& band : report.Bands)
        for (const RReportObject& object : band.Objects)
            if (object.Name.startsWith(stem)) {
                bool ok = false;
                const int n = object.Name.mid(stem.size()).toInt(&ok);
                if (ok)
                    highest = std::max(highest, n);
            }
    return stem + QString::number(highest + 1);
}

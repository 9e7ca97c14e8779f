#pragma once

#include <QTreeWidget>

class TReportData;

// The fields a template can print: those of "d0" and "d1" and the variables of "u", each under its
// data set. Dragged onto a band, or double-clicked, a field becomes a text showing it ("[d0.Name]").
class TDesignFieldList : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TDesignFieldList(const TReportData& data, QWidget* parent = nullptr);

    // The expression of `item`; empty for a data set's own entry.
    static QString Expression(const QTreeWidgetItem* item);

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
};

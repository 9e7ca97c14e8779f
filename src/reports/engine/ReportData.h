#pragma once

#include "data/sets/LwDataSet.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

// What a report reads: the calling window's data sets by name ("d0", "d1", ...), the variables (the
// fields of the data set "u"), the pictures the program looks up by key, and the rows of "d0" the
// operator selected. The data sets are borrowed and read by position in their current filter and
// sort, so the window's current row never moves.
class TReportData
{
public:
    using TPictureSource = std::function<QImage(const QVariant& key)>;

    // The name of the data set the master band prints.
    static inline const QString Master = QStringLiteral("d0");
    // The name of the variables' data set.
    static inline const QString Variables = QStringLiteral("u");

    void AddDataSet(const QString& name, const TLwDataSet* set);
    // By name, letter case ignored; nullptr when there is none.
    const TLwDataSet* DataSet(const QString& name) const;
    QStringList DataSetNames() const;
    void ClearDataSets() { m_sets.clear(); }

    // Ignored for an empty name; an empty value is kept as one blank, so a template line holding
    // only that variable keeps its height.
    void AddVariable(const QString& name, const QString& value);
    // By name, letter case ignored.
    std::optional<QString> Variable(const QString& name) const;
    const QList<QPair<QString, QString>>& VariableList() const { return m_variables; }

    void AddPictureSource(const QString& name, TPictureSource source);
    // The source's picture for `key`; a null image when there is no such source or picture.
    QImage Picture(const QString& source, const QVariant& key) const;

    // The operator's selection in the list of "d0", as bookmarks.
    void SetSelection(QList<TLwDataSet::TBookmark> bookmarks) { m_selection = std::move(bookmarks); }
    const QList<TLwDataSet::TBookmark>& Selection() const { return m_selection; }

    // The row of a secondary data set a report reads: its current row, or its first.
    static int CurrentRow(const TLwDataSet& set);

private:
    QList<QPair<QString, const TLwDataSet*>> m_sets;
    QList<QPair<QString, QString>> m_variables;
    QList<QPair<QString, TPictureSource>> m_pictures;
    QList<TLwDataSet::TBookmark> m_selection;
};

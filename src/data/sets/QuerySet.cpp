/*
 * Gives query columns their display defaults: AddField widens every declared field to 75
 * characters, AddColumns then applies each column's label, width and type-based format over that,
 * and Requery reopens the same select and returns to the earlier row by its key value.
 */
#include "data/sets/QuerySet.h"

TQuerySet::TQuerySet() = default;

TField& TQuerySet::AddField(TFieldType type, const QString& name, int size, bool visible, const QString& label)
{
    TField& field = TSqlSet::AddField(type, name, size, visible, label);
    field.DisplayWidth = 75;
    return field;
}

void TQuerySet::AddColumns(const QList<TQueryColumn>& columns)
{
    for (const TQueryColumn& column : columns) {
        const QString label = QString::fromUtf16(column.Label);
        // The field is declared hidden when its label is empty, and shows that label otherwise.
        TField& field = AddField(column.Type, QString::fromUtf16(column.Name), column.Size, !label.isEmpty(), label);
        if (column.Width > 0)
            field.DisplayWidth = column.Width;
        if (column.Type == TFieldType::Float) {
            field.Money = true;
            field.Alignment = Qt::AlignRight | Qt::AlignVCenter;
        } else if (column.Type == TFieldType::DateTime) {
            field.DisplayFormat = QStringLiteral("yyyy-MM-dd");
        }
    }
}

void TQuerySet::Requery(const QString& keyField)
{
    if (!Active())
        return;
    // The key must be read before reopen, because reopen replaces every row and the current one
    // with it.
    const QVariant key = keyField.isEmpty() ? QVariant() : DataSet()->Value(keyField);
    reopen();
    if (!keyField.isEmpty() && !key.isNull())
        DataSet()->Locate(keyField, key);
}

#pragma once

#include "data/sets/LwClientDataSet.h"
#include "grids/import/SourceBook.h"

#include <QHash>
#include <QSet>
#include <functional>

// What a target item takes.
enum class TTargetKind {
    Text,   // up to 250 characters
    Memo,   // up to 20,000 characters
    Count,  // a whole number, 0 or more
    Money,  // an amount
    Date,   // a date
    Lookup, // a name or mark the importer looks up (a class, a reader kind)
};

// One item an import can fill: its column, the label the librarian maps, what it takes.
struct TTargetField
{
    TTargetField(QString field, QString label, TTargetKind kind = TTargetKind::Text, bool required = false,
                 QString defaultText = {}, bool column = true)
        : Field(std::move(field)), Label(std::move(label)), Kind(kind), Required(required),
          Default(std::move(defaultText)), Column(column)
    {
    }

    QString Field;
    QString Label;
    TTargetKind Kind = TTargetKind::Text;
    bool Required = false;
    QString Default; // what an unmapped or empty cell gives
    bool Column = true; // written into the table's column of that name
};

// An import of one kind of record (books, journals, readers) from a sheet: the rows read into an
// editable preview of text cells, every cell judged against what its item takes, and all rows saved
// in one transaction or none. Nothing is written before SaveAll, and SaveAll refuses while a cell is
// marked. The windows only show the preview and its marks.
class TDataImporter
{
public:
    using TProgress = std::function<void(int done, int total)>;

    enum class TMarkKind {
        None,
        Problem,   // the cell cannot be stored: it blocks the save until fixed or its row deleted
        Duplicate, // the code repeats in the file or exists already: saved only when kept deliberately
    };

    virtual ~TDataImporter();
    TDataImporter(const TDataImporter&) = delete;
    TDataImporter& operator=(const TDataImporter&) = delete;

    const QList<TTargetField>& TargetFields() const { return m_fields; }
    const TTargetField* Target(const QString& field) const;
    // The preview: one text column per target field, in their order.
    TLwDataSet* Preview() const { return m_preview->DataSet(); }
    // The grid layout of the preview (0: none).
    int LayoutId() const { return m_layoutId; }
    // Where the sample workbook is kept, and its rows: a title row of the labels and two examples.
    virtual QString SampleName() const = 0;
    virtual QList<QStringList> SampleRows() const = 0;

    // The source column of each target whose label (or field name) a title names, without regard
    // to letter case; -1 for the others.
    QHash<QString, int> AutoMapping(const QStringList& titles) const;
    // Empties the preview and reads every row of `sheet` that is not wholly empty, each mapped
    // column into its target, then judges every cell.
    void ReadSheet(const TSourceSheet& sheet, const QHash<QString, int>& mapping, const TProgress& progress = {});
    // Puts a source value into `field` of the preview's current row, as text; returns why the item
    // cannot take it (empty when it can).
    QString PutValue(const QString& field, const QVariant& value);

    // Judges every cell again (after an edit or a deleted row).
    void Validate();
    TMarkKind MarkKind(int row, const QString& field) const;
    QString Mark(int row, const QString& field) const;
    int ProblemCount() const { return m_problems; }
    int DuplicateRows() const { return m_duplicates; }
    // "第 n 行 <label>: <reason>" of the first marked cell, for a message.
    QString FirstProblem() const;
    // The preview row and field of the first marked cell; false when none is marked.
    bool FirstMarked(int& row, QString& field) const;

    // The item looked up by name or mark (empty when the kind has none), the choices for a default,
    // and the default given to rows whose own value is not found or empty.
    QString LookupField() const { return m_lookupField; }
    QStringList LookupChoices() const;
    void SetDefaultLookup(const QString& value);
    QString DefaultLookup() const { return m_defaultLookup; }

    // Writes every preview row in one transaction, ids allocated once under the table's lock. Refuses
    // while problems remain, and while duplicates remain unless `keepDuplicates`. On failure nothing
    // is written, `message` says why and `failedRow` is the preview row (-1 when none).
    bool SaveAll(bool keepDuplicates, QString& message, int& failedRow, const TProgress& progress = {});

protected:
    TDataImporter(QString table, QList<TTargetField> fields, int layoutId, QString lookupField = {},
                  QString lookupColumn = {}, bool lookupRequired = false);

    // Folded text (QString::toCaseFolded) of every name or mark -> the record's id and its text as stored.
    virtual QHash<QString, std::pair<QVariant, QString>> loadLookup() const { return {}; }
    // Columns every new row gets besides its items (counters at 0, a state).
    virtual QList<std::pair<QString, QVariant>> fixedColumns() const { return {}; }
    // Writes what belongs to the new row `id` besides its own row (a reader's opening deposit).
    virtual bool afterInsert(int id, int row, QString& message);

    QString textOf(int row, const QString& field) const;

private:
    struct TMark
    {
        TMarkKind Kind = TMarkKind::None;
        QString Reason;
    };
    const QHash<QString, std::pair<QVariant, QString>>& lookup() const;
    const QSet<QString>& existingCodes() const;
    QString judge(const TTargetField& field, const QString& text) const;

    QString m_table;
    QList<TTargetField> m_fields;
    int m_layoutId = 0;
    QString m_lookupField;
    QString m_lookupColumn;
    bool m_lookupRequired = false;
    QString m_defaultLookup;
    std::unique_ptr<TLwClientDataSet> m_preview;
    // marks by the preview row's bookmark, then by field index
    QHash<qint64, QHash<int, TMark>> m_marks;
    int m_problems = 0;
    int m_duplicates = 0;
    mutable std::optional<QHash<QString, std::pair<QVariant, QString>>> m_lookup;
    mutable std::optional<QSet<QString>> m_codes;
};

#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

#include "data/sets/FieldType.h"
#include "data/sets/ValueColumn.h"

class TRowCursor;

// One declared column of a data set.
struct TField
{
    QString Name;
    TFieldType Type = TFieldType::WideString;
    int Size = -1;
    bool Visible = true;
    QString DisplayLabel;
    int DisplayWidth = 0; // in characters; 0 means the type's default
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QString DisplayFormat; // "0.00", "0.##", "#,##0.00", or a date format
    // An amount of money: shown, summed and exported with two decimals wherever it appears, unless
    // a display format says otherwise.
    bool Money = false;
    bool Calculated = false;

    // The display format in force: the declared one, or two decimals for money.
    QString NumberFormat() const;

    QString Title() const { return DisplayLabel.isEmpty() ? Name : DisplayLabel; }
};

// Our in-memory data set: declared fields, rows of values, a current row, client-side editing,
// filter, sort and calculated fields. It is the table model every grid, export and report reads.
class TLwDataSet : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum class TState
    {
        Inactive,
        Browse,
        Edit,
        Insert,
        Calc,
    };
    enum TLocateOption
    {
        CaseInsensitive = 1,
        PartialKey = 2,
    };
    using TBookmark = qint64;
    using TFilter = std::function<bool(const TLwDataSet& set, const QVariantList& values)>;
    using TCalcFields = std::function<void(TLwDataSet& set)>;

    explicit TLwDataSet(QObject* parent = nullptr);
    ~TLwDataSet() override;

    // Fields
    TField& AddField(TFieldType type, const QString& name, int size = -1, bool visible = true,
                     const QString& label = QString());
    void ClearFields();
    int FieldCount() const { return int(m_fields.size()); }
    const TField& Field(int index) const { return m_fields.at(index); }
    TField& Field(int index) { return m_fields[index]; }
    // Case-insensitive; -1 when there is no such field.
    int FieldIndex(const QString& name) const;
    TField* FindField(const QString& name);
    const QList<TField>& Fields() const { return m_fields; }

    // Opening and closing
    bool Active() const { return m_state != TState::Inactive; }
    TState State() const { return m_state; }
    // Opens an empty client table on the declared fields.
    void CreateDataSet();
    void Close();
    // Replaces the rows with a select's (TDatabase::SelectRows). Declared fields bind by name and each
    // must be in the result (EDatabaseError otherwise); without declared fields, one field per column
    // is made. A select that fails part way leaves the set closed and raises.
    void Load(TRowCursor& rows);

    // Navigation, over the filtered and sorted rows
    int RecordCount() const { return int(m_view.size()); }
    bool IsEmpty() const { return m_view.isEmpty(); }
    int RecNo() const { return m_current < 0 ? 0 : m_current + 1; }
    void SetRecNo(int recNo);
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool Locate(const QString& field, const QVariant& value, int options = CaseInsensitive);
    TBookmark Bookmark() const;
    bool GotoBookmark(TBookmark bookmark);
    // The bookmark of the row at `row` of the shown order (0 when there is none), and back (-1).
    TBookmark BookmarkAt(int row) const;
    int RowOfBookmark(TBookmark bookmark) const;

    // The current row (or the edit buffer while editing)
    QVariant Value(int field) const;
    QVariant Value(const QString& field) const;
    void SetValue(int field, const QVariant& value);
    void SetValue(const QString& field, const QVariant& value);
    bool IsNull(const QString& field) const { return Value(field).isNull(); }
    bool IsNull(int field) const;
    // A date field as its date and time of day, without the QDateTime that Value makes: calculated
    // fields read one per row while tens of thousands of rows load. False when the field is null.
    bool DateAndTime(int field, QDate* date, QTime* time) const;
    // Null reads as empty text, 0 or false.
    QString AsString(const QString& field) const;
    int AsInteger(const QString& field) const;
    double AsFloat(const QString& field) const;
    QDateTime AsDateTime(const QString& field) const;
    bool AsBoolean(const QString& field) const;

    // Client-side editing; nothing here reaches the database.
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();

    // A row by its position in the shown order, for grids, exports and reports.
    QVariant CellValue(int row, int field) const;
    QString CellText(int row, int field) const;

    // Filter and sort. The sort text is "A, B DESC".
    void SetFilter(TFilter filter);
    void ClearFilter();
    bool Filtered() const { return bool(m_filter); }
    // Keeps the rows whose `field` text contains `keyword`, letter case ignored; FilterText() then
    // reads "<field> like '%<keyword>%'". An empty keyword shows every row again.
    void SetKeywordFilter(const QString& field, const QString& keyword);
    // The filter in words when it was given as a keyword; empty otherwise.
    QString FilterText() const { return m_filterText; }
    void SetSort(const QString& sortText);
    QString Sort() const { return m_sortText; }

    void SetOnCalcFields(TCalcFields callback) { m_onCalc = std::move(callback); }

    // While controls are disabled the views hear nothing; enabling tells them once.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

    // Converts a database or typed value to the field's type (dates from their stored text).
    static QVariant Convert(TFieldType type, const QVariant& value);
    // The text a grid shows for a value of the field.
    static QString DisplayText(const TField& field, const QVariant& value);

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // The current row moved (RecNo, 0 when empty).
    void CurrentChanged(int recNo);

private:
    int requireField(const QString& name) const;
    void requireActive() const;
    // Ends a model reset begun with beginResetModel, or keeps it for EnableControls.
    void endReset();
    void rebuildView(TBookmark keep);
    void sortView();
    // The stored row Value reads, or -1 while the edit buffer is read or there is no row.
    int storedRowOfValue() const;
    // Runs the calculated-field callback on the stored row `row`.
    void calcRow(int row);
    void setCurrent(int index);
    bool rowVisible(int row) const;
    // Empty columns for the declared fields.
    void resetColumns();
    int storedRows() const { return int(m_serials.size()); }
    QVariantList rowValues(int row) const;
    void storeRow(int row, const QVariantList& values);
    int storedRowOf(int viewRow) const { return m_view.at(viewRow); }

    QList<TField> m_fields;
    QHash<QString, int> m_fieldIndex; // lower-case name -> index
    // The stored rows, kept by field: m_columns[field] holds that field of every row, and
    // m_serials the bookmark of each row.
    std::vector<TValueColumn> m_columns;
    QList<TBookmark> m_serials;
    QList<int> m_view; // indexes of stored rows in shown order
    TBookmark m_nextSerial = 1;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    TState m_state = TState::Inactive;
    QVariantList m_buffer;
    int m_calcRow = -1; // the stored row the calculated-field callback works on
    TFilter m_filter;
    QString m_filterText;
    QString m_sortText;
    QList<QPair<int, bool>> m_sortKeys; // field index, descending
    TCalcFields m_onCalc;
    int m_disableCount = 0;
    bool m_pendingReset = false;
    bool m_autoFields = false;
};

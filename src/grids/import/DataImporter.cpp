/*
 * Carries rows from a parsed source sheet into an in-memory preview of text cells, judges each
 * cell against its target item, and writes the rows into the database table. ReadSheet fills the
 * preview through PutValue, which normalizes each value. Validate then rebuilds the marks, keyed
 * by row bookmark and field index, together with the problem and duplicate counts that SaveAll
 * checks before it writes. The lookup table and the set of existing codes are loaded on first use
 * and cached in mutable members, and the codes are dropped after each successful save. Subclasses
 * supply the lookup, the fixed columns and the per-row afterInsert step.
 */
#include "grids/import/DataImporter.h"

#include "app/controls/TypedText.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/Transaction.h"
#include "grids/import/ImportValue.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Character limit of an item's cell: 20000 for Memo and 250 for every other kind. It sets the
// preview column's size and is also the length check in judge.
int sizeOf(TTargetKind kind)
{
    return kind == TTargetKind::Memo ? 20000 : 250;
}

} // namespace

// Builds the preview as one wide-string column per target field, in the order of m_fields, so a
// field's position in m_fields is also its field index in the preview; Validate and FirstMarked
// rely on that.
TDataImporter::TDataImporter(QString table, QList<TTargetField> fields, int layoutId, QString lookupField,
                             QString lookupColumn, bool lookupRequired)
    : m_table(std::move(table)), m_fields(std::move(fields)), m_layoutId(layoutId),
      m_lookupField(std::move(lookupField)), m_lookupColumn(std::move(lookupColumn)), m_lookupRequired(lookupRequired),
      m_preview(std::make_unique<TLwClientDataSet>())
{
    for (const TTargetField& field : std::as_const(m_fields)) {
        TField& column = m_preview->AddFieldDef(TFieldType::WideString, field.Field, sizeOf(field.Kind), true, field.Label);
        column.Size = sizeOf(field.Kind);
        // Memo columns are shown twice as wide as the others.
        column.DisplayWidth = field.Kind == TTargetKind::Memo ? 24 : 12;
    }
    m_preview->CreateDataSet();
}

TDataImporter::~TDataImporter() = default;

const TTargetField* TDataImporter::Target(const QString& field) const
{
    // Field names compare without regard to letter case; the first match wins, and nullptr means
    // the name is not a target.
    for (const TTargetField& target : m_fields)
        if (target.Field.compare(field, Qt::CaseInsensitive) == 0)
            return &target;
    return nullptr;
}

QHash<QString, int> TDataImporter::AutoMapping(const QStringList& titles) const
{
    QHash<QString, int> mapping;
    // For each target, the first trimmed title equal to its label or field name wins. For example,
    // titles {" 编号 ", "Title"} with a target labelled 编号 map that target to 0. Every target gets
    // an entry, -1 when no title matches.
    for (const TTargetField& field : m_fields) {
        int column = -1;
        for (qsizetype c = 0; c < titles.size() && column < 0; ++c) {
            const QString title = titles.at(c).trimmed();
            if (title.compare(field.Label, Qt::CaseInsensitive) == 0 ||
                title.compare(field.Field, Qt::CaseInsensitive) == 0)
                column = int(c);
        }
        mapping.insert(field.Field, column);
    }
    return mapping;
}

void TDataImporter::ReadSheet(const TSourceSheet& sheet, const QHash<QString, int>& mapping, const TProgress& progress)
{
    TLwDataSet* preview = Preview();
    // Controls are detached while the preview is rebuilt, and the dataset is closed and recreated
    // so rows of an earlier read are gone.
    preview->DisableControls();
    preview->Close();
    preview->CreateDataSet();
    m_marks.clear();
    const int total = int(sheet.Rows.size());
    for (int r = 0; r < total; ++r) {
        // Reports at row 0, every 200th row and the last: for 450 rows the calls are (1,450),
        // (201,450), (401,450) and (450,450).
        if (progress && (r % 200 == 0 || r + 1 == total))
            progress(r + 1, total);
        const QVariantList& cells = sheet.Rows.at(r);
        // A row whose cells are all null or blank after conversion to text is skipped and never
        // reaches the preview.
        const bool empty = std::all_of(cells.cbegin(), cells.cend(), [](const QVariant& cell) {
            return cell.isNull() || ImportValue::Text(cell).trimmed().isEmpty();
        });
        if (empty)
            continue;
        preview->Append();
        for (const TTargetField& field : std::as_const(m_fields)) {
            // An unmapped target (-1), or a column past the end of a short row, gets a null value,
            // which PutValue replaces with the target's default.
            const int column = mapping.value(field.Field, -1);
            const QVariant value = column >= 0 && column < cells.size() ? cells.at(column) : QVariant();
            // PutValue's reason is ignored here, because Validate below judges every cell once all
            // rows are posted and duplicate codes can only be found across rows.
            PutValue(field.Field, value);
        }
        preview->Post();
    }
    preview->EnableControls();
    preview->First();
    Validate();
}

QString TDataImporter::PutValue(const QString& field, const QVariant& value)
{
    const TTargetField* target = Target(field);
    // An unknown field name leaves the preview untouched and returns a reason instead.
    if (!target)
        return u"没有目标字段 %1"_s.arg(field);
    // The default fills any cell whose cleaned text is empty, so it also covers cells the source
    // mapped but left blank.
    QString text = TypedText::Clean(ImportValue::Text(value), target->Kind == TTargetKind::Memo);
    if (text.isEmpty())
        text = target->Default;
    // A value the item understands is shown in its plain form ("¥12.5" as "12.50"); one it does not
    // keep is shown as it was, and marked.
    if (target->Kind == TTargetKind::Date) {
        QDate date;
        QString reason;
        if (ImportValue::Date(text, date, reason) && date.isValid())
            text = date.toString(u"yyyy-MM-dd"_s);
    } else if (target->Kind == TTargetKind::Money) {
        double amount = 0;
        bool given = false;
        QString reason;
        if (ImportValue::Money(text, amount, given, reason) && given)
            text = QString::number(amount, 'f', 2);
    }
    TLwDataSet* preview = Preview();
    // A row in browse state is put into edit; a row already being appended or edited is written to
    // as it is.
    if (preview->State() == TLwDataSet::TState::Browse)
        preview->Edit();
    // Empty text is stored as null, not as an empty string.
    preview->SetValue(target->Field, text.isEmpty() ? QVariant() : QVariant(text));
    // The stored text is what gets judged, so a normalized date or amount is checked in its plain
    // form.
    return judge(*target, text);
}

QString TDataImporter::judge(const TTargetField& field, const QString& text) const
{
    QString reason;
    // Blank text is a problem only for a required item; otherwise it is accepted whatever the
    // kind.
    if (text.trimmed().isEmpty())
        return field.Required ? u"必须填写%1"_s.arg(field.Label) : QString();
    switch (field.Kind) {
    case TTargetKind::Text:
    case TTargetKind::Memo:
        // Length is counted in UTF-16 code units of the untrimmed text.
        if (text.size() > sizeOf(field.Kind))
            return u"超过 %1 个字符"_s.arg(sizeOf(field.Kind));
        return {};
    case TTargetKind::Count: {
        int count = 0;
        bool given = false;
        // The parsed values are thrown away; only whether ImportValue accepts the text matters.
        // For a count, "3册" passes and "2.5" fails.
        return ImportValue::Count(text, count, given, reason) ? QString() : reason;
    }
    case TTargetKind::Money: {
        double amount = 0;
        bool given = false;
        return ImportValue::Money(text, amount, given, reason) ? QString() : reason;
    }
    case TTargetKind::Date: {
        QDate date;
        return ImportValue::Date(text, date, reason) ? QString() : reason;
    }
    case TTargetKind::Lookup:
        // Names match by their trimmed, case-folded form, the key form of the lookup hash.
        if (lookup().contains(text.trimmed().toCaseFolded()))
            return {};
        return u"没有找到%1 \"%2\""_s.arg(field.Label, text.trimmed());
    }
    return {};
}

const QHash<QString, std::pair<QVariant, QString>>& TDataImporter::lookup() const
{
    // Loaded on first use and kept afterwards; nothing in this file resets it.
    if (!m_lookup)
        m_lookup = loadLookup();
    return *m_lookup;
}

const QSet<QString>& TDataImporter::existingCodes() const
{
    // One select of every code in the table, stored trimmed and case-folded, and cached until a
    // successful SaveAll resets it.
    if (!m_codes) {
        QSet<QString> codes;
        QSqlQuery query = Database().Select(u"select Code from %1"_s.arg(m_table));
        while (query.next())
            codes.insert(query.value(0).toString().trimmed().toCaseFolded());
        m_codes = std::move(codes);
    }
    return *m_codes;
}

void TDataImporter::Validate()
{
    // Marks and both counts are rebuilt from scratch, so an edit or a deleted row needs only
    // another call; an inactive preview leaves everything at zero.
    m_marks.clear();
    m_problems = 0;
    m_duplicates = 0;
    const TLwDataSet* preview = Preview();
    if (!preview->Active())
        return;
    const int codeField = preview->FieldIndex(u"Code"_s);
    const int lookupField = m_lookupField.isEmpty() ? -1 : preview->FieldIndex(m_lookupField);
    const bool defaulted = !m_defaultLookup.isEmpty();
    // codes seen so far in the file, folded as the database compares them
    QHash<QString, int> seen;
    for (int row = 0; row < preview->RecordCount(); ++row) {
        const TLwDataSet::TBookmark bookmark = preview->BookmarkAt(row);
        QHash<int, TMark> marks;
        for (int f = 0; f < m_fields.size(); ++f) {
            const TTargetField& field = m_fields.at(f);
            const QString text = preview->CellValue(row, f).toString();
            QString reason;
            // The lookup item has its own rules. A blank value is a problem only when the importer
            // requires it and no default is chosen. A non-blank value is judged only while no
            // default is chosen, since the default replaces any value not found.
            if (f != lookupField)
                reason = judge(field, text);
            else if (text.trimmed().isEmpty())
                reason = m_lookupRequired && !defaulted ? u"必须填写%1"_s.arg(field.Label) : QString();
            else if (!defaulted) // with a default chosen, a value not found takes the default
                reason = judge(field, text);
            if (!reason.isEmpty())
                marks.insert(f, {TMarkKind::Problem, reason});
        }
        // The code is checked for duplicates only when it has no problem mark of its own, so one
        // cell never carries both kinds.
        if (codeField >= 0 && !marks.contains(codeField)) {
            const QString code = preview->CellValue(row, codeField).toString().trimmed().toCaseFolded();
            if (!code.isEmpty()) {
                QString reason;
                // A code already in the table is reported first. Otherwise the first row with a
                // code keeps it unmarked, and each later row names that row, 1-based: codes equal
                // in rows 0 and 3 mark row 3 with 第 1 行.
                if (existingCodes().contains(code))
                    reason = u"编号已经存在"_s;
                else if (seen.contains(code))
                    reason = u"编号与第 %1 行重复"_s.arg(seen.value(code) + 1);
                else
                    seen.insert(code, row);
                if (!reason.isEmpty()) {
                    marks.insert(codeField, {TMarkKind::Duplicate, reason});
                    // m_duplicates counts rows, because each row has a single code cell.
                    ++m_duplicates;
                }
            }
        }
        // m_problems counts marked cells, not rows: a row with two bad cells adds 2.
        for (const TMark& mark : std::as_const(marks))
            if (mark.Kind == TMarkKind::Problem)
                ++m_problems;
        if (!marks.isEmpty())
            m_marks.insert(bookmark, marks);
    }
}

TDataImporter::TMarkKind TDataImporter::MarkKind(int row, const QString& field) const
{
    const TLwDataSet* preview = Preview();
    // Rows out of range and cells without a mark both give None, since a missing entry falls back
    // to a default TMark.
    if (row < 0 || row >= preview->RecordCount())
        return TMarkKind::None;
    return m_marks.value(preview->BookmarkAt(row)).value(preview->FieldIndex(field)).Kind;
}

QString TDataImporter::Mark(int row, const QString& field) const
{
    const TLwDataSet* preview = Preview();
    if (row < 0 || row >= preview->RecordCount())
        return {};
    return m_marks.value(preview->BookmarkAt(row)).value(preview->FieldIndex(field)).Reason;
}

QString TDataImporter::FirstProblem() const
{
    int row = -1;
    QString field;
    if (!FirstMarked(row, field))
        return {};
    // The row is shown 1-based, with the target's label rather than its field name.
    return u"第 %1 行 %2: %3"_s.arg(row + 1).arg(Target(field)->Label, Mark(row, field));
}

bool TDataImporter::FirstMarked(int& row, QString& field) const
{
    const TLwDataSet* preview = Preview();
    // Scans rows in preview order and, within a row, fields in target order. Duplicates count as
    // marked just as problems do.
    for (int r = 0; r < preview->RecordCount(); ++r) {
        const QHash<int, TMark> marks = m_marks.value(preview->BookmarkAt(r));
        for (int f = 0; f < m_fields.size(); ++f)
            if (marks.value(f).Kind != TMarkKind::None) {
                row = r;
                field = m_fields.at(f).Field;
                return true;
            }
    }
    return false;
}

QStringList TDataImporter::LookupChoices() const
{
    QStringList choices;
    // Collects each stored text and sorts them case-insensitively. removeDuplicates drops only
    // texts that are also equal in letter case.
    for (const auto& [id, text] : lookup())
        choices.append(text);
    choices.sort(Qt::CaseInsensitive);
    choices.removeDuplicates();
    return choices;
}

void TDataImporter::SetDefaultLookup(const QString& value)
{
    // A value that is not a lookup key clears the default. Marks are recomputed because the lookup
    // item's rules depend on the default.
    m_defaultLookup = lookup().contains(value.trimmed().toCaseFolded()) ? value.trimmed() : QString();
    Validate();
}

QString TDataImporter::textOf(int row, const QString& field) const
{
    // The text is returned trimmed, the form SaveAll converts and looks up.
    return Preview()->CellValue(row, Preview()->FieldIndex(field)).toString().trimmed();
}

// The base step adds nothing to a new row and always succeeds.
bool TDataImporter::afterInsert(int, int, QString&)
{
    return true;
}

bool TDataImporter::SaveAll(bool keepDuplicates, QString& message, int& failedRow, const TProgress& progress)
{
    failedRow = -1;
    // The save rests on fresh marks, not on marks older than the last edit.
    Validate();
    if (m_problems > 0) {
        message = u"\r\n还有 %1 处数据有误, 请修改或删除这些行后再导入.\r\n%2"_s.arg(m_problems).arg(FirstProblem());
        return false;
    }
    if (m_duplicates > 0 && !keepDuplicates) {
        message = u"\r\n有 %1 行的编号重复或已经存在.\r\n%2"_s.arg(m_duplicates).arg(FirstProblem());
        return false;
    }
    // One statement for every row: the items that are columns, the looked-up id, the fixed columns.
    QStringList columns;
    // Lookup targets, and targets whose Column is false, are not written directly; the lookup's
    // resolved id goes into m_lookupColumn instead. With m_table T, targets Code and Title and
    // lookup column ClassId, the statement is insert into T(Code, Title, ClassId, Id)values(:Code,
    // :Title, :ClassId, :Id).
    for (const TTargetField& field : std::as_const(m_fields))
        if (field.Column && field.Kind != TTargetKind::Lookup)
            columns << field.Field;
    if (!m_lookupColumn.isEmpty())
        columns << m_lookupColumn;
    const QList<std::pair<QString, QVariant>> fixed = fixedColumns();
    for (const auto& [column, value] : fixed)
        columns << column;
    columns << u"Id"_s;
    QStringList placeholders;
    for (const QString& column : std::as_const(columns))
        placeholders << u":"_s + column;
    const QString sql =
        u"insert into %1(%2)values(%3)"_s.arg(m_table, columns.join(u", "_s), placeholders.join(u", "_s));

    const TLwDataSet* preview = Preview();
    const int total = preview->RecordCount();
    TDatabase& db = Database();
    int row = 0;
    try {
        TTransaction transaction(db, TTransaction::TCommit::Verified);
        // The ids are allocated once, under the lock: the rows take the ones after the highest.
        int id = db.NextId(m_table) - 1;
        for (row = 0; row < total; ++row) {
            if (progress && (row % 200 == 0 || row + 1 == total))
                progress(row + 1, total);
            TDBParameters params;
            for (const TTargetField& field : std::as_const(m_fields)) {
                if (!field.Column || field.Kind == TTargetKind::Lookup)
                    continue;
                // ImportValue's result is ignored because Validate has passed, so the texts parse.
                // A blank count, amount or date is written as null.
                const QString text = textOf(row, field.Field);
                QVariant value;
                QString reason;
                bool given = false;
                switch (field.Kind) {
                case TTargetKind::Count: {
                    int count = 0;
                    ImportValue::Count(text, count, given, reason);
                    value = given ? QVariant(count) : QVariant();
                    break;
                }
                case TTargetKind::Money: {
                    double amount = 0;
                    ImportValue::Money(text, amount, given, reason);
                    value = given ? QVariant(amount) : QVariant();
                    break;
                }
                case TTargetKind::Date: {
                    QDate date;
                    ImportValue::Date(text, date, reason);
                    // Dates are written as the start of that day.
                    value = date.isValid() ? QVariant(date.startOfDay()) : QVariant();
                    break;
                }
                default:
                    value = text;
                }
                params.append(MakeParam(field.Field, value));
            }
            if (!m_lookupColumn.isEmpty()) {
                const QString text = textOf(row, m_lookupField);
                // The trimmed, case-folded text selects the id. A name that is not found, blank
                // included, takes the default's id when one is set, and null otherwise.
                auto found = lookup().constFind(text.toCaseFolded());
                if (found == lookup().cend() && !m_defaultLookup.isEmpty())
                    found = lookup().constFind(m_defaultLookup.toCaseFolded());
                params.append(MakeParam(m_lookupColumn, found == lookup().cend() ? QVariant() : found->first));
            }
            for (const auto& [column, value] : fixed)
                params.append(MakeParam(column, value));
            params.append(MakeParam(u"Id"_s, ++id));
            // A statement that does not insert exactly one row, or a failing afterInsert, returns
            // before Commit. Any message afterInsert wrote follows the row number.
            if (db.ExecSQL(sql, params) != 1 || !afterInsert(id, row, message)) {
                failedRow = row;
                message = u"\r\n第 %1 行保存失败, 没有导入任何数据.\r\n%2"_s.arg(row + 1).arg(message);
                return false;
            }
        }
        transaction.Commit();
    } catch (const EDatabaseError& error) {
        // An error raised after the last row, while committing, leaves row equal to total, so
        // failedRow is -1 and no row is named.
        failedRow = row < total ? row : -1;
        message = failedRow >= 0
                      ? u"\r\n第 %1 行保存失败, 没有导入任何数据.\r\n%2"_s.arg(failedRow + 1).arg(error.Message())
                      : error.Message();
        return false;
    }
    // a second import in the same wizard compares with what this one wrote
    m_codes.reset();
    return true;
}

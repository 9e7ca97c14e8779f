/*
 * Builds a title dialog from a list of TRow descriptions and moves values between its editors and
 * a QVariantMap. Each row's Kind chooses an editor, sometimes with a "..." button for a picker or
 * list editor. Editors are kept by lowercased field name and laid out two rows to a grid line,
 * with a memo taking a full line. The class lives in m_class and changes only through pickClass or
 * setValues; values() reports it as CataId, CataMark and CataName. saveShowingErrors turns
 * conversion and database exceptions from a subclass's save into a message and false.
 */
#include "holdings/titles/HoldingEditFrm.h"

#include "app/MessageHelpers.h"

#include "app/controls/LwComboBox.h"
#include "app/controls/LwDateTimePicker.h"
#include "app/controls/LwEdit.h"
#include "app/controls/LwMemo.h"
#include "app/MessageHelpers.h"
#include "data/DbError.h"
#include "holdings/catalog/CatalogEditFrm.h"
#include "holdings/lookups/InfoLists.h"
#include "holdings/lookups/PickerFrm.h"
#include "holdings/lookups/PublisherSet.h"
#include "project/ListItemEditFrm.h"
#include "project/PickListSet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Auto-default is off, so the button never becomes the dialog's default and Enter does not press
// it.
QPushButton* dotsButton(QWidget* parent)
{
    auto* button = new QPushButton(u"..."_s, parent);
    button->setFixedWidth(28);
    button->setAutoDefault(false);
    return button;
}

} // namespace

THoldingEditFrm::THoldingEditFrm(const QString& objectName, const QString& caption, const QList<TRow>& rows,
                                 QWidget* parent)
    : TADlgFrm(parent), m_rows(rows)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    auto* grid = new QGridLayout(Body());
    int line = 0;
    int column = 0;
    // A repeated field name replaces the earlier editor in m_editors, though both stay in the
    // layout.
    for (const TRow& row : m_rows) {
        QWidget* editor = nullptr;
        QPushButton* dots = nullptr;
        switch (row.Kind) {
        case TKind::Memo: {
            auto* memo = new TlwMemo(Body());
            memo->setFixedHeight(60);
            editor = memo;
            break;
        }
        case TKind::PickList:
        case TKind::Publisher:
        // All three kinds share an editable combo. Only Publisher preloads the publisher names;
        // PublisherByPick starts empty and is filled through its "..." picker.
        case TKind::PublisherByPick: {
            auto* combo = new TlwComboBox(Body());
            combo->SetEditable(true);
            // publisher, language, format, place and period are text(50) columns
            combo->lineEdit()->setMaxLength(50);
            if (row.Kind == TKind::Publisher || row.Kind == TKind::PublisherByPick) {
                if (row.Kind == TKind::Publisher)
                    combo->addItems(TPublisherSet::Names());
                dots = dotsButton(Body());
                // The row is captured by value, so each button keeps its own field and list.
                connect(dots, &QPushButton::clicked, this, [this, row] { pickPublisher(row); });
            } else {
                QStringList items;
                TPickListSet::LoadItems(row.List, items);
                combo->addItems(items);
                dots = dotsButton(Body());
                connect(dots, &QPushButton::clicked, this, [this, row] { editList(row); });
            }
            // No item is preselected, so the combo's text stays empty until setValues.
            combo->setCurrentIndex(-1);
            editor = combo;
            break;
        }
        case TKind::Date: {
            auto* picker = new TlwDateTimePicker(Body());
            editor = picker;
            break;
        }
        // Every other kind gets a TlwEdit. Counter and Class edits are read-only, so counters are
        // shown but not typed, and the class changes only through pickClass.
        default: {
            auto* edit = new TlwEdit(Body());
            if (row.Kind == TKind::Price)
                edit->SetEditType(TlwEdit::etNumber);
            if (row.Kind == TKind::QtyLib || row.Kind == TKind::Counter)
                edit->SetEditType(TlwEdit::etInteger);
            if (row.Kind == TKind::Counter || row.Kind == TKind::Class)
                edit->setReadOnly(true);
            // Belongs and Notes take 250 characters, like their 250-size columns in TBookSet;
            // every other edit takes 50.
            edit->setMaxLength(row.Field == u"Belongs"_s || row.Field == u"Notes"_s ? 250 : 50);
            if (row.Kind == TKind::Class) {
                dots = dotsButton(Body());
                connect(dots, &QPushButton::clicked, this, &THoldingEditFrm::pickClass);
            }
            editor = edit;
            break;
        }
        }
        // Names follow the field, e.g. edtCode1 and btnPublisher1.
        editor->setObjectName(u"edt"_s + row.Field + u"1"_s);
        if (dots)
            dots->setObjectName(u"btn"_s + row.Field + u"1"_s);
        editor->setMinimumWidth(150);
        m_editors.insert(row.Field.toLower(), editor);
        // m_first is the first row's field, focused when the dialog shows.
        if (m_first.isEmpty())
            m_first = row.Field;
        auto* label = new QLabel(row.Label, Body());
        label->setBuddy(editor);
        auto* cell = new QHBoxLayout;
        cell->setSpacing(2);
        cell->addWidget(editor, 1);
        if (dots)
            cell->addWidget(dots);
        // the memo takes a whole line; the rest pair up two to a line
        if (row.Kind == TKind::Memo) {
            if (column != 0)
                ++line;
            grid->addWidget(label, line, 0, Qt::AlignTop);
            grid->addLayout(cell, line, 1, 1, 3);
            ++line;
            column = 0;
            continue;
        }
        // Labels go to grid columns 0 and 2, editors to 1 and 3.
        grid->addWidget(label, line, column * 2);
        grid->addLayout(cell, line, column * 2 + 1);
        if (++column == 2) {
            column = 0;
            ++line;
        }
    }
}

void THoldingEditFrm::showEvent(QShowEvent* event)
{
    TADlgFrm::showEvent(event);
    // Focus is queued so it is set after the dialog's own show handling. The timer is tied to the
    // editor and is dropped if the editor goes first.
    if (QWidget* first = Editor(m_first))
        QTimer::singleShot(0, first, [first] { first->setFocus(); });
}

void THoldingEditFrm::pickClass()
{
    // The chosen class replaces m_class, and only its name is shown in the read-only CataName
    // edit; values() later reports the whole class.
    ShowCatalog(
        [this](const RCatalog& record) {
            m_class = record;
            if (auto* edit = qobject_cast<TlwEdit*>(Editor(u"CataName"_s)))
                edit->setText(record.Name);
            return true;
        },
        this);
}

void THoldingEditFrm::pickPublisher(const TRow& row)
{
    // The combo is found by the row's field, and the picked publisher's name is put into its text.
    auto* combo = qobject_cast<TlwComboBox*>(Editor(row.Field));
    TPublisherList publishers;
    publishers.SetOnPick([combo](const RPublisher& picked) {
        combo->setEditText(picked.Name);
        return true;
    });
    PickFromList(&publishers, publishers.DataSet(), 1031, this);
}

void THoldingEditFrm::editList(const TRow& row)
{
    auto* combo = qobject_cast<TlwComboBox*>(Editor(row.Field));
    QStringList items;
    // Starts from the combo's current items.
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    if (!EditPickList(row.ListCaption, items, this))
        return;
    // The typed text is kept before clear, which empties it, and is put back afterwards. The new
    // items are also saved under row.List.
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(items);
    combo->setEditText(text);
    TPickListSet::SaveItems(row.List, items);
}

void THoldingEditFrm::setValues(const QVariantMap& values)
{
    // Resetting first means a missing CataId gives Id 0 and no class, rather than keeping the
    // previous class.
    m_class = RCatalog();
    m_class.Id = values.value(u"CataId"_s).toInt();
    m_class.Mark = values.value(u"CataMark"_s).toString();
    m_class.Name = values.value(u"CataName"_s).toString();
    for (const TRow& row : std::as_const(m_rows)) {
        QWidget* editor = Editor(row.Field);
        const QVariant value = values.value(row.Field);
        if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
            memo->setPlainText(value.toString());
        } else if (auto* combo = qobject_cast<TlwComboBox*>(editor)) {
            combo->setEditText(value.toString());
        } else if (auto* picker = qobject_cast<TlwDateTimePicker*>(editor)) {
            // A null date opens on today.
            picker->SetAsDate(value.isNull() ? QVariant(QDate::currentDate()) : value);
        } else if (auto* edit = qobject_cast<TlwEdit*>(editor)) {
            if (row.Kind == TKind::Counter || row.Kind == TKind::QtyLib)
                edit->SetAsInteger(value.toInt());
            else if (row.Kind == TKind::Price)
                edit->setText(value.isNull() ? QString() : QString::number(value.toDouble()));
            else
                edit->setText(value.toString());
        }
    }
}

QVariantMap THoldingEditFrm::values() const
{
    QVariantMap values;
    // Without a class, CataId is 0, not null.
    values.insert(u"CataId"_s, m_class.Id > 0 ? m_class.Id : 0);
    values.insert(u"CataMark"_s, m_class.Mark);
    values.insert(u"CataName"_s, m_class.Name);
    for (const TRow& row : m_rows) {
        // The class row is skipped because m_class supplies its values above.
        if (row.Kind == TKind::Class)
            continue;
        QWidget* editor = Editor(row.Field);
        QVariant value;
        if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
            value = memo->toPlainText();
        else if (auto* combo = qobject_cast<TlwComboBox*>(editor))
            value = combo->currentText();
        else if (auto* picker = qobject_cast<TlwDateTimePicker*>(editor))
            value = picker->AsDate();
        else if (auto* edit = qobject_cast<TlwEdit*>(editor)) {
            if (row.Kind == TKind::Counter || row.Kind == TKind::QtyLib)
                value = edit->AsInteger();
            else if (row.Kind == TKind::Price)
                value = edit->text().trimmed().isEmpty() ? QVariant() : QVariant(edit->text());
            else
                value = edit->text();
        }
        values.insert(row.Field, value);
    }
    return values;
}

bool THoldingEditFrm::saveShowingErrors(const std::function<bool()>& save)
{
    // Only these two exceptions are shown and turned into false; any other propagates to the
    // caller.
    try {
        return save();
    } catch (const EConvertError& e) {
        InfoBox(e.Message());
    } catch (const EDatabaseError& e) {
        InfoBox(e.Message());
    }
    return false;
}

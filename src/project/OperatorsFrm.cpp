/*
 * Shows the operators as an icon list and lets the user view, add and delete them through one
 * editor dialog. Every write goes through the TOperatorSet the window owns. The constructor fills
 * the list once from the set's open rows. After that, list and set are kept in step by hand: an
 * add appends an item only when the set reports a row inserted, and a delete drops the item only
 * when DeleteOperator returns without raising. Edit and add loop on the editor so that a database
 * refusal is shown and the editor is offered again. EAbort from a missing right ends the loop.
 */
#include "project/OperatorsFrm.h"

#include "app/MessageHelpers.h"
#include "data/DbError.h"
#include "project/Operator.h"
#include "project/OperatorEditorFrm.h"
#include "project/OperatorSet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A head and shoulders, drawn once, for every operator's icon.
QIcon operatorIcon()
{
    // A function-local static is built on the first call only, so every list item shares one drawn
    // pixmap.
    static const QIcon icon = [] {
        QPixmap picture(32, 32);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(40, 70, 120), 1.2));
        painter.setBrush(QColor(90, 140, 210));
        QPainterPath shoulders;
        // The shoulders run from the bottom left (4,31) up to the neck point (16,18) and back down
        // to (28,31), mirrored about x 16.
        shoulders.moveTo(4, 31);
        shoulders.cubicTo(4, 20, 10, 18, 16, 18);
        shoulders.cubicTo(22, 18, 28, 20, 28, 31);
        shoulders.closeSubpath();
        painter.drawPath(shoulders);
        painter.setBrush(QColor(250, 214, 170));
        // The head spans x 9.5 to 22.5, centred on x 16 like the top of the shoulders, and sits
        // above them (y 2.5 to 16.5).
        painter.drawEllipse(QRectF(9.5, 2.5, 13, 14));
        return QIcon(picture);
    }();
    return icon;
}

} // namespace

// The editor is created once with this window as parent and reused for every add and edit; each
// use begins with PrepareNew or PrepareExisting.
TOperatorsFrm::TOperatorsFrm(QWidget* parent)
    : TAInfoDlgFrm(parent), m_set(std::make_unique<TOperatorSet>()), m_editor(new TOperatorEditorFrm(this))
{
    setObjectName(u"OperatorsFrm"_s);
    setWindowTitle(u"操作员及权限"_s);

    m_list = new QListWidget(Body());
    m_list->setObjectName(u"ListView1"_s);
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(32, 32));
    // The 96 by 64 grid cell leaves room under each 32 pixel icon for a wrapped login name.
    m_list->setGridSize(QSize(96, 64));
    m_list->setResizeMode(QListView::Adjust);
    // Static movement keeps the user from dragging icons around the view.
    m_list->setMovement(QListView::Static);
    m_list->setWordWrap(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMinimumSize(360, 240);

    auto makeButton = [this](const QString& text, const QString& name) {
        auto* button = new QPushButton(text, Body());
        button->setObjectName(name);
        // Without autoDefault, a focused button does not become the dialog's default, so Enter
        // does not press it.
        button->setAutoDefault(false);
        button->setMinimumWidth(75);
        return button;
    };
    m_prop = makeButton(u"属性"_s, u"btnProp1"_s);
    m_add = makeButton(u"添加"_s, u"btnAdd1"_s);
    m_delete = makeButton(u"删除"_s, u"btnDelete1"_s);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(6);
    buttons->addWidget(m_prop);
    buttons->addWidget(m_add);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);

    auto* listColumn = new QVBoxLayout;
    listColumn->setSpacing(4);
    listColumn->addWidget(new QLabel(u"用户列表"_s, Body()));
    listColumn->addWidget(m_list, 1);

    auto* layout = new QHBoxLayout(Body());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(listColumn, 1);
    layout->addLayout(buttons);

    // This walks every open row from first to Eof and leaves the cursor past the end; EditSelected
    // locates its row again before reading.
    TLwDataSet* rows = m_set->DataSet();
    rows->First();
    while (!rows->Eof()) {
        addItem(rows->AsString(m_set->UserIdField().Name));
        rows->Next();
    }

    connect(m_list, &QListWidget::itemSelectionChanged, this, &TOperatorsFrm::updateButtons);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TOperatorsFrm::EditSelected);
    connect(m_prop, &QPushButton::clicked, this, &TOperatorsFrm::EditSelected);
    connect(m_add, &QPushButton::clicked, this, &TOperatorsFrm::AddNew);
    connect(m_delete, &QPushButton::clicked, this, &TOperatorsFrm::DeleteSelected);
    // Nothing is selected yet, so this first call disables "属性" and "删除".
    updateButtons();
}

TOperatorsFrm::~TOperatorsFrm() = default;

void TOperatorsFrm::Execute(QWidget* parent)
{
    // Per the set's header, RequireRight shows the refusal and raises EAbort, so without the
    // operators right the window is never built.
    CurrentOperator().RequireRight(TRight::Operators);
    TOperatorsFrm window(parent);
    window.exec();
}

QListWidgetItem* TOperatorsFrm::addItem(const QString& login)
{
    // The item is created with the list as parent, so the list owns it and places it last.
    return new QListWidgetItem(operatorIcon(), login, m_list);
}

void TOperatorsFrm::updateButtons()
{
    // Single selection means at most one item is ever selected.
    const bool selected = !m_list->selectedItems().isEmpty();
    m_prop->setEnabled(selected);
    m_delete->setEnabled(selected);
}

void TOperatorsFrm::EditSelected()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    // The item's text is the login, which is the only key back to the set's row.
    const QString login = selected.first()->text();
    TLwDataSet* rows = m_set->DataSet();
    // When the row is no longer among the open rows, the click does nothing.
    if (!rows->Locate(m_set->UserIdField().Name, login))
        return;
    m_editor->PrepareExisting(login, rows->AsString(m_set->NameField().Name),
                              rows->AsString(m_set->ContactField().Name), rows->AsString(m_set->NoteField().Name),
                              rows->AsString(m_set->RightsField().Name));
    // Until the table takes the values, or the operator gives up, the editor comes back with what he typed.
    while (m_editor->exec() == QDialog::Accepted) {
        try {
            // False means no row was updated because the operator was deleted elsewhere; the
            // message is shown and the item stays listed.
            if (!m_set->UpdateOperator(login, m_editor->NewPassword(), m_editor->RightsText(), m_editor->Note(),
                                       m_editor->Contact(), m_editor->OperatorName()))
                InfoBox(u"操作员 \"%1\" 已不存在, 可能已被其他工作站删除."_s.arg(login));
            // Both success and the not-found message leave the loop here; only the catch below
            // lets the editor open again.
            return;
        } catch (const EDatabaseError& error) {
            // The database message is shown and the loop reopens the editor.
            InfoBox(error.Message());
        } catch (const EAbort&) {
            return; // the right was taken away meanwhile; the refusal has been shown
        }
    }
}

void TOperatorsFrm::AddNew()
{
    m_editor->PrepareNew();
    while (m_editor->exec() == QDialog::Accepted) {
        try {
            const QString login = m_editor->LoginId();
            // An absent new password is passed as an empty string, which the set stores as empty.
            if (m_set->AddOperator(login, m_editor->NewPassword().value_or(QString()), m_editor->RightsText(),
                                   m_editor->Note(), m_editor->Contact(), m_editor->OperatorName())) {
                // The item is appended only when a row was inserted. Making it current selects it,
                // which enables the buttons through itemSelectionChanged.
                QListWidgetItem* item = addItem(login);
                m_list->setCurrentItem(item);
            }
            return;
        } catch (const EDatabaseError& error) {
            InfoBox(error.Message());
        } catch (const EAbort&) {
            return; // the right was taken away meanwhile; the refusal has been shown
        }
    }
}

void TOperatorsFrm::DeleteSelected()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    QListWidgetItem* item = selected.first();
    // If the user declines the confirmation, nothing is written and nothing is removed.
    if (!ConfirmDelete(item->text()))
        return;
    try {
        // The returned count is ignored: whenever no exception is raised, the item is removed,
        // even if no row was deleted.
        m_set->DeleteOperator(item->text());
        // takeItem detaches the item without deleting it; the unique_ptr frees it at the end of
        // the block. When DeleteOperator raises, this line is never reached.
        std::unique_ptr<QListWidgetItem> taken(m_list->takeItem(m_list->row(item)));
    } catch (const EDatabaseError& error) {
        InfoBox(error.Message());
    } catch (const EAbort&) {
        // the refusal has been shown; the operator stays listed
    }
}

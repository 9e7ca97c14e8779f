/*
 * Lists one report group's templates and acts on the chosen one through the TRep given with
 * SetReper. refill rebuilds the list from the group's stored templates, read through TRepSet,
 * followed by the group's built-in ones, and each item keeps its template Id under IdRole.
 * Commands that write to the database run inside guarded, which shows a database error and refills
 * the list. The editing commands stay disabled until SetCanDesign(true), and the window is placed
 * near the pointer when the program shows it.
 */
#include "reports/chooser/ReporterFrm.h"

#include "app/MessageHelpers.h"
#include "data/DbError.h"
#include "data/Notifier.h"
#include "reports/model/BuiltinTemplates.h"
#include "reports/printing/Rep.h"
#include "reports/printing/RepSet.h"

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The item data role that holds each template's Id.
constexpr int IdRole = Qt::UserRole;
}

TReporterFrm::TReporterFrm(QWidget* parent) : TaFrm(parent)
{
    setObjectName(u"ReporterFrm"_s);
    setWindowTitle(u"打印"_s);
    // a dialog border: no resizing, no minimising
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_tools = new QToolBar(this);
    m_tools->setObjectName(u"ToolBar1"_s);
    m_tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_new = m_tools->addAction(u"新建"_s, this, &TReporterFrm::tbNew1Click);
    m_new->setObjectName(u"tbNew1"_s);
    m_tools->addSeparator();
    m_delete = m_tools->addAction(u"删除"_s, this, &TReporterFrm::tbDelete1Click);
    m_delete->setObjectName(u"tbDelete1"_s);
    m_rename = m_tools->addAction(u"重命名"_s, this, &TReporterFrm::tbRename1Click);
    m_rename->setObjectName(u"tbRename1"_s);
    m_design = m_tools->addAction(u"设计"_s, this, &TReporterFrm::tbDesign1Click);
    m_design->setObjectName(u"tbDesign1"_s);

    auto* label = new QLabel(u"请选择一种打印样式"_s, this);
    label->setObjectName(u"Label1"_s);
    m_list = new QListWidget(this);
    m_list->setObjectName(u"ListBox1"_s);
    m_list->setMinimumSize(260, 200);
    m_preview = new QPushButton(u"预览"_s, this);
    m_preview->setObjectName(u"Button4"_s);
    m_preview->setAutoDefault(false);
    auto* close = new QPushButton(u"关闭"_s, this);
    close->setObjectName(u"Button5"_s);
    close->setAutoDefault(false);
    label->setBuddy(m_list);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_preview);
    buttons->addWidget(close);
    buttons->addStretch(1);
    auto* left = new QVBoxLayout;
    left->addWidget(label);
    left->addWidget(m_list, 1);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(10, 6, 10, 10);
    body->setSpacing(10);
    body->addLayout(left, 1);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tools);
    layout->addLayout(body, 1);
    // The window takes the layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_preview, &QPushButton::clicked, this, &TReporterFrm::Button4Click);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { Button4Click(); });
    // The editing commands start disabled; the caller enables them.
    SetCanDesign(false);
}

QString TReporterFrm::NoSelectionText()
{
    return u"请先从左框列表中选中您要操作的项目."_s;
}

QString TReporterFrm::BuiltinText()
{
    return u"内置的打印样式不能删除或重命名."_s;
}

void TReporterFrm::SetCanDesign(bool canDesign)
{
    m_canDesign = canDesign;
    m_new->setEnabled(canDesign);
    m_delete->setEnabled(canDesign);
    m_rename->setEnabled(canDesign);
    m_design->setEnabled(canDesign);
}

void TReporterFrm::SetGroupId(int groupId)
{
    m_groupId = groupId;
    // Changing the group reloads the list and selects its first row.
    refill();
}

void TReporterFrm::refill(int selectId)
{
    m_list->clear();
    TRepSet set;
    set.OpenGroup(m_groupId);
    TLwDataSet* rows = set.DataSet();
    for (int row = 0; row < rows->RecordCount(); ++row) {
        // Stored templates come first, in the order TRepSet returns them.
        auto* item = new QListWidgetItem(rows->CellText(row, rows->FieldIndex(u"Title"_s)), m_list);
        item->setData(IdRole, rows->CellValue(row, rows->FieldIndex(u"Id"_s)).toInt());
    }
    // a group with no template of its own still prints
    for (const RBuiltinTemplate& builtin : TBuiltinTemplates::ForGroup(m_groupId)) {
        auto* item = new QListWidgetItem(builtin.Title, m_list);
        item->setData(IdRole, builtin.Id);
    }
    // The first row unless an item carries `selectId`; when several do, the last of them wins.
    int select = 0;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->data(IdRole).toInt() == selectId)
            select = i;
    if (m_list->count() > 0)
        m_list->setCurrentRow(select);
}

int TReporterFrm::SelectedId() const
{
    const QListWidgetItem* item = m_list->currentItem();
    // An item can be current without being selected, so both are checked.
    return item && item->isSelected() ? item->data(IdRole).toInt() : 0;
}

QListWidgetItem* TReporterFrm::selected()
{
    QListWidgetItem* item = m_list->currentItem();
    if (!item || !item->isSelected()) {
        InfoBox(NoSelectionText());
        return nullptr;
    }
    return item;
}

void TReporterFrm::guarded(const std::function<void()>& command)
{
    try {
        command();
    } catch (const EAbort&) {
        // the failing statement has been shown
    } catch (const EDatabaseError& error) {
        Notifier().Error(error.Message());
        // The list is refilled with the same selection, since the failed command may have left it
        // out of step with the database.
        refill(SelectedId());
    }
}

QString TReporterFrm::askTitle(const QString& caption, const QString& prompt, const QString& text, bool* ok)
{
    QInputDialog box(this);
    box.setObjectName(u"InputBox1"_s);
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextValue(text);
    box.setOkButtonText(u"确定"_s);
    box.setCancelButtonText(u"取消"_s);
    *ok = box.exec() == QDialog::Accepted;
    // The text is returned whether or not the operator accepted; `ok` tells which.
    return box.textValue();
}

void TReporterFrm::Button4Click()
{
    QListWidgetItem* item = selected();
    if (!item || !m_rep)
        return;
    const int id = item->data(IdRole).toInt();
    // A preview failure is caught and shown, and the chooser closes as accepted either way.
    guarded([&] { m_rep->Preview(id); });
    accept();
}

void TReporterFrm::tbNew1Click()
{
    bool ok = false;
    const QString title = askTitle(u"添加报表"_s, u"请输入报表名称:\t\t"_s, QString(), &ok);
    if (!ok)
        return;
    guarded([&] {
        // Only a positive Id counts as created; the new template is then selected.
        if (const int id = TRep::NewTemplate(title, m_groupId); id > 0)
            refill(id);
    });
}

void TReporterFrm::tbDelete1Click()
{
    QListWidgetItem* item = selected();
    if (!item)
        return;
    const int id = item->data(IdRole).toInt();
    // Built-in templates come from TBuiltinTemplates, not from a stored row, so they are refused
    // here.
    if (TBuiltinTemplates::IsBuiltin(id)) {
        InfoBox(BuiltinText());
        return;
    }
    if (!Notifier().Confirm(u"确定要删除"_s + item->text() + u"吗?"_s))
        return;
    guarded([&] {
        TRep::DeleteTemplate(id);
        // With no Id given, the first row is selected after the delete.
        refill();
    });
}

void TReporterFrm::tbRename1Click()
{
    QListWidgetItem* item = selected();
    if (!item)
        return;
    const int id = item->data(IdRole).toInt();
    if (TBuiltinTemplates::IsBuiltin(id)) {
        InfoBox(BuiltinText());
        return;
    }
    bool ok = false;
    const QString title = askTitle(u"修改报表标题"_s, u"请输入新的报表名称:\t\t"_s, item->text(), &ok);
    if (!ok)
        return;
    guarded([&] {
        TRep::RenameTemplate(id, title);
        refill(id);
    });
}

void TReporterFrm::tbDesign1Click()
{
    QListWidgetItem* item = selected();
    if (!item || !m_rep)
        return;
    const int id = item->data(IdRole).toInt();
    // a built-in template designed is stored as a new template of this group
    m_rep->SetGroupId(m_groupId);
    guarded([&] { m_rep->Design(id); });
    // the designer may have stored the template as a new one (its row was gone, or it was built in)
    refill(m_rep->Tag());
}

QPoint TReporterFrm::PlaceChooser(QPoint cursor, QSize window, QSize screen)
{
    int top = 0;
    int referenceX = 0;
    // When the window would run off the bottom or the right edge, it is centred on the screen
    // instead.
    if (cursor.y() + window.height() > screen.height() || cursor.x() + window.width() > screen.width()) {
        top = screen.height() / 2 - window.height() / 2;
        referenceX = screen.width() / 2;
    } else {
        // Otherwise its top is a quarter of its height above the pointer; e.g. pointer (300, 400)
        // and a 280 x 240 window give top 340 and left 300 - 140 = 160.
        top = cursor.y() - window.height() / 4;
        referenceX = cursor.x();
    }
    int left = referenceX - window.width() / 2;
    // A negative position becomes 10; the next checks pull the window back inside the bottom and
    // right edges.
    if (top < 0)
        top = 10;
    if (top > screen.height() - window.height())
        top = screen.height() - window.height();
    if (left < 0)
        left = 10;
    if (left > screen.width() - window.width())
        left = screen.width() - window.width();
    return {left, top};
}

void TReporterFrm::showEvent(QShowEvent* event)
{
    TaFrm::showEvent(event);
    // Shows that come from the window system do not move the window; only the program's own show
    // does.
    if (event->spontaneous())
        return;
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect geometry = screen->geometry();
    // The pointer and the result are in the screen's own coordinates, so placement also works on a
    // screen whose corner is not at the desktop origin.
    const QPoint at = PlaceChooser(QCursor::pos() - geometry.topLeft(), frameGeometry().size(), geometry.size());
    move(geometry.topLeft() + at);
}

/*
 * A modal editor over a caller's TLink. The constructor copies the link into the controls and
 * chooses web or file mode through SetWebLink, and the radio buttons keep that mode in step.
 * CloseQuery checks the entries with Problems, stores a copy of the link through Insert or Update,
 * and copies it back into the caller's link only once it is stored. Edit runs the dialog and
 * reports whether it was accepted.
 */
#include "maintenance/tools/ToolEditorFrm.h"

#include "app/DialogOwner.h"
#include "app/MessageHelpers.h"
#include "app/controls/LwEdit.h"
#include "data/DbError.h"
#include "maintenance/tools/Link.h"
#include "maintenance/tools/LinkLauncher.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

TToolEditorFrm::TToolEditorFrm(TLink& link, QWidget* parent) : TADlgFrm(parent), m_link(link)
{
    setObjectName(u"ToolEditorFrm"_s);
    setWindowTitle(u"工具属性"_s);

    m_title = new TlwEdit(Body());
    m_title->setObjectName(u"edtTitle1"_s);
    m_web = new QRadioButton(u"网页链接"_s, Body());
    m_web->setObjectName(u"rbWeb1"_s);
    m_file = new QRadioButton(u"文档或应用程序"_s, Body());
    m_file->setObjectName(u"rbFile1"_s);
    // The group makes the two radio buttons exclusive. It is not a widget, so the dialog owns it.
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(m_web);
    kinds->addButton(m_file);
    m_url = new TlwEdit(Body());
    m_url->setObjectName(u"edtUrl1"_s);
    m_fileName = new TlwEdit(Body());
    m_fileName->setObjectName(u"edtFile1"_s);
    m_browse = new QPushButton(u"浏览(&D)..."_s, Body());
    m_browse->setObjectName(u"btnBrowse1"_s);
    // Without this, the button would become the default while it has focus, and Enter would open
    // the file chooser instead of confirming the dialog.
    m_browse->setAutoDefault(false);
    m_note = new TlwEdit(Body());
    m_note->setObjectName(u"edtNote1"_s);
    for (TlwEdit* edit : {m_title, m_url, m_fileName, m_note})
        edit->setMinimumWidth(320);

    auto* grid = new QGridLayout(Body());
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(8);
    int row = 0;
    auto* titleLabel = new QLabel(u"标题:"_s, Body());
    titleLabel->setBuddy(m_title);
    grid->addWidget(titleLabel, row, 0);
    grid->addWidget(m_title, row, 1);
    grid->addWidget(new QLabel(u"(必填)"_s, Body()), row++, 2);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(m_web);
    kindRow->addSpacing(24);
    kindRow->addWidget(m_file);
    kindRow->addStretch(1);
    grid->addWidget(new QLabel(u"类型:"_s, Body()), row, 0);
    grid->addLayout(kindRow, row++, 1, 1, 2);
    auto* urlLabel = new QLabel(u"地址:"_s, Body());
    urlLabel->setBuddy(m_url);
    grid->addWidget(urlLabel, row, 0);
    grid->addWidget(m_url, row, 1);
    grid->addWidget(new QLabel(u"(网址)"_s, Body()), row++, 2);
    auto* fileLabel = new QLabel(u"文件:"_s, Body());
    fileLabel->setBuddy(m_fileName);
    grid->addWidget(fileLabel, row, 0);
    grid->addWidget(m_fileName, row, 1);
    grid->addWidget(m_browse, row++, 2);
    auto* noteLabel = new QLabel(u"描述:"_s, Body());
    noteLabel->setBuddy(m_note);
    grid->addWidget(noteLabel, row, 0);
    grid->addWidget(m_note, row++, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    // Only m_web is connected. Checking m_file unchecks m_web within the exclusive group, so this
    // one connection sees both changes.
    connect(m_web, &QRadioButton::toggled, this, [this](bool on) { SetWebLink(on); });
    connect(m_browse, &QPushButton::clicked, this, &TToolEditorFrm::browse);

    m_title->setText(link.Title);
    m_note->setText(link.Note);
    if (link.Id == -1) {
        m_url->setText(u"http://"_s);
        SetWebLink(true);
    } else if (link.IsWebLink()) {
        m_url->setText(link.lpParameters);
        SetWebLink(true);
    } else {
        // A file link's parameters are shown in the address field. Although that field is
        // disabled, CloseQuery stores its text into lpParameters, so the parameters survive an
        // edit.
        m_url->setText(link.lpParameters);
        m_fileName->setText(link.lpFile);
        SetWebLink(false);
    }
}

void TToolEditorFrm::SetWebLink(bool web)
{
    {
        // The blocker keeps setChecked from calling SetWebLink again through the toggled
        // connection.
        const QSignalBlocker blocker(m_web);
        m_web->setChecked(web);
        m_file->setChecked(!web);
    }
    m_url->setEnabled(web);
    m_fileName->setEnabled(!web);
    m_browse->setEnabled(!web);
    // In web mode the file field shows the fixed marker. On leaving web mode it is cleared only
    // while it still holds that marker, so a real path is never wiped.
    if (web)
        m_fileName->setText(TLink::WebProgram);
    else if (m_fileName->text() == TLink::WebProgram)
        m_fileName->clear();
}

QStringList TToolEditorFrm::Problems() const
{
    QStringList lines;
    if (m_title->text().trimmed().isEmpty())
        lines << u"\"标题\" 不能为空"_s;
    if (m_web->isChecked()) {
        const QString address = m_url->text().trimmed();
        if (!address.startsWith(u"http://"_s, Qt::CaseInsensitive) &&
            !address.startsWith(u"https://"_s, Qt::CaseInsensitive))
            lines << u"\"网址\" 不能为空且应以 \"http://\" 或 \"https://\" 开头"_s;
        else if (!LinkLauncher::IsWebAddress(address))
            lines << u"\"网址\" 应在 \"http://\" 或 \"https://\" 之后写明网站地址"_s;
    } else {
        const QString file = m_fileName->text().trimmed();
        if (file.isEmpty())
            lines << u"\"文件地址\" 不能为空"_s;
        else if (LinkLauncher::ResolveFile(file).isEmpty())
            lines << u"文件 %1 不存在"_s.arg(file);
    }
    return lines;
}

bool TToolEditorFrm::CloseQuery()
{
    const QStringList lines = Problems();
    if (!lines.isEmpty()) {
        // Every problem is listed together, one per line, so the operator can fix all of them in a
        // single pass.
        QString text = u"请按以下提示完成各项内容:\t\r"_s;
        for (const QString& line : lines)
            text += u'\r' + line;
        InfoBox(text + u'.');
        return false;
    }
    // The work is done on a copy, so a failed store leaves the caller's link as it was. m_link is
    // assigned only after success.
    TLink edited = m_link;
    edited.Title = m_title->text().trimmed();
    // A web link's lpFile is always the marker, whatever the disabled file field shows.
    edited.lpFile = m_web->isChecked() ? TLink::WebProgram : m_fileName->text().trimmed();
    edited.lpParameters = m_url->text().trimmed();
    edited.Note = m_note->text();
    try {
        const bool stored = edited.Id == -1 ? edited.Insert() : edited.Update();
        // A false result from Update means the row has gone; the dialog stays open and the typed
        // entries are kept.
        if (!stored) {
            InfoBox(u"链接 \"%1\" 已不存在, 可能已被其他工作站删除."_s.arg(edited.Title));
            return false;
        }
    } catch (const EDatabaseError& error) {
        InfoBox(error.Message());
        return false;
    }
    m_link = edited;
    return true;
}

void TToolEditorFrm::browse()
{
    QWidget* owner = DialogOwner::Current(this);
    const QString file =
        QFileDialog::getOpenFileName(owner, u"选择文档或应用程序"_s, QFileInfo(m_fileName->text()).absolutePath());
    if (!file.isEmpty())
        m_fileName->setText(file);
}

bool TToolEditorFrm::Edit(TLink& link, QWidget* parent)
{
    TToolEditorFrm dialog(link, parent);
    return dialog.exec() == QDialog::Accepted;
}

#include "maintenance/about/AboutFrm.h"

#include "app/MessageHelpers.h"
#include "app/Product.h"
#include "app/shell/Commands.h"
#include "data/Database.h"
#include "maintenance/about/DataAddress.h"
#include "project/CompanyInfoFrm.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TaboutFrm::TaboutFrm(QWidget* parent) : TaFrm(parent)
{
    setObjectName(u"aboutFrm"_s);
    setWindowTitle(u"关于..."_s);
    // A fixed-size dialog with only a title and a close button, which matches the SetFixedSize
    // constraint set at the end.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    SetPosition(TPosition::CenterMain);

    auto* logo = new QLabel(this);
    logo->setObjectName(u"imgLogo1"_s);
    logo->setPixmap(PaintedIcon(u"岳"_s, QColor(0x2e, 0x75, 0xb6)).pixmap(64, 64));
    logo->setAlignment(Qt::AlignTop);

    const QString folder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    m_product = new QLabel(Product::Name, this);
    m_product->setObjectName(u"lblProduct1"_s);
    m_version = new QLabel(u"%1 %2"_s.arg(Product::Edition, Product::Build), this);
    m_version->setObjectName(u"lblVersion1"_s);
    // The href text is never read: the link handler always opens the application folder. Escaping
    // keeps characters in the path from being taken as HTML.
    m_path = new QLabel(u"<a href=\"folder\">%1</a>"_s.arg(folder.toHtmlEscaped()), this);
    m_path->setObjectName(u"lblPath1"_s);
    m_path->setToolTip(u"单击打开程序所在的文件夹"_s);
    m_path->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Passes the path Qt reports rather than the displayed native form, since QUrl::fromLocalFile
    // takes either.
    connect(m_path, &QLabel::linkActivated, this, [] { OpenFolder(QCoreApplication::applicationDirPath()); });
    // DataAddress keeps only the readable parts of the connection string, so the password never
    // reaches this label.
    m_data = new QLabel(DataAddress(Database().ConnectionString()), this);
    m_data->setObjectName(u"lblData1"_s);
    m_data->setTextInteractionFlags(Qt::TextSelectableByMouse);
    for (QLabel* label : {m_path, m_data}) {
        label->setWordWrap(true);
        label->setMaximumWidth(440);
    }

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(8);
    int row = 0;
    for (auto [caption, value] : {std::pair{u"产品名称:"_s, m_product}, std::pair{u"产品版本:"_s, m_version},
                                  std::pair{u"安装路径:"_s, m_path}, std::pair{u"数据地址:"_s, m_data}}) {
        auto* label = new QLabel(caption, this);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(label, row, 0);
        grid->addWidget(value, row++, 1);
    }
    auto* notice = new QLabel(u"版权所有 © %1 澄岳软件. 保留所有权利."_s.arg(Product::Years), this);
    notice->setObjectName(u"lblCopyright1"_s);
    notice->setStyleSheet(u"color: #607080;"_s);
    grid->addWidget(notice, row++, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    m_user = new QPushButton(u"用户信息"_s, this);
    m_user->setObjectName(u"btnUser1"_s);
    // With auto-default off, a focused button does not become the default, so Enter does not press
    // it by accident.
    m_user->setAutoDefault(false);
    m_ok = new QPushButton(u"确定"_s, this);
    m_ok->setObjectName(u"btnOk1"_s);
    m_ok->setAutoDefault(false);
    for (QPushButton* button : {m_user, m_ok})
        button->setMinimumWidth(75);
    connect(m_user, &QPushButton::clicked, this, [this] { TCompanyInfoFrm::Edit(true, this); });
    connect(m_ok, &QPushButton::clicked, this, &TaboutFrm::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(logo);
    top->addSpacing(12);
    top->addLayout(grid, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_user);
    buttons->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The window takes its size from its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TaboutFrm::OpenFolder(const QString& folder)
{
    // openUrl returns false when the desktop has no handler, and that case gets a message instead
    // of silence.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        InfoBox(u"没有找到可以打开文件夹 %1 的程序."_s.arg(QDir::toNativeSeparators(folder)));
}

void TaboutFrm::Execute(QWidget* parent)
{
    // Created on the stack: exec blocks until the window closes, and the window is destroyed on
    // return.
    TaboutFrm window(parent);
    window.exec();
}

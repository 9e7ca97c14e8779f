/*
 * Drives start-up through one splash window and keeps the main window and the shared pictures
 * alive for as long as this object lives. Each hint is mirrored into m_history, so the texts
 * outlive the splash.
 */
#include "app/shell/StartUp.h"

#include "app/shell/MainFrm.h"
#include "app/shell/PubFrm.h"
#include "app/shell/SplashFrm.h"
#include "data/config/DBConfigFrm.h"
#include "project/Company.h"
#include "project/KeyValue2.h"

#include <QApplication>

using namespace Qt::StringLiterals;

TStartUp::TStartUp() = default;

TStartUp::TStartUp(TOptions options) : m_options(std::move(options)) {}

TStartUp::~TStartUp()
{
    // Members are destroyed after this body, so the global pointer is cleared before m_pubFrm
    // frees the object it points to.
    SetPubFrm(nullptr);
}

TmainFrm* TStartUp::Start(const QStringList& arguments)
{
    auto splash = std::make_unique<TSplashFrm>(m_options.PictureFolder);
    splash->show();
    QCoreApplication::processEvents();
    auto hint = [&](const QString& text) {
        splash->ShowHint(text);
        // The history is copied after every hint, because the splash is gone on an early return
        // and before login.
        m_history = splash->History();
    };

    hint(u"正在连接数据库,请稍候..."_s);
    if (!ConnectDatabase(m_options.ConfigPath))
        return nullptr;

    hint(u"正在创建公共对象,请稍候..."_s);
    Company().Load();
    KeyValues().LoadFineRates();
    // Empty text adds a progress dot to the previous hint.
    hint(QString());
    hint(u"正在创建主程序,请稍候..."_s);

    m_pubFrm = std::make_unique<TPubFrm>();
    SetPubFrm(m_pubFrm.get());
    m_mainFrm = std::make_unique<TmainFrm>(arguments);
    m_mainFrm->setWindowState(Qt::WindowMaximized);
    splash.reset();

    if (!m_mainFrm->Login(true)) {
        m_mainFrm->close();
        return nullptr;
    }
    return m_mainFrm.get();
}

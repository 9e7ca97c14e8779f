#include "app/QtTexts.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace QtTexts {

bool Install()
{
    static QTranslator* installed = nullptr;
    if (installed || !qApp)
        return installed != nullptr;
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // the names of months and days the calendar and date pickers show
    QLocale::setDefault(chinese);
    auto* translator = new QTranslator(qApp);
    // "qt_zh_CN" gathers the catalogues of Qt's modules (base, multimedia...)
    if (!translator->load(chinese, u"qt"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QApplication::installTranslator(translator);
    installed = translator;
    return true;
}

} // namespace QtTexts

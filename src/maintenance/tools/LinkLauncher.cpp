/*
 * Starts what a stored link names. Start asks the link whether it is a web link: a web link's
 * address is checked with IsWebAddress and handed to the desktop's browser, and any other link's
 * lpFile is turned into a path by ResolveFile. That path is either started as a detached program,
 * with arguments from SplitParameters, or opened as a document by the desktop. Every failure is
 * shown with InfoBox before false is returned, so callers need not report it again.
 */
#include "maintenance/tools/LinkLauncher.h"

#include "app/MessageHelpers.h"
#include "maintenance/tools/Link.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace LinkLauncher {

bool IsWebAddress(const QString& address)
{
    const QString text = address.trimmed();
    if (!text.startsWith(u"http://"_s, Qt::CaseInsensitive) && !text.startsWith(u"https://"_s, Qt::CaseInsensitive))
        return false;
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty();
}

QStringList SplitParameters(const QString& parameters)
{
    QStringList words;
    QString word;
    bool inWord = false;
    // inWord is kept apart from the word's contents so that an empty quoted argument still counts:
    // "a '' b" gives the three words a, empty and b, where a plain emptiness check would drop the
    // middle one.
    enum class TQuote { None, Single, Double } quote = TQuote::None;
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        const QChar c = parameters.at(i);
        switch (quote) {
        case TQuote::Single:
            if (c == u'\'')
                quote = TQuote::None;
            else
                word += c;
            break;
        case TQuote::Double:
            if (c == u'"') {
                quote = TQuote::None;
            } else if (c == u'\\' && i + 1 < parameters.size() &&
                       QStringView(u"\\\"$`").contains(parameters.at(i + 1))) {
                word += parameters.at(++i);
            } else {
                word += c;
            }
            break;
        case TQuote::None:
            if (c.isSpace()) {
                if (inWord)
                    words.append(word);
                word.clear();
                inWord = false;
                break;
            }
            inWord = true;
            if (c == u'\'')
                quote = TQuote::Single;
            else if (c == u'"')
                quote = TQuote::Double;
            else if (c == u'\\' && i + 1 < parameters.size())
                word += parameters.at(++i);
            else
                word += c;
            break;
        }
    }
    // The last word has no following blank to close it, so it is added here. For -o "my file" 'x
    // y' the result is -o, my file and x y.
    if (inWord)
        words.append(word);
    return words;
}

QString ResolveFile(const QString& file)
{
    const QString name = file.trimmed();
    if (name.isEmpty())
        return QString();
    // fromNativeSeparators lets a path written with backslashes be tested too. A relative path is
    // taken from the current directory, and an existing path always wins over a search.
    const QFileInfo info(QDir::fromNativeSeparators(name));
    if (info.exists())
        return info.absoluteFilePath();
    // Only a bare name is looked up on the search path. A missing path that contains a separator
    // gives an empty result rather than being searched for.
    if (!name.contains(u'/') && !name.contains(u'\\'))
        return QStandardPaths::findExecutable(name);
    return QString();
}

bool Start(const TLink& link)
{
    if (link.IsWebLink()) {
        const QString address = link.lpParameters.trimmed();
        if (!IsWebAddress(address)) {
            InfoBox(u"\"%1\" 的网址 \"%2\" 无效, 无法打开."_s.arg(link.Title, address));
            return false;
        }
        if (!QDesktopServices::openUrl(QUrl(address))) {
            InfoBox(u"无法打开网页 %1: 没有找到可用的浏览器."_s.arg(address));
            return false;
        }
        return true;
    }

    const QString path = ResolveFile(link.lpFile);
    if (path.isEmpty()) {
        InfoBox(u"文件 %1 不存在."_s.arg(link.lpFile));
        return false;
    }
    const QFileInfo info(path);
    // Only an executable regular file is started directly, and it runs detached, so this call does
    // not wait for it. Directories and all other files go to the desktop's opener.
    if (info.isFile() && info.isExecutable()) {
        if (!QProcess::startDetached(path, SplitParameters(link.lpParameters))) {
            InfoBox(u"无法启动程序 %1."_s.arg(path));
            return false;
        }
        return true;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        InfoBox(u"没有找到打开文件 %1 的程序."_s.arg(path));
        return false;
    }
    return true;
}

} // namespace LinkLauncher

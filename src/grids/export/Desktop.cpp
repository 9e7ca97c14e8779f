/*
 * Wraps the desktop calls the export needs: a save-file dialog and opening a file with its
 * associated program. Each can be replaced by a hook installed through SetSaveHook or SetOpenHook.
 * Helpers convert "description|patterns" filters to Qt's form and settle file extensions.
 */
#include "grids/export/Desktop.h"

#include "app/DialogOwner.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

TDesktop::TSaveHook& saveHook()
{
    // Function-local statics are created on first use and shared by every call. While a hook is
    // empty, the real dialog or desktop service is used.
    static TDesktop::TSaveHook hook;
    return hook;
}

TDesktop::TOpenHook& openHook()
{
    static TDesktop::TOpenHook hook;
    return hook;
}

} // namespace

void TDesktop::SetSaveHook(TSaveHook hook)
{
    saveHook() = std::move(hook);
}

void TDesktop::SetOpenHook(TOpenHook hook)
{
    openHook() = std::move(hook);
}

QString TDesktop::QtFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Parts are taken in pairs, and a trailing unpaired part is ignored. Example:
    // "网页文件(*.htm;*.html)|*.htm;*.html" gives "网页文件 (*.htm *.html)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i).trimmed();
        const QString patterns = QString(parts.at(i + 1)).replace(u';', u' ');
        // the description usually repeats the patterns in brackets; show them once
        const qsizetype open = description.lastIndexOf(u'(');
        if (open >= 0 && description.endsWith(u')'))
            description = description.left(open).trimmed();
        filters.append(u"%1 (%2)"_s.arg(description, patterns));
    }
    return filters.join(u";;"_s);
}

QString TDesktop::WithExtension(const QString& path, const QString& ext, bool replace)
{
    if (path.isEmpty() || ext.isEmpty())
        return path;
    const QFileInfo info(path);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // a leading dot (".list") names a file, not an extension
    if (dot <= 0)
        return path + u'.' + ext;
    if (!replace)
        return path;
    // Cuts only at the last dot of the file name: C:/a.b/report.txt with csv gives
    // C:/a.b/report.csv, and a dot in a folder name is never touched.
    return path.left(path.size() - (name.size() - dot)) + u'.' + ext;
}

QString TDesktop::SaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                               const QString& defaultExt, const QString& initial)
{
    QString path;
    if (saveHook()) {
        // The hook gets no parent and no initial name, but its answer still goes through
        // WithExtension.
        path = saveHook()(caption, filter, defaultExt);
    } else {
        QWidget* owner = DialogOwner::Current(parent);
        QFileDialog dialog(owner, caption, initial);
        DialogOwner::KeepAbove(&dialog, owner);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(QtFilter(filter));
        dialog.setDefaultSuffix(defaultExt);
        // Cancelling, or having no selected file, yields an empty path.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        path = dialog.selectedFiles().constFirst();
    }
    return WithExtension(path, defaultExt, false);
}

bool TDesktop::OpenFile(const QString& path)
{
    if (openHook())
        return openHook()(path);
    // A relative path is made absolute before it becomes a file URL.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

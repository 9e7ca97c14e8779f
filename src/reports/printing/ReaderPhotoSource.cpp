/*
 * Loads a reader's photo by Id from readersphoto. An Id that is not a positive integer, a missing
 * row, undecodable bytes or a database error each give a null QImage.
 */
#include "reports/printing/ReaderPhotoSource.h"

#include "data/Database.h"
#include "data/DbError.h"

using namespace Qt::StringLiterals;

QImage TReaderPhotoSource::Photo(const QVariant& readerId)
{
    bool ok = false;
    const int id = readerId.toInt(&ok);
    if (!ok || id <= 0)
        return QImage();
    try {
        QSqlQuery query = Database().Select(u"select Photo from readersphoto where ReaderId=:ReaderId"_s,
                                            {MakeParam(u"ReaderId"_s, id)});
        if (!query.next())
            return QImage();
        return QImage::fromData(query.value(0).toByteArray());
    } catch (const EDatabaseError&) {
        return QImage();
    }
}

/*
 * Stores and loads reader photos in the readersphoto table as one row per ReaderId with an
 * extension and the raw bytes. RReaderPhoto can be built from bytes, from a file or from an
 * in-memory bitmap, and built from bytes it keeps them only when they decode. SavePhoto maps the
 * format to an extension, encodes the image when there are no bytes, applies the size limit, and
 * then updates or inserts the row. An empty photo deletes the row instead. LoadPhoto decodes with
 * the format its extension names and reports unknown or broken data in a message box while still
 * returning true.
 */
#include "holdings/photos/ReadersPhotoSet.h"

#include "app/MessageHelpers.h"
#include "data/DBParameter.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/RowWriter.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

using namespace Qt::StringLiterals;

namespace {

const QString kUnknownFormat = u"未知的图片格式!"_s;

// The extension a photo is stored under; empty for a format we do not store.
QString extensionOf(const QByteArray& format)
{
    // The format is lowercased first, so "JPEG" and "jpg" both map to ".jpg".
    const QByteArray f = format.toLower();
    if (f == "bmp")
        return u".bmp"_s;
    if (f == "ico")
        return u".ico"_s;
    if (f == "jpeg" || f == "jpg")
        return u".jpg"_s;
    return QString();
}

// The image reader's format for a stored extension; empty for one we cannot read. Metafiles
// (.emf, .wmf) have no reader on our platform.
QByteArray readerFormatOf(const QString& ext)
{
    // Reading also accepts ".jpeg", although saving only ever writes ".jpg".
    const QString e = ext.trimmed().toLower();
    if (e == u".jpg"_s || e == u".jpeg"_s)
        return "jpeg";
    if (e == u".bmp"_s)
        return "bmp";
    if (e == u".ico"_s)
        return "ico";
    return QByteArray();
}

QImage decode(const QByteArray& data, const QByteArray& format, QByteArray* detected)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // With an empty format the reader detects the format from the content.
    if (!format.isEmpty()) // the stored extension says what it is; do not guess past it
        reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    // Read before decoding, format() gives the format that was passed, or the one the reader
    // detects when none was passed.
    if (detected)
        *detected = reader.format();
    return reader.read();
}

} // namespace

RReaderPhoto RReaderPhoto::FromData(const QByteArray& data, const QByteArray& format)
{
    RReaderPhoto photo;
    QByteArray detected;
    photo.Image = decode(data, format, &detected);
    // Any decode failure gives an empty photo, and its bytes are dropped.
    if (photo.Image.isNull())
        return RReaderPhoto();
    // A photo loaded with no format named takes the detected one, for example "jpeg", which
    // SavePhoto later stores as ".jpg".
    photo.Format = format.isEmpty() ? detected : format;
    photo.Data = data;
    return photo;
}

RReaderPhoto RReaderPhoto::FromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return RReaderPhoto();
    return FromData(file.readAll());
}

RReaderPhoto RReaderPhoto::FromBitmap(const QImage& image)
{
    RReaderPhoto photo;
    photo.Image = image;
    // A bitmap carries no bytes, so SavePhoto encodes it as BMP; a null image leaves the format
    // empty.
    if (!image.isNull())
        photo.Format = "bmp";
    return photo;
}

bool TReadersPhotoSet::SavePhoto(int readerId, const RReaderPhoto& photo)
{
    // Saving an empty photo deletes the reader's row instead.
    if (photo.IsEmpty())
        return DeletePhoto(readerId);
    const QString ext = extensionOf(photo.Format);
    // An unsupported format throws before anything is written.
    if (ext.isEmpty())
        throw EDatabaseError(kUnknownFormat);

    QByteArray bytes = photo.Data;
    // Original bytes are stored as they are; the image is encoded only when there are none.
    if (bytes.isEmpty()) {
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        // The extension gives the writer format: ".jpg" becomes "jpeg", while ".bmp" and ".ico"
        // lose their dot.
        QImageWriter writer(&out, ext == u".jpg"_s ? QByteArray("jpeg") : ext.mid(1).toLatin1());
        if (!writer.write(photo.Image))
            throw EDatabaseError(u"照片保存失败: 图片不能写成 %1 格式!"_s.arg(ext));
    }
    // The limit applies to the bytes actually stored; for example, 3,145,728 bytes is reported as
    // 3.0 MB.
    if (bytes.size() > MaxPhotoBytes)
        throw EDatabaseError(u"照片太大 (%1 MB), 最多只能保存 %2 MB 的照片!"_s
                                 .arg(QString::number(double(bytes.size()) / (1024 * 1024), 'f', 1))
                                 .arg(MaxPhotoBytes / (1024 * 1024)));

    QBuffer stream(&bytes);
    return TRowWriter::UpdateOrInsert(
        u"update readersphoto set Ext=:Ext, Photo=:Photo where ReaderId=:ReaderId"_s,
        u"insert into readersphoto(Ext, Photo, ReaderId)values(:Ext, :Photo, :ReaderId)"_s,
        {MakeParam(u"Ext"_s, ext), MakeParam(u"ReaderId"_s, readerId)}, {TxDBParameter{u"Photo"_s, &stream}});
}

bool TReadersPhotoSet::LoadPhoto(int readerId, RReaderPhoto& photo)
{
    // The photo is reset first, so it stays empty when there is no row or the extension is
    // unknown.
    photo = RReaderPhoto();
    QSqlQuery query = Database().Select(u"select Ext, Photo from readersphoto where ReaderId=:ReaderId"_s,
                                        {MakeParam(u"ReaderId"_s, readerId)});
    if (!query.next())
        return false;
    const QByteArray format = readerFormatOf(query.value(0).toString());
    // An unknown extension still returns true, because the row exists, but the photo is left
    // empty.
    if (format.isEmpty()) {
        InfoBox(kUnknownFormat);
        return true;
    }
    photo = RReaderPhoto::FromData(query.value(1).toByteArray(), format);
    if (photo.IsEmpty())
        InfoBox(u"照片数据已损坏, 不能显示!"_s);
    return true;
}

bool TReadersPhotoSet::DeletePhoto(int readerId)
{
    TDatabase& db = Database();
    const TDBParameters params{MakeParam(u"ReaderId"_s, readerId)};
    // Success is judged by querying again afterwards: true when no row remains, which includes the
    // case where there was none.
    db.ExecSQL(u"delete from readersphoto where ReaderId=:ReaderId"_s, params);
    QSqlQuery left = db.Select(u"select ReaderId from readersphoto where ReaderId=:ReaderId"_s, params);
    return !left.next();
}

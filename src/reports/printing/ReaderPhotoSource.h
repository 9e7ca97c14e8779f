#pragma once

#include <QImage>
#include <QVariant>

// Reader photos for reader cards, by reader Id. A report asks for them page after page, so a missing
// or unreadable photo is simply left blank instead of being reported each time.
class TReaderPhotoSource
{
public:
    static inline const QString Name = QStringLiteral("ReaderPhoto");
    static QImage Photo(const QVariant& readerId);
};

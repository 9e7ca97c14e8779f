#pragma once

#include "data/sets/RecordSet.h"

// The templates of one report group, as the chooser lists them: Id and Title, by title.
class TRepSet : public TRecordSet
{
    Q_OBJECT
    Q_PROPERTY(int IdField READ IdField)
    Q_PROPERTY(QString TitleField READ TitleField)

public:
    explicit TRepSet(QObject* owner = nullptr);

    // Opens the group's templates and returns their count.
    int OpenGroup(int groupId);

    // The current row's values.
    int IdField() const;
    QString TitleField() const;
};

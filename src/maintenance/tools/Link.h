#pragma once

#include "data/sets/RecordSet.h"

#include <QString>

// One entry of the tools menu: a web page, or a document or program to start. A web link keeps the
// fixed program name "IEXPLORE.EXE" in lpFile and its address in lpParameters; stored links from
// other workstations rely on that, so the marker stays whatever browser this desktop uses.
class TLink
{
public:
    static inline const QString WebProgram = QStringLiteral("IEXPLORE.EXE");

    int Id = -1;     // -1 for a link not yet stored
    int GroupId = 0; // no window sets it
    QString Title;
    QString lpFile;       // the program or document to open
    QString lpParameters; // the program's parameters, or a web link's address
    QString Note;         // the menu entry's hint

    bool IsWebLink() const;

    // Each is true exactly when one row was read or written; database errors raise EDatabaseError.
    bool Load(int id);
    // Stores a new link; Id stays -1 (the database numbers it, the lists read it again).
    bool Insert();
    bool Update();
    bool Delete();
};

// Every link in Id order, the list of the settings window and of the tools menu.
class TLinkSet : public TRecordSet
{
    Q_OBJECT

public:
    explicit TLinkSet(QObject* owner = nullptr);

    void OpenAll();
};

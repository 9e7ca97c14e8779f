#pragma once

#include "circulation/writeoffs/WriteoffEditFrm.h"

// The journal write-off window.
class TJouroffEditFrm : public TWriteoffEditFrm
{
    Q_OBJECT

public:
    explicit TJouroffEditFrm(QWidget* parent = nullptr);

    // The main window's command: a new window each time, shown beside the others.
    static TJouroffEditFrm* Execute(QWidget* parent = nullptr);

    TJouroffQuery* JourQuery() const { return static_cast<TJouroffQuery*>(Query()); }
    const RJouroff& JourRecord1() const { return std::get<RJouroff>(record1()); }
    const RJouroff& JourRecord2() const { return std::get<RJouroff>(record2()); }
};

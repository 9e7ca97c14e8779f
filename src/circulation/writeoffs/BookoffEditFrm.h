#pragma once

#include "circulation/writeoffs/WriteoffEditFrm.h"

// The book write-off window.
class TBookoffEditFrm : public TWriteoffEditFrm
{
    Q_OBJECT

public:
    explicit TBookoffEditFrm(QWidget* parent = nullptr);

    // The main window's command: a new window each time, shown beside the others.
    static TBookoffEditFrm* Execute(QWidget* parent = nullptr);

    TBookOffQuery* BookQuery() const { return static_cast<TBookOffQuery*>(Query()); }
    const RBookOff& BookRecord1() const { return std::get<RBookOff>(record1()); }
    const RBookOff& BookRecord2() const { return std::get<RBookOff>(record2()); }
};

#pragma once

#include "reports/model/ReportTemplate.h"

#include <QList>
#include <QString>

class TLwDataSet;

// A template the program brings along, offered by the chooser after the group's own templates.
// Built-in templates have negative identifiers, so they never meet a row of table report.
struct RBuiltinTemplate
{
    int Id = 0;
    QString Title;
};

class TBuiltinTemplates
{
public:
    static constexpr int ListId = -1;
    static constexpr int SpineLabelsId = -2;
    static constexpr int ReaderCardsId = -3;

    // The book and journal lists (1011, 1012) and the reader list (1013) have labels; every group
    // has the list.
    static QList<RBuiltinTemplate> ForGroup(int group);
    static bool IsBuiltin(int id) { return id < 0; }
    static QString Title(int id);
    // The template for `id` over the print request's "d0" and "d1".
    static TReportTemplate Make(int id, const TLwDataSet* master, const TLwDataSet* conditions);
};

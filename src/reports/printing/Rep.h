#pragma once

#include "reports/engine/ReportData.h"
#include "reports/model/ReportTemplate.h"

#include <QList>
#include <QString>
#include <memory>

class TLwDataSet;
class TReportDocument;

// The report of one print request: the caller's data sets ("d0", "d1", ...), the variables that
// templates read as the fields of "u", and the template loaded from table report (or built in).
// Preview and Design are the window library's to show; here they load the template and store what
// the designer made of it.
class TRep
{
public:
    TRep();
    virtual ~TRep();
    TRep(const TRep&) = delete;
    TRep& operator=(const TRep&) = delete;

    // Ignored for an empty name; an empty value is kept as one blank.
    void AddVariable(const QString& name, const QString& value);
    const QList<QPair<QString, QString>>& Variables() const { return m_data.VariableList(); }
    // A data set the templates read under `name`; borrowed, never copied or moved.
    void AddDataSet(const QString& name, const TLwDataSet* set);
    // "d0", "d1", ... in order.
    void AddDataSets(const QList<TLwDataSet*>& sets);
    QStringList DataSetNames() const { return m_data.DataSetNames(); }
    // The rows selected in the list of "d0"; label templates print only these.
    void SetSelection(const QList<qint64>& bookmarks) { m_data.SetSelection(bookmarks); }
    TReportData& Data() { return m_data; }
    const TReportData& Data() const { return m_data; }

    // Loads template `id`: a stored one from its Fr3File (empty: an empty report), a built-in one
    // (negative ids) made for the data sets. A stored template this program cannot read is reported
    // and the built-in list template takes its place, so the request still prints.
    void LoadTemplate(int id);
    // False when the stored document of the template loaded could not be read (damaged, or made by a
    // newer program): what is shown in its place is the built-in list, and storing over it loses it.
    bool TemplateReadable() const { return m_readable; }
    // The title of the row the template was loaded from; empty for a built-in one.
    const QString& StoredTitle() const { return m_storedTitle; }
    // The Id of the template loaded (the engine's Tag).
    int Tag() const { return m_tag; }
    // Binds the loaded template to another row, as when the designer stored it as a new template.
    void SetTag(int id) { m_tag = id; }
    // The report group the template belongs to: the row's, or the chooser's for a built-in one.
    int GroupId() const { return m_groupId; }
    void SetGroupId(int groupId) { m_groupId = groupId; }
    const TReportTemplate& Template() const { return m_template; }
    void SetTemplate(const TReportTemplate& report) { m_template = report; }
    // A document over the loaded template and the data sets, its pages laid out. It reads the data
    // sets and variables of this object, which must outlive it.
    std::unique_ptr<TReportDocument> Prepare() const;

    virtual void Preview(int id);
    virtual void Design(int id);

    // The template statements. Each tells the operator and returns 0 / false when refused: an empty
    // title, or (delete, rename) a template another workstation has removed meanwhile.
    static int NewTemplate(const QString& title, int groupId);
    static bool DeleteTemplate(int id);
    static bool RenameTemplate(int id, const QString& title);
    // Stores the template as template `id`'s document. False when the row is not there (another
    // workstation deleted it meanwhile): a row made here would have no group and no title, and no
    // chooser would ever list it, so the caller asks the operator instead.
    static bool SaveTemplate(int id, const TReportTemplate& report);
    // Adds a template titled `title` to `groupId` holding `report`, in one step; its Id.
    static int SaveAsNewTemplate(const QString& title, int groupId, const TReportTemplate& report);

    static QString EmptyTitleText();
    static QString GoneText();

private:
    TReportData m_data;
    TReportTemplate m_template;
    int m_tag = 0;
    int m_groupId = 0;
    bool m_readable = true;
    QString m_storedTitle;
};

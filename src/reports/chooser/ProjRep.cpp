/*
 * Sets up a report for this program. The constructor supplies the library's contact details and
 * the operator's name as variables, and registers the reader photo source. Preview and Design run
 * the base step and then open their window over this report. PrintReport is the entry point: it
 * checks the print right, builds a report around the given data sets and selection, and shows the
 * chooser, which may design only with the design right.
 */
#include "reports/chooser/ProjRep.h"

#include "app/MessageHelpers.h"
#include "data/DbError.h"
#include "data/Notifier.h"
#include "project/Company.h"
#include "project/Operator.h"
#include "reports/chooser/ReportPreviewFrm.h"
#include "reports/chooser/ReporterFrm.h"
#include "reports/designer/ReportDesignerFrm.h"
#include "reports/designer/StayOnTopPause.h"
#include "reports/printing/ReaderPhotoSource.h"

using namespace Qt::StringLiterals;

TProjRep::TProjRep()
{
    // read afresh: another workstation may have changed the library's record since start-up
    TCompany company;
    // If the record cannot be read, the copy returned by Company() is used instead, so the
    // variables are still filled.
    try {
        company.Load();
    } catch (const EDatabaseError&) {
        company = Company();
    }
    AddVariable(u"u_Company"_s, company.CompanyName);
    AddVariable(u"u_Tel"_s, company.Tel);
    AddVariable(u"u_Fax"_s, company.Fax);
    AddVariable(u"u_Address"_s, company.Address);
    AddVariable(u"u_Zip"_s, company.Zip);
    AddVariable(u"u_Operator"_s, CurrentOperator().Name);
    // Report pictures named TReaderPhotoSource::Name are supplied by TReaderPhotoSource::Photo.
    Data().AddPictureSource(TReaderPhotoSource::Name, &TReaderPhotoSource::Photo);
}

void TProjRep::Preview(int id)
{
    // The base step runs first; the preview window then works on this report, parented to
    // m_parent.
    TRep::Preview(id);
    TReportPreviewFrm preview(*this, m_parent);
    preview.exec();
}

void TProjRep::Design(int id)
{
    TRep::Design(id);
    // what could not be read (made by a newer program, say) would be overwritten by the first save
    if (!TemplateReadable() && !Notifier().Confirm(UnreadableDesignText(StoredTitle())))
        return;
    // The pause object is held for the whole run of the designer and released when Design returns.
    const TStayOnTopPause pause;
    RunDesigner();
}

QString TProjRep::UnreadableDesignText(const QString& title)
{
    return u"打印样式 \"%1\" 的内容无法读入, 设计器中显示的是通用列表样式.\r\n保存后原有的内容将被覆盖. 仍要设计吗?"_s
        .arg(title);
}

void TProjRep::RunDesigner()
{
    TReportDesignerFrm designer(*this, m_parent);
    designer.exec();
}

void TProjRep::PrintReport(const QList<TLwDataSet*>& dataSets, int groupId, QWidget* parent,
                           const QList<qint64>& selection)
{
    const TOperator& op = CurrentOperator();
    // Without the print right the function returns before building any report or window.
    if (!op.RequireRight(TRight::Print, false))
        return;
    try {
        // The report and the chooser are locals that point at each other (parent widget and
        // reporter). The chooser is declared later, so it is destroyed first.
        TProjRep rep;
        rep.AddDataSets(dataSets);
        rep.SetSelection(selection);
        TReporterFrm chooser(parent);
        // The chooser offers designing only to an operator with the design right.
        chooser.SetCanDesign(op.HasRight(TRight::DesignReport));
        rep.SetParentWidget(&chooser);
        chooser.SetReper(&rep);
        chooser.SetGroupId(groupId);
        chooser.exec();
    } catch (const EAbort&) {
        // the failing statement has been shown
    } catch (const EDatabaseError& error) {
        // Database errors raised while building or running the chooser are shown through the
        // Notifier.
        Notifier().Error(error.Message());
    }
}

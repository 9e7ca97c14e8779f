#pragma once

#include "reports/printing/Rep.h"

#include <QList>
#include <QPointer>

class QWidget;
class TLwDataSet;

// The program's report: TRep with the library's own variables ("u_Company", "u_Tel", "u_Fax",
// "u_Address", "u_Zip" from the company record, "u_Operator" the operator's name) and reader photos,
// whose preview is the preview window.
class TProjRep : public TRep
{
public:
    TProjRep();

    // The only way windows print: checks right 10002, then lets the operator choose one of the
    // group's templates ("d0" is the first data set, "d1" the second, ...) and preview it; with
    // right 10003 the templates can be added, renamed and deleted. `selection` are the rows selected
    // in the list of "d0", which label templates print. With right 10003 they can also be designed.
    static void PrintReport(const QList<TLwDataSet*>& dataSets, int groupId, QWidget* parent = nullptr,
                            const QList<qint64>& selection = {});

    // The window previews and dialogs open over.
    void SetParentWidget(QWidget* parent) { m_parent = parent; }

    void Preview(int id) override;
    // Loads the template and opens the designer on it; the stay-on-top windows are ordinary windows
    // while it is open and are put back afterwards, whatever happens in it.
    void Design(int id) override;
    static QString UnreadableDesignText(const QString& title);

protected:
    // Shows the designer on the loaded template until it is closed.
    virtual void RunDesigner();

private:
    QPointer<QWidget> m_parent;
};

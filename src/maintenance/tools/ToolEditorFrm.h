#pragma once

#include "app/ADlgFrm.h"

class QLabel;
class QPushButton;
class QRadioButton;
class TLink;
class TlwEdit;

// "工具属性": one link's title, kind (web page, or document or program), address or file and
// description. OK checks the entries, lists every problem at once and stores the link.
class TToolEditorFrm : public TADlgFrm
{
    Q_OBJECT

public:
    TToolEditorFrm(TLink& link, QWidget* parent = nullptr);

    // The problems OK would list, one line each; empty when the entries can be stored.
    QStringList Problems() const;
    // Switches the fields for a web link or a document or program.
    void SetWebLink(bool web);

    TlwEdit* edtTitle1() const { return m_title; }
    QRadioButton* rbWeb1() const { return m_web; }
    QRadioButton* rbFile1() const { return m_file; }
    TlwEdit* edtUrl1() const { return m_url; }
    TlwEdit* edtFile1() const { return m_fileName; }
    QPushButton* btnBrowse1() const { return m_browse; }
    TlwEdit* edtNote1() const { return m_note; }

    // The dialog over `link`, modal; true when the link was stored.
    static bool Edit(TLink& link, QWidget* parent = nullptr);

protected:
    bool CloseQuery() override;

private:
    void browse();

    TLink& m_link;
    TlwEdit* m_title = nullptr;
    QRadioButton* m_web = nullptr;
    QRadioButton* m_file = nullptr;
    TlwEdit* m_url = nullptr;
    TlwEdit* m_fileName = nullptr;
    QPushButton* m_browse = nullptr;
    TlwEdit* m_note = nullptr;
};
